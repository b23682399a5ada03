#include <unordered_map>

#include "../text/Escapes.h"
#include "Csv.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// UTF-8 without zero bytes, as Python's csv module takes it.
bool IsText(const std::string& text) {
  size_t at = 0;
  char32_t c;
  while (at < text.size())
    if (text[at] == 0) return false;
    else if (static_cast<unsigned char>(text[at]) < 0x80) ++at;
    else if (!DecodeUtf8(text, &at, &c)) return false;
  return true;
}

// Each line of a cell, trimmed, the empty ones left out.
std::vector<std::string> CellLines(const std::string& cell) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= cell.size()) {
    size_t end = cell.find_first_of("\r\n", at);
    if (end == std::string::npos) end = cell.size();
    const std::string line = Trimmed(cell.substr(at, end - at));
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

const char NotText[] = "not UTF-8 text: save the CSV as UTF-8";

enum TColumn { Position, Original, Translation, Extent, Notes, ColumnCount };
const char* const ColumnNames[ColumnCount] = {"position", "original", "translation", "extent", "notes"};

}  // namespace

bool ReadCsv(const std::string& text, TDump* dump, std::string* error) {
  *dump = TDump();
  std::vector<TCsvRecord> records;
  if (!ReadCsvRecords(text, &records, error)) return false;
  auto fail = [&](uint32_t line, const std::string& what) {
    *error = std::to_string(line) + ": " + what;
    return false;
  };
  if (records.empty()) return fail(1, "no rows: the first row names the columns (position, original, translation, extent, notes)");

  // Where each column is; -1 where the file has none.
  int columns[ColumnCount] = {-1, -1, -1, -1, -1};
  const TCsvRecord& names = records[0];
  for (size_t i = 0; i < names.Fields.size(); ++i) {
    if (!IsText(names.Fields[i])) return fail(names.Line, NotText);
    const std::string name = Lower(Trimmed(names.Fields[i]));
    for (int c = 0; c < ColumnCount; ++c) {
      if (name != ColumnNames[c]) continue;
      if (columns[c] >= 0) return fail(names.Line, "two columns named " + name);
      columns[c] = static_cast<int>(i);
    }
  }
  for (int c : {Position, Translation}) {
    if (columns[c] >= 0) continue;
    std::string what = std::string("no column named ") + ColumnNames[c] + " in the first row";
    if (names.Fields.size() == 1 && names.Fields[0].find(';') != std::string::npos)
      what += "; its fields are separated by semicolons, and a CSV separates them by commas";
    return fail(names.Line, what);
  }

  std::unordered_map<int32_t, uint32_t> lines;  // position: the line of its row
  uint32_t fileRow = 0;
  for (size_t r = 1; r < records.size(); ++r) {
    const TCsvRecord& record = records[r];
    if (record.Fields.size() != names.Fields.size())
      return fail(record.Line, std::to_string(record.Fields.size()) + " fields; the first row has " +
                                   std::to_string(names.Fields.size()));
    for (const std::string& field : record.Fields)
      if (!IsText(field)) return fail(record.Line, NotText);
    auto cell = [&](TColumn c) { return columns[c] >= 0 ? record.Fields[static_cast<size_t>(columns[c])] : std::string(); };

    const std::string position = Trimmed(cell(Position));
    if (Lower(position) == "file") {
      if (fileRow) return fail(record.Line, "a second file row; the first is on line " + std::to_string(fileRow));
      fileRow = record.Line;
      for (const std::string& line : CellLines(cell(Notes))) {
        const size_t colon = line.find(':');
        std::string why;
        if (colon != std::string::npos && !SetHeaderField(&dump->Header, line.substr(0, colon), line.substr(colon + 1), &why))
          return fail(record.Line, why);
      }
      continue;
    }
    TEntry entry;
    if (!ParsePositionText(position, &entry.Position))
      return fail(record.Line, "position '" + OneLine(position) + "' is not a position: 0x hex or decimal");
    auto [earlier, added] = lines.emplace(entry.Position, record.Line);
    if (!added)
      return fail(record.Line, "position " + PositionText(entry.Position) + " again; it is also on line " +
                                   std::to_string(earlier->second));
    entry.Text = cell(Original);
    entry.Translation = TranslationOfCell(cell(Translation));
    for (const std::string& line : CellLines(cell(Notes))) TakeNoteLine(line, &entry);
    // The column, where it holds a number, over any note.
    const std::string extent = Trimmed(cell(Extent));
    uint32_t count = 0;
    if (ParseByteCount(extent, &count)) entry.Extent = count;
    entry.Fuzzy = entry.Fuzzy && entry.Translation;
    dump->Entries.push_back(std::move(entry));
  }
  return true;
}
