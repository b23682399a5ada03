/*
 * Lays a dump out as CSV in five columns: a byte order mark, the column names, a row with the
 * header's fields in its notes, then one row per entry and per obsolete entry. WriteCsv just calls
 * the three functions above it in that order, so a caller that appends piece by piece gets the
 * same text.
 */
#include "Csv.h"
#include "EntryNotes.h"

const char ObsoleteRow[] = "obsolete";

std::string CsvHead(const TDumpHeader& header) {
  std::string csv = "\xEF\xBB\xBF";
  AppendCsvRecord(csv, {"position", "original", "translation", "extent", "notes"});
  std::vector<std::string> row(5);
  row[0] = "file";
  for (const auto& field : HeaderFields(header)) row[4] += field.first + ": " + field.second + "\n";
  if (!row[4].empty()) row[4].pop_back();
  AppendCsvRecord(csv, row);
  return csv;
}

void AppendCsvEntry(std::string& csv, const TEntry& entry) {
  std::vector<std::string> row(5);
  row[0] = PositionText(entry.Position);
  row[1] = entry.Text;
  row[2] = TranslationCell(entry.Translation);
  // The extent has a column of its own, and AppendNoteLines leaves it out of the notes for Csv.
  row[3] = entry.Extent ? std::to_string(*entry.Extent) : "";
  AppendNoteLines(row[4], entry, TNotesFor::Csv, "", "\n");
  if (!row[4].empty()) row[4].pop_back();
  AppendCsvRecord(csv, row);
}

void AppendCsvObsolete(std::string& csv, const TEntry& entry) {
  std::vector<std::string> row(5);
  row[0] = std::string(ObsoleteRow) + " " + PositionText(entry.Position);
  row[1] = entry.Text;
  row[2] = TranslationCell(entry.Translation);
  AppendNoteLines(row[4], entry, TNotesFor::Csv, "", "\n");
  if (!row[4].empty()) row[4].pop_back();
  AppendCsvRecord(csv, row);
}

std::string WriteCsv(const TDump& dump) {
  std::string csv = CsvHead(dump.Header);
  for (const TEntry& entry : dump.Entries) AppendCsvEntry(csv, entry);
  for (const TEntry& entry : dump.Obsolete) AppendCsvObsolete(csv, entry);
  return csv;
}
