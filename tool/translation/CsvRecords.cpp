/*
 * Turns CSV text into records, one per call, and writes records back in the same form. The reader
 * keeps no state of its own: the caller's cursor carries the offset and the line from one
 * ReadCsvRecord to the next, and the same record can be passed again so that its strings are
 * reused. AppendCsvRecord quotes the fields that the reader would otherwise split, refuse or skip.
 */
#include <algorithm>
#include <string_view>

#include "Csv.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Steps over one line end (CRLF counts once).
void SkipLineEnd(std::string_view text, TCsvCursor* cursor) {
  if (text[cursor->At] == '\r' && cursor->At + 1 < text.size() && text[cursor->At + 1] == '\n') ++cursor->At;
  ++cursor->At;
  ++cursor->Line;
}

// The lines that a run of a quoted field ends: LF, CRLF once, a lone CR.
uint32_t LineEnds(std::string_view text, size_t from, size_t to) {
  uint32_t ends = 0;
  for (size_t i = text.find_first_of("\r\n", from); i < to; i = text.find_first_of("\r\n", i + 1))
    if (text[i] == '\n' || i + 1 == text.size() || text[i + 1] != '\n') ++ends;
  return ends;
}

}  // namespace

TCsvRead ReadCsvRecord(std::string_view text, TCsvCursor* cursor, TCsvRecord* record, std::string* error) {
  auto fail = [&](uint32_t line, const char* what) {
    *error = std::to_string(line) + ": " + what;
    return TCsvRead::Malformed;
  };
  if (cursor->At == 0 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) cursor->At = 3;
  while (cursor->At < text.size() && IsLineEnd(text[cursor->At])) SkipLineEnd(text, cursor);
  if (cursor->At >= text.size()) return TCsvRead::End;

  record->Line = cursor->Line;
  size_t count = 0;
  // A reference, so each step moves the caller's cursor; after Malformed it stays where reading
  // stopped.
  size_t& at = cursor->At;
  while (true) {
    // Strings left from the previous record are cleared and filled again. count says how many
    // belong to this one, and the resize after the loop drops the rest.
    if (record->Fields.size() == count) record->Fields.emplace_back();
    std::string& field = record->Fields[count++];
    field.clear();
    if (at < text.size() && text[at] == '"') {
      const uint32_t opened = cursor->Line;
      for (++at;;) {
        const size_t quote = text.find('"', at);
        if (quote == std::string::npos) return fail(opened, "a quoted field that is never closed");
        field.append(text, at, quote - at);
        cursor->Line += LineEnds(text, at, quote);
        at = quote + 1;
        // A second quote right after the first stands for one quote in the field: "a""b" is read
        // in two runs and gives a"b.
        if (at < text.size() && text[at] == '"') {
          field += '"';
          ++at;
          continue;
        }
        break;
      }
      if (at < text.size() && text[at] != ',' && !IsLineEnd(text[at]))
        return fail(cursor->Line, "text after a closing quote; inside a quoted field a quote is doubled");
    } else {
      // After a comma that ends the text, at equals the size and this adds one last empty field:
      // "a," has two fields.
      const size_t end = std::min(text.find_first_of(",\r\n", at), text.size());
      if (std::string_view(text).substr(at, end - at).find('"') != std::string_view::npos)
        return fail(cursor->Line, "a quote inside a field that does not start with one; quote the field and double the quote");
      field.append(text, at, end - at);
      at = end;
    }
    if (at < text.size() && text[at] == ',') {
      ++at;
      continue;
    }
    break;
  }
  record->Fields.resize(count);
  if (at < text.size()) SkipLineEnd(text, cursor);
  return TCsvRead::Record;
}

void AppendCsvRecord(std::string& csv, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) csv += ',';
    const std::string& field = fields[i];
    // A lone empty field is quoted, since an empty line holds no record.
    const bool alone = fields.size() == 1 && field.empty();
    if (!alone && field.find_first_of(",\"\r\n") == std::string::npos) {
      csv += field;
      continue;
    }
    csv += '"';
    size_t from = 0;
    // Each run is copied with its quote, then one more quote: a"b is appended as a"" and then b.
    for (size_t quote = field.find('"'); quote != std::string::npos; quote = field.find('"', from)) {
      csv.append(field, from, quote + 1 - from);
      csv += '"';
      from = quote + 1;
    }
    csv.append(field, from, std::string::npos);
    csv += '"';
  }
  csv += "\r\n";
}
