#include <algorithm>

#include "text/WordBytes.h"
#include "PoParts.h"

namespace {

// How far from an even cut a cut is looked for, and how far above it its
// msgstr may stand: entries are far shorter.
const size_t Reach = 64 << 10;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Whether the line at `start` is a cut.
bool IsCut(std::string_view text, size_t start) {
  if (start >= text.size() || text[start] != '#' || (start + 1 < text.size() && text[start + 1] == '~')) return false;
  for (size_t end = start - 1; end > 0 && start - end <= Reach;) {
    const size_t newline = text.rfind('\n', end - 1);
    const size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
    const std::string_view line = PoLineContent(text.substr(begin, end - begin));
    if (StartsWith(line, "msgstr")) return true;
    if (!line.empty() && line[0] != '"') return false;
    if (begin == 0) return false;
    end = begin - 1;
  }
  return false;
}

// The first cut from `from` on within Reach, else npos.
size_t CutFrom(std::string_view text, size_t from) {
  const size_t last = std::min(text.size(), from + Reach);
  for (size_t newline = FindByte(text, '\n', from); newline != std::string_view::npos && newline < last;
       newline = FindByte(text, '\n', newline + 1))
    if (IsCut(text, newline + 1)) return newline + 1;
  return std::string_view::npos;
}

}  // namespace

std::vector<size_t> PoCuts(std::string_view text, size_t parts) {
  std::vector<size_t> cuts;
  for (size_t i = 1; i < parts; ++i) {
    const size_t even = text.size() / parts * i;
    const size_t cut = CutFrom(text, cuts.empty() ? even : std::max(even, cuts.back()));
    if (cut != std::string_view::npos) cuts.push_back(cut);
  }
  return cuts;
}
