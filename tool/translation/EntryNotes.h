#pragma once
#include <stdint.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Entry.h"

// What PO and CSV say beside the text: the header's fields and the notes of an
// entry, in one form for both, which the readers take back.

// The header as (name, value) pairs, only those with a value. PO writes them as
// X-Tbx-NAME headers, CSV as NAME: VALUE lines in the notes of its file row.
std::vector<std::pair<std::string, std::string>> HeaderFields(const TDumpHeader& header);
// Sets a field by its name (in any case); true for a name that is not tbx's.
// False, with *error saying why, for a size that is not a number or a SHA-256
// that is not 64 hex digits.
bool SetHeaderField(TDumpHeader* header, std::string_view name, std::string_view value, std::string* error);

// The note lines for a translator, each between `before` and `after`: the PO's
// extracted comments (with the extent) and the CSV's notes (with fuzzy, which
// PO keeps as a flag).
enum class TNotesFor { Po, Csv };
void AppendNoteLines(std::string& text, const TEntry& entry, TNotesFor format, std::string_view before,
                     std::string_view after);
// The lines of what an entry carries from an earlier version, and its index
// in its block: part of AppendNoteLines.
void AppendCarryingNotes(std::string& text, const TEntry& entry, TNotesFor format, std::string_view before,
                         std::string_view after);
// Takes back one note line in that form; false, changing nothing, for any other.
// With Dropped texts, a pointer's line is checked but not kept either.
bool TakeNoteLine(std::string_view line, TEntry* entry, TEntryTexts texts = TEntryTexts::Kept);

// "max-length:12", the flag that translation platforms (Weblate) check a
// translation's characters against.
std::string MaxLengthFlag(uint32_t characters);
bool ParseMaxLengthFlag(std::string_view flag, uint32_t* characters);

// "12", "12 bytes" or "1 byte".
bool ParseByteCount(std::string_view text, uint32_t* count);
