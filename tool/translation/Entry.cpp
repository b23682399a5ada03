#include "Entry.h"

const char EmptyTranslationMark[] = "\\empty";

std::string TranslationCell(const std::optional<std::string>& translation) {
  if (!translation) return "";
  return translation->empty() ? EmptyTranslationMark : *translation;
}

std::optional<std::string> TranslationOfCell(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  if (cell == EmptyTranslationMark) return std::string();
  return std::string(cell);
}

std::string PositionText(int32_t position) {
  // Without a format string, whose cost a dump pays for every entry and pointer.
  std::string text = "0x00000000";
  uint32_t value = static_cast<uint32_t>(position);
  for (size_t at = text.size(); value; value >>= 4) text[--at] = "0123456789abcdef"[value & 15];
  return text;
}

bool ParsePositionText(std::string_view text, int32_t* position) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) text.remove_prefix(2);
  if (text.empty()) return false;
  int64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : -1;
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + digit;
    if (value > INT32_MAX) return false;
  }
  *position = static_cast<int32_t>(value);
  return true;
}
