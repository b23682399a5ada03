#include "Rows.h"

#include <cstdio>

#include "Console.h"

std::string HexOf(const std::string& bytes, bool full) {
  static const char digits[] = "0123456789abcdef";
  size_t shown = full ? bytes.size() : std::min(bytes.size(), CutBytes);
  std::string hex;
  for (size_t i = 0; i < shown; ++i) {
    hex += digits[static_cast<uint8_t>(bytes[i]) >> 4];
    hex += digits[static_cast<uint8_t>(bytes[i]) & 15];
  }
  if (shown < bytes.size()) hex += "...";
  return hex;
}

std::string TextView(const std::string& bytes, const std::string& view, bool full) {
  size_t shown = full ? bytes.size() : std::min(bytes.size(), CutBytes);
  std::string cut = bytes.substr(0, shown);
  std::wstring text;
  auto printable = [](wchar_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c < 0xE000); };
  if (view == "hex") return HexOf(cut) + (shown < bytes.size() ? "..." : "");
  if (view == "utf16le") {
    for (size_t i = 0; i + 1 < cut.size(); i += 2) {
      wchar_t unit = static_cast<wchar_t>(static_cast<uint8_t>(cut[i]) | static_cast<uint8_t>(cut[i + 1]) << 8);
      // A surrogate pair stays whole; a lone surrogate is shown as '.'.
      if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < cut.size()) {
        wchar_t low = static_cast<wchar_t>(static_cast<uint8_t>(cut[i + 2]) | static_cast<uint8_t>(cut[i + 3]) << 8);
        if (low >= 0xDC00 && low < 0xE000) {
          text += unit;
          text += low;
          i += 2;
          continue;
        }
      }
      text += printable(unit) ? unit : L'.';
    }
    if (cut.size() % 2) text += L'.';
  } else {
    for (char c : cut) {
      wchar_t unit = static_cast<uint8_t>(c);
      text += printable(unit) ? unit : L'.';
    }
  }
  return Utf8(text) + (shown < bytes.size() ? "..." : "");
}

std::string JsonLine(const nlohmann::json& object) { return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"; }

std::string StringRow(const TOutputStyle& style, int64_t position, const std::string* bytes, const nlohmann::json& extra,
                      const std::string& extraText) {
  if (style.Json) {
    nlohmann::json row = {{"position", position}};
    if (bytes) {
      row["length"] = bytes->size();
      row["bytes"] = HexOf(*bytes);
      row["text"] = TextView(*bytes, style.Text);
    } else {
      row["length"] = nullptr;
      row["bytes"] = nullptr;
      row["text"] = nullptr;
    }
    row.update(extra);
    return JsonLine(row);
  }
  char head[64];
  std::snprintf(head, sizeof head, "0x%08llx %10lld", static_cast<unsigned long long>(position) & 0xFFFFFFFFull,
                static_cast<long long>(position));
  std::string line = head;
  if (!bytes) {
    line += "  none";
  } else {
    line += "  " + std::to_string(bytes->size()) + "  " + HexOf(*bytes, style.Full) + "  |" +
            TextView(*bytes, style.Text, style.Full) + "|";
  }
  if (!extraText.empty()) line += "  " + extraText;
  return line + "\n";
}
