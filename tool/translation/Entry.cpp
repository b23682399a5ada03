/*
 * Converts an entry's translation, original and position to the text that stands for them in PO
 * and CSV, and back, each writing function paired with one that undoes it.
 */
#include "Entry.h"

#include "base/Numbers.h"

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

// Returns a reference to the argument or to the static mark, so the caller's text must outlive the
// result.
const std::string& PoOriginal(const std::string& text) {
  static const std::string mark = EmptyTranslationMark;
  return text.empty() ? mark : text;
}

void TakePoOriginal(std::string&& msgid, std::string* text) {
  if (msgid == EmptyTranslationMark) text->clear();
  else *text = std::move(msgid);
}

// Without a format string, whose cost a dump pays for every entry and pointer.
std::string PositionText(int32_t position) { return Hex(static_cast<uint32_t>(position)); }

bool ParsePositionText(std::string_view text, int32_t* position) {
  int64_t value = 0;
  // The upper limit is what lets the cast to int32_t keep the value.
  if (!ParseNumber(text, 0, INT32_MAX, &value)) return false;
  *position = static_cast<int32_t>(value);
  return true;
}
