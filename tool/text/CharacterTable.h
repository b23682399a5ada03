#pragma once
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

// A character table in the field's usual form: a UTF-8 file (a byte order mark
// allowed, CRLF or LF, blank lines allowed) of one entry a line, with a key of
// one or more bytes in hex and no space in or around it:
//   HEX=TEXT       a character: TEXT is everything after the first '=', as it stands
//   /HEX=TEXT      an end token, read as its TEXT; /HEX alone has no text and
//                  shows as the escapes of its bytes, as a byte with no entry
//   *HEX           a line break, read as a line feed (\n)
//   $HEX=LABEL,N   a control code and the N parameter bytes after it, read as
//                  LABEL[\xNN...] (N escapes in brackets), or LABEL alone for N 0
//   @NAME          names the table of the lines that follow: a file may hold
//                  several (the lines before the first @NAME make an unnamed one)
// Portable: no Windows.

enum class TEntryKind { Character, End, LineBreak, Control };

struct TTableEntry {
  std::string Bytes;  // the key
  std::string Text;   // UTF-8; a control code's label; empty for an end token without text
  int Line = 0;
  TEntryKind Kind = TEntryKind::Character;
  int Parameters = 0;  // a control code's parameter bytes after the key
  // Reading shows the entry's text only when writing that text gives this key
  // back: the entry is the first of its table with its text, and its text has no
  // control character but tab and line feed (the others would read back as raw bytes).
  bool Shown = false;
  std::string ShownText;  // Text with the escapes of backslash, tab, CR and LF
};

// Byte strings, each naming an entry, searched for the longest one that starts
// a text. Node 0 is the root; child 0 means none.
struct TMatchTree {
  static const uint32_t NoRow = ~0u;
  struct TNode {
    int32_t Entry = -1;                               // the entry whose string ends here
    std::vector<std::pair<uint8_t, uint32_t>> Next;   // by byte, in order
    uint32_t Row = NoRow;                             // a node of many children: their row in Rows
  };
  std::vector<TNode> Nodes = std::vector<TNode>(1);
  std::vector<uint32_t> Rows;  // 256 children a row, by byte
};

struct TCharacterTable {
  std::string Name;  // its @NAME; empty for the lines before the first one
  int Line = 0;      // of its @NAME
  std::vector<TTableEntry> Entries;
  TMatchTree Keys;   // every entry
  TMatchTree Texts;  // per text, the entry that writes it: the first of the table
};

// The most parameter bytes a control code takes.
const int MostParameters = 255;

// Every table of the file, in its order. Throws TToolError "NAME line N: ..."
// for a line that does not parse (a line of no kind above, no key, a key with
// a space, a key that is not whole bytes of hex, a key given twice in a table,
// no text, text that is not UTF-8, a control code without its label or count,
// a table switch !HEX=NAME,N, a table name given twice or holding '#'), and
// for a table without entries.
std::vector<TCharacterTable> ParseCharacterTables(const std::string& contents, const std::string& name);
// The file's first table.
TCharacterTable ParseCharacterTable(const std::string& contents, const std::string& name);

// The bytes as shown text (see Escapes.h), the longest key first at each byte.
// Bytes with no entry, and entries that would not read back as themselves (in
// place or beside their neighbours), are shown as \xNN, so that
// EncodeWithTable always gives the bytes back.
std::string DecodeWithTable(const TCharacterTable& table, const std::string& bytes);

// Shown text as bytes: the runs of text through the table, the longest text
// first at each character, and the raw runs as they are; a control code's
// label takes its parameter bytes from the bracket after it. False, with
// *error naming the character that no entry writes, or saying what is wrong
// with an escape or a control code's parameters.
bool EncodeWithTable(const TCharacterTable& table, const std::string& shown, std::string* bytes, std::string* error);

// What writing shown text through the table takes as one piece: an entry (a
// control code with its parameter bytes), or a byte of an escape.
struct TShownToken {
  int32_t Entry = -1;  // -1: a byte of an escape
  std::string Bytes;   // what it writes
  size_t Shown = 0;    // where it starts in the shown text
};
// The pieces of `shown` as EncodeWithTable writes them; false as it is false.
bool ShownTokens(const TCharacterTable& table, const std::string& shown, std::vector<TShownToken>* tokens,
                 std::string* error);
