/*
 * Formats results as one line of text or JSON. StringRow builds on the two views, where HexOf is
 * TextView with a hex view, and JsonLine ends each JSON row.
 */
#include "Rows.h"

#include <cstdio>

std::string HexOf(const std::string& bytes, bool full) { return TextView(bytes, HexView(), full); }

std::string TextView(const std::string& bytes, const TTextView& view, bool full) {
  bool cut;
  // Without `full` at most CutBytes are asked for, and dots mark a text that was cut.
  std::string text = ShowText(view, bytes, full ? bytes.size() : CutBytes, &cut);
  return cut ? text + "..." : text;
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
      // Explicit nulls keep the same keys in rows with and without a string.
      row["length"] = nullptr;
      row["bytes"] = nullptr;
      row["text"] = nullptr;
    }
    // An extra member with the name of an existing one replaces it.
    row.update(extra);
    return JsonLine(row);
  }
  char head[64];
  // The mask keeps the low 32 bits, so position -1 shows as 0xffffffff followed by -1 padded to
  // ten places.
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
