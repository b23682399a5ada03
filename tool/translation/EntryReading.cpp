/*
 * Checks and cleans the text that the PO and CSV readers take in, and finds a position that is
 * given twice. Trimmed returns a view into its argument, which must outlive it, while OneLine,
 * TrimmedLine, Quoted and Lower return copies. Trimming, blanking and lowering act on ASCII bytes
 * alone, so the bytes of longer UTF-8 characters pass through unchanged.
 */
#include "EntryReading.h"

#include <algorithm>

#include "text/WordBytes.h"
#include "text/Escapes.h"

size_t FirstNonText(std::string_view text, size_t from, size_t end) {
  end = std::min(end, text.size());
  for (size_t at = from; at < end;) {
    // A word at a time while its bytes are ASCII and none is zero: most text.
    for (TWordBytes word; end - at >= WordBytes; at += WordBytes) {
      // The loop's test leaves at least a word before end, so this read stays inside the text, and
      // at never passes end here, which would make the subtraction wrap.
      word = WordAt(text.data() + at);
      if (AnyHighByte(word) || AnyByteIs(word, 0)) break;
    }
    if (at == end) break;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == 0) return at;
    if (c < 0x80) {
      ++at;
      continue;
    }
    char32_t decoded;
    if (!DecodeUtf8(text, &at, &decoded)) return at;
  }
  return std::string::npos;
}

std::string_view Trimmed(std::string_view text) {
  const char* blank = " \t\r";
  const size_t first = text.find_first_not_of(blank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

namespace {

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (IsControl(c)) c = ' ';
  return line;
}

bool IsOneLine(std::string_view text) { return std::none_of(text.begin(), text.end(), IsControl); }

std::string TrimmedLine(std::string_view text) {
  std::string line = OneLine(text);
  const std::string_view kept = Trimmed(line);
  return kept.size() == line.size() ? line : std::string(kept);
}

std::string Quoted(std::string_view text) {
  const size_t most = 40;
  // The cut backs up over UTF-8 continuation bytes so that no character is split: with a
  // three-byte character at bytes 38 to 40, it moves from 40 to 38.
  size_t cut = std::min(text.size(), most);
  while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string quoted(1, '\'');
  quoted += OneLine(text.substr(0, cut));
  quoted += cut < text.size() ? "...'" : "'";
  return quoted;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool FindRepeatedPosition(const std::vector<TEntry>& entries, const std::vector<uint32_t>& lines, std::string* error) {
  // A dump gives its entries in order: then none is there twice.
  if (std::adjacent_find(entries.begin(), entries.end(),
                         [](const TEntry& a, const TEntry& b) { return a.Position >= b.Position; }) == entries.end())
    return false;
  std::vector<uint32_t> order(entries.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // By position, and within one position by line.
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return entries[a].Position != entries[b].Position ? entries[a].Position < entries[b].Position : lines[a] < lines[b];
  });
  // Both index order, not entries; again equal to the size means that no repeat is found yet.
  size_t again = entries.size(), first = 0;
  for (size_t i = 1, start = 0; i < order.size(); ++i) {
    if (entries[order[i]].Position != entries[order[start]].Position) {
      start = i;
      continue;
    }
    if (i == start + 1 && (again == entries.size() || lines[order[i]] < lines[order[again]])) {
      again = i;
      first = start;
    }
  }
  if (again == entries.size()) return false;
  *error = std::to_string(lines[order[again]]) + ": position " + PositionText(entries[order[again]].Position) +
           " again; it is also on line " + std::to_string(lines[order[first]]);
  return true;
}
