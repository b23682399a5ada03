// find --tables: runs of values that lead to strings the plug-in reads, as
// --pointers forms.
#include <algorithm>
#include <cstdio>
#include <future>
#include <vector>

#include "output/Console.h"
#include "Find.h"
#include "PositionScan.h"
#include "base/ToolError.h"
#include "translation/Blocks.h"
#include "translation/TableFinder.h"

namespace {

// Packs a length and a flag into 16 bits: the length is capped at LongestExtent, and InexactString
// is set when the string does not write back as it stands. A capped length therefore means that
// many bytes or more.
uint16_t Extent(size_t bytes, bool exact) {
  return static_cast<uint16_t>(std::min<size_t>(bytes, LongestExtent) | (exact ? 0 : InexactString));
}

// What the plug-in reads at each position, read once for every layout the
// finder tries. A string of no more than a byte (none, or a lone terminator)
// is no string: zero bytes read as such.
TStringExtents ScanExtents(THostPlugin& plugin, const std::string& data) {
  // One entry for each byte of data, indexed by position; 0 means that no string starts there.
  TStringExtents extents(data.size(), 0);
  // Strings that may run past what the scan shows the plug-in are only noted during it, as their
  // length is not yet known.
  std::vector<int32_t> runOn;
  std::string stored;
  ScanPositions(plugin, data, 0, static_cast<int32_t>(data.size()), [&](const TScanRead& read) {
    if (read.Bytes.size() <= 1) return;
    // The call leaves in stored the bytes that writing the string back gives. Their size, not that
    // of the text bytes, is the extent, since a count or other framing takes room too.
    const bool exact = WritesBackInPlace(plugin, read.List, data, read.Position, &stored);
    if (read.MayRunOn)
      runOn.push_back(read.Position);
    else
      extents[read.Position] = Extent(stored.size(), exact);
  });
  // These are read again after the scan, once the plug-in's view is the whole data again. A
  // position where that reading fails keeps its 0.
  for (int32_t position : runOn) {
    TStringExtent extent;
    if (ExtentAt(plugin, data, position, &extent))
      extents[position] = Extent(std::max<size_t>(1, extent.Extent), extent.Same);
  }
  return extents;
}

const char* Follows(int order) { return order > 0 ? "forwards" : order < 0 ? "backwards" : "no"; }

}  // namespace

// Pairs the runs of values in the data with the extents the plug-in reads, lets FindTables weigh
// them, then prints the tables kept and a closing count.
int FindTablesIn(const TFindContext& context, const TTablesAsked& asked) {
  THostPlugin& plugin = context.Session.Plugin;
  const std::string& data = context.Data;
  TTableSearch search;
  search.FewestStrings = asked.FewestStrings;
  search.Maps = asked.Maps;
  // The runs of values need only the data: they are sought while the
  // plug-in reads, on another core.
  std::future<TValueRuns> runs = std::async(std::launch::async, [&] { return FindValueRuns(data, search); });
  // The plug-in is used on this thread alone; the other one only reads data and search. Both are
  // declared before runs, whose destructor waits for the task, so they outlive it even if this
  // scan throws.
  const TStringExtents extents = ScanExtents(plugin, data);
  // runs.get() waits for the other thread and throws here whatever exception it ended with.
  const TTablesFound all = FindTables(data, extents, runs.get(), search);
  std::vector<TFoundTable> tables;
  for (const TFoundTable& found : all.Tables)
    if (asked.All || Convincing(found)) tables.push_back(found);
  int64_t shown = 0;
  for (const TFoundTable& found : tables) {
    // Most limits the rows only; tables still holds all that were kept, so the closing count stays
    // complete.
    if (shown == asked.Most) break;
    ++shown;
    const TPointerTable& table = found.Table;
    // The sample text comes from where the table's first pointer leads; front() needs the table to
    // have at least one. If no string is read there, the text is empty and the row is still
    // printed.
    const int64_t first = ReadPointers(table, data).Pointers.front().Target;
    TStringExtent extent;
    std::string text =
        ExtentAt(plugin, data, static_cast<int32_t>(first), &extent) ? FoundText(context, extent.Bytes) : "";
    if (context.Style.Json) {
      Out(JsonLine({{"pointers", PointersOption(table)},
                    {"start", table.Start},
                    {"count", table.Count},
                    {"size", table.Size},
                    {"order", table.BigEndian ? "be" : "le"},
                    {"step", table.Step},
                    {"base", table.Base},
                    {"lands", found.Lands},
                    {"outside", found.Outside},
                    {"strings", found.Strings},
                    {"exact", found.Exact},
                    {"follows", Follows(found.Order)},
                    {"convincing", Convincing(found)},
                    {"before", TableEndText(found.Before)},
                    {"after", TableEndText(found.After)},
                    {"first", first},
                    {"text", text}}));
      continue;
    }
    // Room for "0x", the 16 digits of a 64-bit value and the closing zero, 19 characters in all.
    char at[24];
    std::snprintf(at, sizeof at, "0x%llx", static_cast<unsigned long long>(first));
    const char* order = found.Order > 0 ? "in order" : found.Order < 0 ? "in reverse order" : "in no order";
    std::string line = "--pointers " + PointersOption(table) + "  " + std::to_string(found.Lands) + " of " +
                       std::to_string(table.Count) + " pointers lead to " + std::to_string(found.Strings) +
                       " strings, " + std::to_string(found.Exact) + " exact, " + order;
    if (found.Outside) line += ", " + std::to_string(found.Outside) + " outside the data";
    line += "; before it " + std::string(TableEndText(found.Before)) + ", after it " + TableEndText(found.After) +
            "; the first at " + at + " |" + text + "|";
    // Such tables get here only with --all; the mark tells them from the others in the same list.
    if (!Convincing(found)) line += "  (below the threshold)";
    Out(line + "\n");
  }
  const int64_t count = static_cast<int64_t>(tables.size());
  // Of 12 tables found with 5 convincing, count is 5 and below is 7; with --all count is 12 and
  // below is 0.
  const int64_t below = static_cast<int64_t>(all.Tables.size()) - count;
  if (context.Style.Json) {
    Out(JsonLine({{"found", count}, {"shown", shown}, {"below_threshold", below}, {"runs_left", all.RunsLeft}}));
    return DoneExit;
  }
  std::string closing = std::to_string(count) + (count == 1 ? " candidate table" : " candidate tables");
  // With 30 tables kept and a limit of 20, the line says that the best 20 are shown.
  if (shown < count) closing += ", the best " + std::to_string(shown) + " shown (--max N shows more)";
  if (below) closing += "; " + std::to_string(below) + " below the threshold (--all lists them)";
  if (all.RunsLeft)
    closing += "; " + std::to_string(all.RunsLeft) + " shorter runs of values not searched in data this large";
  Out(closing + "\n");
  return DoneExit;
}
