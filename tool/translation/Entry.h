#pragma once
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a dump holds: the file it was made from and one entry per string.
// PO and CSV both carry exactly this; portable, no Windows.

// Every text here is shown text (the escapes of tool/text/Escapes.h), which the
// files carry as it is: a view or table turns it into bytes again.
struct TEntry {
  int32_t Position = 0;  // where the string starts in the data
  std::string Text;      // as the plug-in read it
  // Absent: not translated, and the string keeps its bytes. Present and empty:
  // translated to the empty string, which the files write as EmptyTranslationMark,
  // since an empty translation there means "not translated".
  std::optional<std::string> Translation;
  bool Fuzzy = false;  // read back only beside a translation, as gettext keeps it

  // For the translator; the readers take them back where they are in tbx's own
  // form and pass over anything else.
  std::optional<uint32_t> Extent;   // bytes the string occupies in the data
  std::optional<uint32_t> Stored;   // bytes that writing it back stores
  std::vector<std::string> Pointers;  // one line each: the pointers that reach it
  bool Cut = false;                   // the end of the data cut it
  bool WritesBackDifferently = false; // writing its text back gives other bytes
  // A string that no pointer reaches stays in its extent: the most bytes that
  // writing it back may store, and, where every character takes as many
  // bytes, the most characters.
  std::optional<uint32_t> InPlaceBytes;
  std::optional<uint32_t> MaxLength;

  // For a string no pointer reaches: its index in its --walk or --at block, as
  // "3 of --walk 0x100..0x200", by which the next version's dump finds it.
  std::string Index;
  // Carried from the dump of an earlier version: the old original of a
  // translation made fuzzy because the text changed (PO's #| msgid), and a line
  // on how the translation was chosen.
  std::optional<std::string> PreviousText;
  std::string Carried;

  bool operator==(const TEntry&) const = default;
};

// The data file a dump was made from, and how its text was shown. Each value is
// one line; empty (or absent) when not known.
struct TDumpHeader {
  std::string Plugin;                   // as it was given
  std::string Source;                   // the data file's name
  std::optional<uint64_t> SourceSize;   // bytes
  std::string SourceSha256;             // 64 lowercase hex digits
  std::string Text;                     // the text view, when there is no table
  std::string Table;                    // the character table's file
  std::string TableSha256;              // of the table's bytes, which is what names it
  std::string TableInFile;              // the @NAME of the table in its file; empty: none
  std::string Blocks;                   // where the strings are, as BlocksLine gives them

  bool operator==(const TDumpHeader&) const = default;
};

struct TDump {
  TDumpHeader Header;
  std::vector<TEntry> Entries;
  // Translated entries of an earlier version whose text is gone (PO's #~),
  // kept for the translator; they name no string of the data.
  std::vector<TEntry> Obsolete;

  bool operator==(const TDump&) const = default;
};

// Whether a reader keeps each entry's text and its pointers' notes. Insert
// needs neither: Dropped reads and checks them all the same but keeps them out
// of the entries.
enum class TEntryTexts { Kept, Dropped };

// "Translated to the empty string": an empty translation cell means "not
// translated" in PO and CSV alike. It cannot be a real translation, since shown
// text knows no escape \e.
extern const char EmptyTranslationMark[];  // \empty
// PO writes an empty original with the same mark: gettext's tools take an
// entry whose msgid is empty for the header, msgctxt or not.
const std::string& PoOriginal(const std::string& text);
// Takes back both that and the empty msgid of older dumps.
void TakePoOriginal(std::string&& msgid, std::string* text);

std::string TranslationCell(const std::optional<std::string>& translation);
std::optional<std::string> TranslationOfCell(std::string_view cell);

// Positions are written as 0x and eight hex digits; read back from that or from
// decimal, within 0 .. 2^31-1.
std::string PositionText(int32_t position);
bool ParsePositionText(std::string_view text, int32_t* position);
