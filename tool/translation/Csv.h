#pragma once
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "Entry.h"

// A dump as RFC 4180 CSV in UTF-8 with a byte order mark, for spreadsheets.
// The first row names the columns:
//   position     0x00000010
//   original     the text
//   translation  the translation (see TranslationCell)
//   extent       bytes the string occupies in the data
//   notes        the lines of AppendNoteLines
// One row more, with "file" for its position, holds the dump's header as
// NAME: VALUE lines in its notes. Rows of obsolete entries come last.
std::string WriteCsv(const TDump& dump);
// The same in parts, for a dump written as it is made: the byte order mark,
// the names and the header row, then each entry's row appended.
std::string CsvHead(const TDumpHeader& header);
void AppendCsvEntry(std::string& csv, const TEntry& entry);
// An obsolete entry, which goes after every entry: a row whose position is
// "obsolete 0x00000010", its old position, and names no string of the data.
extern const char ObsoleteRow[];  // obsolete
void AppendCsvObsolete(std::string& csv, const TEntry& entry);

// Takes the columns in any order, by their names, and passes over columns of
// other names; rows may come in any order, line ends may be CRLF, LF or CR.
// False, with *error as "LINE: what is wrong", for a malformed record, a row
// whose fields are not as many as the columns, text that is not UTF-8, a bad
// or repeated position, or no position or translation column.
bool ReadCsv(std::string_view text, TDump* dump, std::string* error, TEntryTexts texts = TEntryTexts::Kept);

// The records of RFC 4180: fields between commas, quoted where they hold a
// comma, a quote (doubled) or a line end. Empty lines hold no record; a byte
// order mark at the start is passed over.
struct TCsvRecord {
  uint32_t Line = 0;  // where it starts
  std::vector<std::string> Fields;
};
struct TCsvCursor {
  size_t At = 0;
  uint32_t Line = 1;
};
enum class TCsvRead { Record, End, Malformed };
// The next record into *record, whose fields keep their storage from one record
// to the next. Malformed: *error is "LINE: what is wrong".
TCsvRead ReadCsvRecord(std::string_view text, TCsvCursor* cursor, TCsvRecord* record, std::string* error);
void AppendCsvRecord(std::string& csv, const std::vector<std::string>& fields);
