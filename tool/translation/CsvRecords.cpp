#include "Csv.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Steps over one line end (CRLF counts once).
void SkipLineEnd(const std::string& text, size_t* at) {
  if (text[*at] == '\r' && *at + 1 < text.size() && text[*at + 1] == '\n') ++*at;
  ++*at;
}

}  // namespace

bool ReadCsvRecords(const std::string& text, std::vector<TCsvRecord>* records, std::string* error) {
  records->clear();
  auto fail = [&](uint32_t line, const char* what) {
    *error = std::to_string(line) + ": " + what;
    return false;
  };
  size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  uint32_t line = 1;
  while (at < text.size()) {
    if (IsLineEnd(text[at])) {
      SkipLineEnd(text, &at);
      ++line;
      continue;
    }
    TCsvRecord record{line, {}};
    while (true) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        const uint32_t opened = line;
        for (++at;; ++at) {
          if (at == text.size()) return fail(opened, "a quoted field that is never closed");
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              ++at;
              continue;
            }
            break;
          }
          if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) ++line;
          field += text[at];
        }
        ++at;
        if (at < text.size() && text[at] != ',' && !IsLineEnd(text[at]))
          return fail(line, "text after a closing quote; inside a quoted field a quote is doubled");
      } else {
        while (at < text.size() && text[at] != ',' && !IsLineEnd(text[at])) {
          if (text[at] == '"') return fail(line, "a quote inside a field that does not start with one; quote the field and double the quote");
          field += text[at++];
        }
      }
      record.Fields.push_back(std::move(field));
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      break;
    }
    records->push_back(std::move(record));
    if (at < text.size()) {
      SkipLineEnd(text, &at);
      ++line;
    }
  }
  return true;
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
    for (char c : field) {
      if (c == '"') csv += '"';
      csv += c;
    }
    csv += '"';
  }
  csv += "\r\n";
}
