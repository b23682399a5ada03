#include "Entry.h"

#include <stdio.h>

#include <cstring>

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decimal digits only, within `most`.
bool ParseCount(const std::string& text, uint64_t most, uint64_t* value) {
  if (text.empty()) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (result > (most - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

void AppendBytes(std::string& text, uint32_t count) {
  text += std::to_string(count);
  text += count == 1 ? " byte" : " bytes";
}

// OneLine and Trimmed, without a copy where they change nothing, as for
// every line tbx writes itself.
void AppendOneLine(std::string& text, std::string_view line) {
  const char* blank = " \t\r";
  const size_t first = line.find_first_not_of(blank);
  if (first == std::string_view::npos) return;
  line = line.substr(first, line.find_last_not_of(blank) - first + 1);
  bool plain = true;
  for (char c : line) plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  if (plain) text += line;
  else text += Trimmed(OneLine(std::string(line)));
}

const char ExtentNote[] = "extent: ";
const char StoredNote[] = "writing back stores: ";
const char PointerNote[] = "pointer: ";
const char CutNote[] = "cut by the end of the data";
const char DiffersNote[] = "writes back differently";
const char FuzzyNote[] = "fuzzy";

bool StartsWith(std::string_view text, std::string_view prefix, std::string* rest) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  rest->clear();
  AppendOneLine(*rest, text.substr(prefix.size()));
  return true;
}

}  // namespace

bool ParseByteCount(const std::string& text, uint32_t* count) {
  std::string number = text;
  for (const char* unit : {" bytes", " byte"}) {
    const std::string suffix = unit;
    if (number.size() > suffix.size() && number.compare(number.size() - suffix.size(), suffix.size(), suffix) == 0) {
      number.resize(number.size() - suffix.size());
      break;
    }
  }
  uint64_t value = 0;
  if (!ParseCount(number, UINT32_MAX, &value)) return false;
  *count = static_cast<uint32_t>(value);
  return true;
}

const char EmptyTranslationMark[] = "\\empty";

std::string TranslationCell(const std::optional<std::string>& translation) {
  if (!translation) return "";
  return translation->empty() ? EmptyTranslationMark : *translation;
}

std::optional<std::string> TranslationOfCell(const std::string& cell) { return TranslationOfCell(std::string(cell)); }

std::optional<std::string> TranslationOfCell(std::string&& cell) {
  if (cell.empty()) return std::nullopt;
  if (cell == EmptyTranslationMark) return std::string();
  return std::move(cell);
}

std::string PositionText(int32_t position) {
  char text[16];
  snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(position));
  return text;
}

bool ParsePositionText(const std::string& text, int32_t* position) {
  uint64_t value = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (size_t i = 2; i < text.size(); ++i) {
      if (!IsHexDigit(text[i])) return false;
      const char c = text[i];
      value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      if (value > INT32_MAX) return false;
    }
  } else if (!ParseCount(text, INT32_MAX, &value)) {
    return false;
  }
  *position = static_cast<int32_t>(value);
  return true;
}

std::vector<std::pair<std::string, std::string>> HeaderFields(const TDumpHeader& header) {
  std::vector<std::pair<std::string, std::string>> fields;
  auto add = [&](const char* name, const std::string& value) {
    const std::string line = Trimmed(OneLine(value));
    if (!line.empty()) fields.emplace_back(name, line);
  };
  add("Plugin", header.Plugin);
  add("Source", header.Source);
  if (header.SourceSize) add("Source-Size", std::to_string(*header.SourceSize));
  add("Source-SHA256", header.SourceSha256);
  add("Text", header.Text);
  add("Table", header.Table);
  return fields;
}

bool SetHeaderField(TDumpHeader* header, const std::string& name, const std::string& value, std::string* error) {
  const std::string key = Lower(Trimmed(name));
  const std::string text = Trimmed(OneLine(value));
  if (key == "plugin") {
    header->Plugin = text;
  } else if (key == "source") {
    header->Source = text;
  } else if (key == "source-size") {
    uint64_t size = 0;
    if (text.empty()) {
      header->SourceSize.reset();
    } else if (ParseCount(text, UINT64_MAX, &size)) {
      header->SourceSize = size;
    } else {
      *error = "the source size '" + text + "' is not a number of bytes";
      return false;
    }
  } else if (key == "source-sha256") {
    bool hex = text.size() == 64 || text.empty();
    for (char c : text) hex = hex && IsHexDigit(c);
    if (!hex) {
      *error = "the source SHA-256 '" + text + "' is not 64 hex digits";
      return false;
    }
    header->SourceSha256 = Lower(text);
  } else if (key == "text") {
    header->Text = text;
  } else if (key == "table") {
    header->Table = text;
  }
  return true;
}

std::vector<std::string> NoteLines(const TEntry& entry, TNotesFor format) {
  std::string text;
  AppendNoteLines(text, entry, format, "", "\n");
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

void AppendNoteLines(std::string& text, const TEntry& entry, TNotesFor format, std::string_view before,
                     std::string_view after) {
  auto line = [&](const char* note) {
    text += before;
    text += note;
  };
  if (format == TNotesFor::Po && entry.Extent) {
    line(ExtentNote);
    AppendBytes(text, *entry.Extent);
    text += after;
  }
  if (entry.Stored) {
    line(StoredNote);
    AppendBytes(text, *entry.Stored);
    text += after;
  }
  for (const std::string& pointer : entry.Pointers) {
    const size_t start = text.size();
    line(PointerNote);
    const size_t filled = text.size();
    AppendOneLine(text, pointer);
    if (text.size() == filled) text.resize(start);  // nothing to say
    else text += after;
  }
  if (entry.Cut) {
    line(CutNote);
    text += after;
  }
  if (entry.WritesBackDifferently) {
    line(DiffersNote);
    text += after;
  }
  if (format == TNotesFor::Csv && entry.Fuzzy) {
    line(FuzzyNote);
    text += after;
  }
}

bool TakeNoteLine(std::string_view line, TEntry* entry) {
  const size_t first = line.find_first_not_of(" \t\r");
  const std::string_view note =
      first == std::string_view::npos ? std::string_view() : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  std::string rest;
  uint32_t count = 0;
  if (StartsWith(note, ExtentNote, &rest)) {
    if (!ParseByteCount(rest, &count)) return false;
    entry->Extent = count;
  } else if (StartsWith(note, StoredNote, &rest)) {
    if (!ParseByteCount(rest, &count)) return false;
    entry->Stored = count;
  } else if (StartsWith(note, PointerNote, &rest)) {
    if (rest.empty()) return false;
    entry->Pointers.push_back(std::move(rest));
  } else if (note == CutNote) {
    entry->Cut = true;
  } else if (note == DiffersNote) {
    entry->WritesBackDifferently = true;
  } else if (note == FuzzyNote) {
    entry->Fuzzy = true;
  } else {
    return false;
  }
  return true;
}

size_t FindLineFeed(std::string_view text, size_t at) {
  const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull, feeds = ones * '\n';
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    word ^= feeds;  // a line feed is now a zero byte
    if ((word - ones) & ~word & highs) break;
  }
  for (; at < text.size(); ++at)
    if (text[at] == '\n') return at;
  return std::string_view::npos;
}

std::string OneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return line;
}

std::string Trimmed(const std::string& text) {
  const char* blank = " \t\r";
  const size_t first = text.find_first_not_of(blank);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blank) - first + 1);
}
