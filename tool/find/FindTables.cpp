// find --tables: runs of values that lead to strings the plug-in reads, as
// --pointers forms.
#include <cstdio>
#include <vector>

#include "output/Console.h"
#include "Find.h"
#include "PositionScan.h"
#include "base/ToolError.h"
#include "translation/Blocks.h"
#include "translation/TableFinder.h"

namespace {

// The extent of each string that writes back as it stands, 0 elsewhere.
TStringExtents ScanExtents(THostPlugin& plugin, const std::string& data) {
  TStringExtents extents(data.size(), 0);
  std::vector<int32_t> runOn;
  std::string stored;
  ScanPositions(plugin, data, 0, static_cast<int32_t>(data.size()), [&](const TScanRead& read) {
    if (!WritesBackInPlace(plugin, read.List, data, read.Position, &stored)) return;
    if (read.MayRunOn)
      runOn.push_back(read.Position);
    else
      extents[read.Position] = static_cast<int32_t>(stored.size());
  });
  for (int32_t position : runOn) {
    TStringExtent extent;
    if (ExtentAt(plugin, data, position, &extent) && extent.Same)
      extents[position] = static_cast<int32_t>(extent.Extent);
  }
  return extents;
}

}  // namespace

int FindTablesIn(const TFindContext& context, int64_t most) {
  THostPlugin& plugin = context.Session.Plugin;
  const std::string& data = context.Data;
  const std::vector<TFoundTable> tables = FindTables(data, ScanExtents(plugin, data));
  int64_t shown = 0;
  for (const TFoundTable& found : tables) {
    if (shown == most) break;
    ++shown;
    const TPointerTable& table = found.Table;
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
                    {"strings", found.Strings},
                    {"first", first},
                    {"text", text}}));
      continue;
    }
    char at[24];
    std::snprintf(at, sizeof at, "0x%llx", static_cast<unsigned long long>(first));
    Out("--pointers " + PointersOption(table) + "  " + std::to_string(table.Count) + " pointers, " +
        std::to_string(found.Lands) + " land on " + std::to_string(found.Strings) + " strings; the first at " + at +
        " |" + text + "|\n");
  }
  const int64_t count = static_cast<int64_t>(tables.size());
  if (context.Style.Json)
    Out(JsonLine({{"found", count}, {"shown", shown}}));
  else
    Out(std::to_string(count) + (count == 1 ? " candidate table" : " candidate tables") +
        (shown < count ? ", the best " + std::to_string(shown) + " shown (--max N shows more)" : "") + "\n");
  return DoneExit;
}
