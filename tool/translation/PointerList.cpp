/*
 * Converts between pointer tables of one and their text form, one pointer a line. ParsePointerList
 * cuts the comment off each line, splits the rest into words and checks them from left to right,
 * so that an error names the first word found wrong; the first bad line ends the whole parse.
 * PointerListLine builds such a line from a table.
 */
#include "PointerList.h"

#include <algorithm>

#include "base/Numbers.h"
#include "base/ToolError.h"
#include "MapForms.h"

namespace {

// A carriage return separates words like a space, which is what lets CRLF lines through. Runs of
// separators give no empty words.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  for (;;) {
    const size_t first = text.find_first_not_of(" \t\r", at);
    if (first == std::string::npos) return words;
    at = std::min(text.find_first_of(" \t\r", first), text.size());
    words.push_back(text.substr(first, at - first));
  }
}

}  // namespace

std::vector<TBlock> ParsePointerList(const std::string& contents, const std::string& name, const std::string& option) {
  std::vector<TBlock> blocks;
  size_t at = contents.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // Blank and comment lines are counted too, so the number in an error matches the line in the
  // file.
  for (int line = 1; at < contents.size(); ++line) {
    const size_t end = std::min(contents.find('\n', at), contents.size());
    std::string text = contents.substr(at, end - at);
    // When the last line has no feed, end is the size and this goes one past it, which ends the
    // loop.
    at = end + 1;
    text = text.substr(0, text.find('#'));
    const std::vector<std::string> words = Words(text);
    if (words.empty()) continue;
    auto fail = [&](const std::string& what) {
      throw TToolError(name + " line " + std::to_string(line) + ": " + what);
    };
    if (words.size() < 3 || words.size() > 4) fail("write PLACE SIZE ORDER [BASE|base=...|map=...]");
    TBlock block;
    block.Kind = TBlock::Pointers;
    block.Option = option;
    TPointerTable& table = block.Table;
    if (!ParseNumber(words[0], 0, 0x7FFFFFFF, &table.Start))
      fail("PLACE '" + words[0] + "' is not a position (decimal or 0x hex, 0 to 0x7fffffff)");
    int64_t size = 0;
    if (!ParseNumber(words[1], 1, 4, &size)) fail("SIZE '" + words[1] + "' is not 1 to 4 (bytes a pointer)");
    table.Size = static_cast<int>(size);
    // A table of one has no next pointer, but Step still has to be Size or more.
    table.Step = table.Size;
    table.Count = 1;
    if (!ParseByteOrder(words[2], &table.BigEndian)) fail("ORDER '" + words[2] + "' is not le or be (little or big endian)");
    std::string error;
    if (words.size() == 4 && !ParseMapPart(words[3], &table, &error)) fail(error);
    // Comes last because it judges the finished table, with place, size and map together.
    const std::string problem = MapProblem(table);
    if (!problem.empty()) fail(problem);
    blocks.push_back(std::move(block));
  }
  if (blocks.empty()) throw TToolError(name + ": no pointers; give one a line, PLACE SIZE ORDER [BASE|base=...|map=...]");
  return blocks;
}

std::string PointerListLine(const TPointerTable& pointer) {
  const std::string map = MapPart(pointer);
  return HexNumber(pointer.Start) + " " + std::to_string(pointer.Size) + (pointer.BigEndian ? " be" : " le") +
         (map.empty() ? "" : " " + map);
}
