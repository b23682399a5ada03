// find --pointers-to: the places that hold a pointer to one of the positions.
#include <cstdio>

#include "output/Console.h"
#include "Find.h"
#include "base/Numbers.h"
#include "base/ToolError.h"
#include "system/Replacement.h"
#include "translation/PointerList.h"

namespace {

// Each place becomes a line of its own, made from a copy of the table in which only Start changes.
// Places 0x10 and 0x20 that both point to one string give two lines with the same position after
// the #.
std::string ListOf(const std::vector<TPointerPlace>& places, const TPointerTable& table) {
  std::string list = "# found by tbx find --pointers-to; PLACE SIZE ORDER [BASE|base=...|map=...], # the position\n";
  TPointerTable one = table;
  for (const TPointerPlace& place : places) {
    one.Start = place.Place;
    list += PointerListLine(one) + "  # " + HexNumber(place.Target) + "\n";
  }
  return list;
}

}  // namespace

int FindPointers(const TFindContext& context, const TPointerTable& table, const std::vector<int64_t>& positions,
                 const std::string& output) {
  const std::vector<TPointerPlace> places = FindPointersTo(context.Data, positions, table);
  // With nothing found no file is written, so an existing one at that path keeps its contents; the
  // summary says so.
  const bool writes = !output.empty() && !places.empty();
  // The list is written before any row is printed, so a failed write does not leave rows that look
  // like a finished search.
  if (writes) WriteFileAtomically(output, ListOf(places, table));
  for (const TPointerPlace& place : places) {
    if (context.Style.Json) {
      Out(JsonLine({{"place", place.Place}, {"value", place.Value}, {"position", place.Target}}));
      continue;
    }
    char line[96];
    // snprintf bounds the line to the buffer, cutting it short if it ever were longer.
    std::snprintf(line, sizeof line, "%s %10lld  -> %s %10lld  value 0x%llx\n",
                  Hex(static_cast<uint64_t>(place.Place)).c_str(), static_cast<long long>(place.Place),
                  Hex(static_cast<uint64_t>(place.Target)).c_str(), static_cast<long long>(place.Target),
                  static_cast<unsigned long long>(place.Value));
    Out(line);
  }
  const size_t count = places.size();
  if (context.Style.Json) {
    nlohmann::json summary = {{"found", count}};
    // The output key appears only when a file was written, so its absence tells a JSON reader that
    // there is none.
    if (writes) summary["output"] = output;
    Out(JsonLine(summary));
    return DoneExit;
  }
  std::string summary = std::to_string(count) + (count == 1 ? " place holds" : " places hold") + " a pointer to " +
                        (positions.size() == 1 ? "the position" : "the positions");
  if (writes) summary += "; wrote them to " + output;
  else if (!output.empty()) summary += "; nothing written to " + output;
  Out(summary + "\n");
  return DoneExit;
}
