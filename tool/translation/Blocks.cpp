/*
 * Turns the text forms of walks, position lists and pointer tables into TBlock values, writes them
 * out again as options, and checks them against the size of the data. The parsers report a bad
 * part by throwing TToolError, so a returned block has passed its parser's own checks. Those look
 * at the form alone; CheckBlocks later compares the blocks with the data and with one another, on
 * the byte ranges that BlockRanges gives.
 */
#include "Blocks.h"

#include <algorithm>

#include "base/Numbers.h"
#include "base/ToolError.h"
#include "MapForms.h"

namespace {

const int64_t MostPosition = 0x7FFFFFFF;
const char* const PositionForm = "decimal or 0x hex, 0 to 0x7fffffff";

// `context()` names the form in a message; it is built only for one.
template <typename TContext>
int64_t ParsePosition(const std::string& text, const TContext& context, const char* part) {
  int64_t value = 0;
  if (!ParseNumber(text, 0, MostPosition, &value))
    throw TToolError(context() + ": " + part + "'" + text + "' is not a position (" + PositionForm + ")");
  return value;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// Gives at least one part and keeps the empty ones: "a,,b" is three parts, which is how
// ParsePointers sees a STEP left empty.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (;;) {
    size_t next = text.find(separator, at);
    parts.push_back(Trimmed(text.substr(at, next == std::string::npos ? std::string::npos : next - at)));
    if (next == std::string::npos) return parts;
    at = next + 1;
  }
}

// A block's range, named from its block when a message needs it.
struct TBlockRange {
  TRange Range;
  const TBlock* Block = nullptr;
};

// FindOverlap for anything with a Range.
template <typename TRanged>
bool FirstOverlap(std::vector<TRanged> ranges, TRanged* first, TRanged* second) {
  // An empty range inside another would pass the overlap test below, so these go first.
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                              [](const TRanged& r) { return r.Range.End <= r.Range.Begin; }),
               ranges.end());
  // Stable, so of two ranges with the same start the one given earlier is reported as the first.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const TRanged& a, const TRanged& b) { return a.Range.Begin < b.Range.Begin; });
  size_t reach = 0;  // the range seen so far that ends last
  for (size_t i = 1; i < ranges.size(); ++i) {
    // End is not included: 0x10..0x20 and 0x20..0x30 touch but share nothing.
    if (ranges[i].Range.Begin < ranges[reach].Range.End) {
      *first = ranges[reach];
      *second = ranges[i];
      return true;
    }
    if (ranges[i].Range.End > ranges[reach].Range.End) reach = i;
  }
  return false;
}

}  // namespace

TRange ParseRange(const std::string& form, const std::string& option) {
  auto context = [&] { return option + " '" + form + "'"; };
  size_t dots = form.find("..");
  if (dots == std::string::npos) throw TToolError(context() + ": write A..B, or A.. for the rest of the data");
  TRange range;
  const std::string begin = Trimmed(form.substr(0, dots));
  const std::string end = Trimmed(form.substr(dots + 2));
  range.Begin = ParsePosition(begin, context, "the start ");
  range.End = end.empty() ? ToEnd : ParsePosition(end, context, "the end ");
  // Equal ends are refused too, so a parsed range is never empty.
  if (range.End <= range.Begin)
    throw TToolError(context() + ": the end " + end + " is not after the start " + begin);
  return range;
}

TBlock ParseWalk(const std::string& form, const std::string& option) {
  TBlock block;
  block.Kind = TBlock::Walk;
  block.Option = option;
  block.Range = ParseRange(form, option);
  return block;
}

TBlock ParseAt(const std::vector<std::string>& positions, const std::string& option) {
  TBlock block;
  block.Kind = TBlock::At;
  block.Option = option;
  if (positions.empty()) throw TToolError(option + " needs a position");
  for (const std::string& text : positions) block.Positions.push_back(ParsePosition(text, [&] { return option; }, ""));
  return block;
}

TBlock ParseAtList(const std::string& contents, const std::string& name, const std::string& option) {
  TBlock block;
  block.Kind = TBlock::At;
  block.Option = option;
  // A UTF-8 byte order mark would otherwise become part of the first position.
  size_t at = contents.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (int line = 1; at < contents.size(); ++line) {
    // The last line may lack a line feed: find then gives npos, which min turns into the size, and
    // the step past it ends the loop. The carriage return of a CRLF file goes in Trimmed.
    size_t end = std::min(contents.find('\n', at), contents.size());
    const std::string text = Trimmed(contents.substr(at, end - at));
    at = end + 1;
    auto context = [&] { return name + " line " + std::to_string(line); };
    // Blank lines are skipped but still counted, so a message names the line as an editor shows
    // it.
    if (!text.empty()) block.Positions.push_back(ParsePosition(text, context, ""));
  }
  if (block.Positions.empty()) throw TToolError(name + ": no positions; give one a line");
  return block;
}

// The parts are not read in the order they are written: SIZE has to be known before STEP can
// default to it or be compared with it, and both before ..END can be turned into a count. Since
// `fail` throws, each step can rely on the ones before it.
TBlock ParsePointers(const std::string& form, const std::string& option) {
  auto context = [&] { return option + " '" + form + "'"; };
  auto fail = [&](const std::string& what) { throw TToolError(context() + ": " + what); };
  const std::vector<std::string> parts = Split(form, ',');
  if (parts.size() < 4 || parts.size() > 6)
    fail("write START,COUNT,SIZE,ORDER[,STEP][,BASE|base=...|map=...], or ..END for COUNT");
  TBlock block;
  block.Kind = TBlock::Pointers;
  block.Option = option;
  TPointerTable& table = block.Table;
  table.Start = ParsePosition(parts[0], context, "START ");

  int64_t size = 0;
  if (!ParseNumber(parts[2], 0, 4, &size) || size < 1) fail("SIZE '" + parts[2] + "' is not 1 to 4 (bytes a pointer)");
  table.Size = static_cast<int>(size);

  if (!ParseByteOrder(parts[3], &table.BigEndian)) fail("ORDER '" + parts[3] + "' is not le or be (little or big endian)");

  table.Step = table.Size;
  if (parts.size() > 4 && !parts[4].empty()) {
    if (!ParseNumber(parts[4], 0, MostPosition, &table.Step)) fail("STEP '" + parts[4] + "' is not a number of bytes");
    // A STEP equal to SIZE packs the pointers with no gap; a larger one leaves bytes between them
    // that belong to no pointer.
    if (table.Step < table.Size)
      fail("STEP " + parts[4] + " is less than SIZE " + parts[2] + ": the pointers would share bytes");
  }
  std::string error;
  if (parts.size() > 5 && !ParseMapPart(parts[5], &table, &error)) fail(error);

  const std::string& count = parts[1];
  if (count.compare(0, 2, "..") == 0) {
    const int64_t end = ParsePosition(count.substr(2), context, "END ");
    // Keeps the subtraction below from going negative, so the count is at least 1.
    if (end - table.Start < table.Size)
      fail("END " + count.substr(2) + " leaves no room for a pointer after START " + parts[0]);
    // The last pointer needs only its own bytes, not a whole step. From 0x10 to 0x1A with SIZE 2
    // and STEP 4 this is (10 - 2) / 4 + 1 = 3 pointers, at 0x10, 0x14 and 0x18; dividing the
    // length by STEP alone would give 2.
    table.Count = (end - table.Start - table.Size) / table.Step + 1;
  } else if (!ParseNumber(count, 0, MostPosition, &table.Count) || table.Count < 1) {
    fail("COUNT '" + count + "' is not a number of pointers (at least 1), nor ..END");
  }
  // Comes last because it judges the finished table, with its size, step, count and mapping
  // together.
  const std::string problem = MapProblem(table);
  if (!problem.empty()) fail(problem);
  return block;
}

std::string RangeOption(const TRange& range) {
  return HexNumber(range.Begin) + ".." + (range.End == ToEnd ? "" : HexNumber(range.End));
}

std::string PointersOption(const TPointerTable& table) {
  std::string form = HexNumber(table.Start) + "," + std::to_string(table.Count) + "," + std::to_string(table.Size) +
                     (table.BigEndian ? ",be" : ",le");
  const std::string map = MapPart(table);
  // The parts are known by their place, so a mapping, the sixth, needs STEP written before it even
  // when STEP equals SIZE.
  if (table.Step != table.Size || !map.empty()) form.append(",").append(std::to_string(table.Step));
  if (!map.empty()) form.append(",").append(map);
  return form;
}

std::string BlockName(const TBlock& block) {
  switch (block.Kind) {
    case TBlock::Walk: return block.Option + " " + RangeOption(block.Range);
    case TBlock::Pointers: return block.Option + " " + PointersOption(block.Table);
    case TBlock::At: break;
  }
  std::string name = block.Option;
  // A list can be long, so a name shows three positions at most; BlocksLine writes them all,
  // because its result has to give the same block again.
  for (size_t i = 0; i < block.Positions.size() && i < 3; ++i) name.append(" ").append(HexNumber(block.Positions[i]));
  if (block.Positions.size() > 3) name += " ...";
  return name;
}

std::string BlocksLine(const std::vector<TBlock>& blocks) {
  std::string line;
  for (const TBlock& block : blocks) {
    if (!line.empty()) line += ' ';
    if (block.Kind != TBlock::At) {
      line += BlockName(block);
      continue;
    }
    line += block.Option;
    for (int64_t position : block.Positions) line.append(" ").append(HexNumber(position));
  }
  return line;
}

std::vector<TRange> BlockRanges(const TBlock& block, int64_t dataSize) {
  std::vector<TRange> ranges;
  switch (block.Kind) {
    case TBlock::Walk: ranges.push_back({block.Range.Begin, std::min(block.Range.End, dataSize)}); break;
    case TBlock::Pointers: ranges.push_back(TableBytes(block.Table)); break;
    case TBlock::At: {
      std::vector<int64_t> positions = block.Positions;
      std::sort(positions.begin(), positions.end());
      // A position repeated within one block counts once, so it does not overlap itself in
      // CheckBlocks. The same position in two blocks is still an overlap.
      positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
      for (int64_t position : positions) ranges.push_back({position, position + 1});
    }
  }
  return ranges;
}

void CheckBlocks(const std::vector<TBlock>& blocks, int64_t dataSize) {
  // Names and sizes are for messages, so they are made only for one.
  auto size = [&] { return " (the data has " + std::to_string(dataSize) + " bytes)"; };
  // An --at range is named by its own position, since the block's name might not show the one at
  // fault.
  auto what = [](const TBlockRange& r) {
    return r.Block->Kind == TBlock::At ? r.Block->Option + " " + HexNumber(r.Range.Begin) : BlockName(*r.Block);
  };
  std::vector<TBlockRange> ranges;
  for (const TBlock& block : blocks) {
    for (const TRange& range : BlockRanges(block, dataSize)) {
      const TBlockRange r{range, &block};
      // This test has to come before the use of the end: a walk that starts past the data has its
      // end cut to dataSize, which gives an inverted range that FirstOverlap would drop without a
      // word.
      if (range.Begin >= dataSize || range.Begin < 0) throw TToolError(what(r) + " starts outside the data" + size());
      // Only a table can get here: a walk is already cut at dataSize, and an --at position inside
      // the data ends at dataSize at the latest.
      if (range.End > dataSize) throw TToolError(what(r) + ": the table runs past the end of the data" + size());
      ranges.push_back(r);
    }
  }
  TBlockRange first, second;
  // `first` starts no later than `second`, so the shared bytes run from the start of `second` to
  // the nearer end: 0x10..0x30 and 0x20..0x40 share 0x20..0x30.
  if (FirstOverlap(std::move(ranges), &first, &second))
    throw TToolError("blocks overlap: " + what(first) + " and " + what(second) + " share " +
                     RangeOption({second.Range.Begin, std::min(first.Range.End, second.Range.End)}));
}

bool FindOverlap(std::vector<TNamedRange> ranges, TNamedRange* first, TNamedRange* second) {
  return FirstOverlap(std::move(ranges), first, second);
}
