/*
 * Draws one string of a plug-in as a readable line or as JSON fields. StringRow picks the form by
 * style.Json: the readable path runs through AppendReadableRow, the JSON path through
 * SetStringFields, and both end in AppendHex and AppendRowText. The Append functions add to what
 * the caller's string already holds. JSON fields take all the bytes, while a readable row is cut
 * unless style.Full is set.
 */
#include "Rows.h"

#include <charconv>
#include <cstring>

#include "JsonText.h"
#include "base/Numbers.h"

namespace {

void AppendDecimal(std::string& out, int64_t value) {
  // An int64_t needs at most 20 characters, sign included, so to_chars has room for any value.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Each byte's two digits, for one copy a byte.
struct THexPairs {
  char Pair[256][2];
};

constexpr THexPairs MakeHexPairs() {
  const char digits[] = "0123456789abcdef";
  THexPairs pairs{};
  for (int b = 0; b < 256; ++b) {
    // Byte 0xaf gives 'a' from its upper four bits and 'f' from its lower four.
    pairs.Pair[b][0] = digits[b >> 4];
    pairs.Pair[b][1] = digits[b & 15];
  }
  return pairs;
}

constexpr THexPairs HexPairs = MakeHexPairs();

}  // namespace

void AppendHex(std::string& out, const std::string& bytes, bool full) {
  size_t shown = full ? bytes.size() : std::min(bytes.size(), CutBytes);
  size_t start = out.size();
  // Two digits a byte: 3 bytes shown lengthen the string by 6, and the loop fills them in.
  out.resize(start + 2 * shown);
  char* hex = &out[start];
  const char* in = bytes.data();  // a local: writes through `hex` could alias the string's fields
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (size_t i = 0; i < shown; ++i) std::memcpy(hex + 2 * i, HexPairs.Pair[static_cast<uint8_t>(in[i])], 2);
  if (shown < bytes.size()) out += "...";
}

void AppendTextView(std::string& out, const std::string& bytes, const TTextView& view, bool full) {
  size_t limit = full ? bytes.size() : std::min(bytes.size(), CutBytes);
  // Compared with the whole size, not with the limit: a character that starts at byte 63 may end
  // past the cut, and dots follow only if bytes are left after it.
  if (view.Show(view, bytes, 0, limit, out) < bytes.size()) out += "...";
}

void AppendRowText(std::string& out, const std::string& bytes, const TOutputStyle& style, bool full) {
  if (!style.Table) return AppendTextView(out, bytes, style.Text, full);
  // 64 bytes are decoded whole; 65 are cut to 64 and get the dots.
  if (full || bytes.size() <= CutBytes) {
    out += DecodeWithTable(*style.Table, bytes);
    return;
  }
  out += DecodeWithTable(*style.Table, bytes.substr(0, CutBytes));
  out += "...";
}

std::string HexOf(const std::string& bytes, bool full) {
  std::string hex;
  AppendHex(hex, bytes, full);
  return hex;
}

std::string TextView(const std::string& bytes, const TTextView& view, bool full) {
  std::string text;
  text.reserve(std::min(bytes.size(), full ? bytes.size() : CutBytes) + 8);
  AppendTextView(text, bytes, view, full);
  return text;
}

TStringFields StringFieldsOf(nlohmann::json& row) {
  return {&Member(row, "position"), &Member(row, "length"), &Member(row, "bytes"), &Member(row, "text")};
}

void SetStringFields(const TStringFields& fields, const TOutputStyle& style, int64_t position, const std::string& bytes) {
  *fields.Position = position;
  *fields.Length = bytes.size();
  // Both calls only append, so a kept row's fields are emptied first, or they would still hold the
  // previous string.
  AppendHex(EmptiedString(*fields.Bytes), bytes);
  AppendRowText(EmptiedString(*fields.Text), bytes, style);
}

void SetStringFields(nlohmann::json& row, const TOutputStyle& style, int64_t position, const std::string& bytes) {
  SetStringFields(StringFieldsOf(row), style, position, bytes);
}

void AppendPositionColumns(std::string& line, int64_t position) {
  char hex[MostHexChars];
  line.append(hex, PutHex(hex, static_cast<uint32_t>(position)));
  char decimal[24];
  size_t size = static_cast<size_t>(std::to_chars(decimal, decimal + sizeof decimal, position).ptr - decimal);
  // Right-aligns the number in ten columns after one space: 4 digits get 7 blanks, 10 or more get
  // 1. The test also keeps the unsigned 11 - size from wrapping.
  line.append(size < 10 ? 11 - size : 1, ' ');
  line.append(decimal, size);
}

void AppendReadableRow(std::string& line, const TOutputStyle& style, int64_t position, const std::string* bytes) {
  AppendPositionColumns(line, position);
  if (!bytes) {
    line += "  none";
    return;
  }
  line += "  ";
  AppendDecimal(line, static_cast<int64_t>(bytes->size()));
  line += "  ";
  AppendHex(line, *bytes, style.Full);
  line += "  |";
  AppendRowText(line, *bytes, style, style.Full);
  line += '|';
}

std::string StringRow(const TOutputStyle& style, int64_t position, const std::string* bytes, const nlohmann::json& extra,
                      const std::string& extraText) {
  if (style.Json) {
    nlohmann::json row = nlohmann::json::object();
    if (bytes) {
      SetStringFields(row, style, position, *bytes);
    } else {
      // A missing string keeps the same keys with null values, apart from its position.
      row = {{"position", position}, {"length", nullptr}, {"bytes", nullptr}, {"text", nullptr}};
    }
    // Merged last, so a key in `extra` replaces the row's own value.
    row.update(extra);
    return JsonLine(row);
  }
  std::string line;
  line.reserve(256);
  AppendReadableRow(line, style, position, bytes);
  if (!extraText.empty()) {
    line += "  ";
    line += extraText;
  }
  line += '\n';
  return line;
}
