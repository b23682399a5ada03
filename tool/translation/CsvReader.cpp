/*
 * Builds a TDump from CSV text, one record at a time. The first record fixes where the columns
 * are, and the later ones are looked up through that table. A row is then tried as the file row,
 * as an obsolete entry and last as an ordinary entry, so a position that fits none of these is an
 * error. Repeated positions are looked for once all rows are in. A failure can leave the dump
 * partly filled, so its contents count only when ReadCsv returns true.
 */
#include "Csv.h"
#include "EntryNotes.h"
#include "EntryReading.h"

namespace {

const char NotText[] = "not UTF-8 text: save the CSV as UTF-8";

enum TColumn { Position, Original, Translation, Extent, Notes, ColumnCount };
const char* const ColumnNames[ColumnCount] = {"position", "original", "translation", "extent", "notes"};

// Calls `take` with each line of a cell, trimmed, leaving out the empty ones.
template <typename TTake>
bool EachLine(std::string_view cell, TTake take) {
  // A CRLF is cut at both characters, and the empty piece between them is skipped like a blank
  // line. When `take` returns false the walk stops there and passes the false on.
  while (true) {
    const size_t end = cell.find_first_of("\r\n");
    const std::string_view line = Trimmed(cell.substr(0, end));
    if (!line.empty() && !take(line)) return false;
    if (end == std::string_view::npos) return true;
    cell.remove_prefix(end + 1);
  }
}

// A row of an obsolete entry into dump->Obsolete, where it is translated;
// false for a row of any other position.
bool TakeObsoleteRow(std::string_view position, const std::string& original, const std::string& translation,
                     const std::string& notes, TEntryTexts texts, TDump* dump) {
  const size_t word = std::string_view(ObsoleteRow).size();
  if (position.size() < word || Lower(position.substr(0, word)) != ObsoleteRow) return false;
  // The word must stand alone or be followed by a space: "obsolete 0x10" is taken, "obsoleted" is
  // not.
  if (position.size() > word && position[word] != ' ') return false;
  TEntry entry;
  // Its old position, for the translator: a row without one is still obsolete.
  if (!ParsePositionText(Trimmed(position.substr(word)), &entry.Position)) entry.Position = 0;
  entry.Translation = TranslationOfCell(translation);
  // Still true, though nothing is stored: the row was recognised, and false would make ReadCsv
  // parse its position as an ordinary one and fail.
  if (texts == TEntryTexts::Dropped || !entry.Translation) return true;
  entry.Text = original;
  EachLine(notes, [&](std::string_view line) {
    TakeNoteLine(line, &entry, texts);
    return true;
  });
  entry.Fuzzy = entry.Fuzzy && entry.Translation;
  dump->Obsolete.push_back(std::move(entry));
  return true;
}

}  // namespace

bool ReadCsv(std::string_view text, TDump* dump, std::string* error, TEntryTexts texts) {
  *dump = TDump();
  auto fail = [&](uint32_t line, const std::string& what) {
    *error = std::to_string(line) + ": " + what;
    return false;
  };
  TCsvCursor cursor;
  TCsvRecord names, record;
  const TCsvRead first = ReadCsvRecord(text, &cursor, &names, error);
  if (first == TCsvRead::Malformed) return false;
  if (first == TCsvRead::End)
    return fail(1, "no rows: the first row names the columns (position, original, translation, extent, notes)");

  // Where each column is; -1 where the file has none.
  int columns[ColumnCount] = {-1, -1, -1, -1, -1};
  for (size_t i = 0; i < names.Fields.size(); ++i) {
    // Checked before the name is used, as it may be quoted in a message.
    if (FirstNonText(names.Fields[i]) != std::string::npos) return fail(names.Line, NotText);
    const std::string name = Lower(Trimmed(names.Fields[i]));
    for (int c = 0; c < ColumnCount; ++c) {
      if (name != ColumnNames[c]) continue;
      if (columns[c] >= 0) return fail(names.Line, "two columns named " + name);
      columns[c] = static_cast<int>(i);
    }
  }
  // The other columns may be missing; their cells then read as empty.
  for (int c : {Position, Translation}) {
    if (columns[c] >= 0) continue;
    std::string what = std::string("no column named ") + ColumnNames[c] + " in the first row";
    // A header such as "position;original;translation" arrives as one field, which gives away the
    // wrong separator.
    if (names.Fields.size() == 1 && names.Fields[0].find(';') != std::string::npos)
      what += "; its fields are separated by semicolons, and a CSV separates them by commas";
    return fail(names.Line, what);
  }

  std::vector<uint32_t> lines;  // of each entry's row
  // Lines count from 1, so 0 means no file row yet.
  uint32_t fileRow = 0;
  // Stands in for the cells of missing columns. It lives outside the loop because `cell` returns a
  // reference to it.
  const std::string none;
  while (true) {
    const TCsvRead read = ReadCsvRecord(text, &cursor, &record, error);
    if (read == TCsvRead::Malformed) return false;
    if (read == TCsvRead::End) break;
    // `cell` indexes the record by the header's columns, so a shorter row must not get past this.
    if (record.Fields.size() != names.Fields.size())
      return fail(record.Line, std::to_string(record.Fields.size()) + " fields; the first row has " +
                                   std::to_string(names.Fields.size()));
    for (const std::string& field : record.Fields)
      if (FirstNonText(field) != std::string::npos) return fail(record.Line, NotText);
    auto cell = [&](TColumn c) -> const std::string& {
      return columns[c] >= 0 ? record.Fields[static_cast<size_t>(columns[c])] : none;
    };

    const std::string_view position = Trimmed(cell(Position));
    if (position.size() == 4 && Lower(position) == "file") {
      if (fileRow) return fail(record.Line, "a second file row; the first is on line " + std::to_string(fileRow));
      fileRow = record.Line;
      std::string why;
      const bool taken = EachLine(cell(Notes), [&](std::string_view line) {
        // A line without a colon is passed over; a field that SetHeaderField refuses ends the walk
        // and leaves the reason in `why`.
        const size_t colon = line.find(':');
        return colon == std::string_view::npos || SetHeaderField(&dump->Header, line.substr(0, colon), line.substr(colon + 1), &why);
      });
      if (!taken) return fail(record.Line, why);
      continue;
    }
    // Must come before the position is parsed. These rows enter neither Entries nor `lines`, so
    // one may carry the same old position as a current entry.
    if (TakeObsoleteRow(position, cell(Original), cell(Translation), cell(Notes), texts, dump)) continue;
    TEntry entry;
    if (!ParsePositionText(position, &entry.Position))
      return fail(record.Line, "position " + Quoted(position) + " is not a position: 0x hex or decimal");
    if (texts == TEntryTexts::Kept) entry.Text = cell(Original);
    entry.Translation = TranslationOfCell(cell(Translation));
    EachLine(cell(Notes), [&](std::string_view line) {
      TakeNoteLine(line, &entry, texts);
      return true;
    });
    // The column, where it holds a number, over any note.
    uint32_t extent = 0;
    if (ParseByteCount(Trimmed(cell(Extent)), &extent)) entry.Extent = extent;
    // A fuzzy mark means something only on a translation, so it is dropped from an untranslated
    // entry.
    entry.Fuzzy = entry.Fuzzy && entry.Translation;
    dump->Entries.push_back(std::move(entry));
    // Kept in step with Entries, index for index, so that a repeated position can be reported by
    // its line.
    lines.push_back(record.Line);
  }
  return !FindRepeatedPosition(dump->Entries, lines, error);
}
