#include "Csv.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

std::string WriteCsv(const TDump& dump) {
  std::string csv = "\xEF\xBB\xBF";
  AppendCsvRecord(csv, {"position", "original", "translation", "extent", "notes"});
  std::vector<std::string> header;
  for (const auto& field : HeaderFields(dump.Header)) header.push_back(field.first + ": " + field.second);
  AppendCsvRecord(csv, {"file", "", "", "", Lines(header)});
  for (const TEntry& entry : dump.Entries)
    AppendCsvRecord(csv, {PositionText(entry.Position), entry.Text, TranslationCell(entry.Translation),
                          entry.Extent ? std::to_string(*entry.Extent) : "", Lines(NoteLines(entry, TNotesFor::Csv))});
  return csv;
}
