// find --text: the positions where the plug-in reads a string that holds a text.
#include <algorithm>
#include <vector>

#include "output/Console.h"
#include "Find.h"
#include "plugin/PluginCalls.h"
#include "PositionScan.h"
#include "base/ToolError.h"
#include "text/TextSearch.h"

namespace {

struct THit {
  int32_t Position = 0;
  bool InPlace = false;  // its stored bytes stand in the data
  int64_t End = 0;       // where those end, when they do
};

THit HitAt(int32_t position, bool inPlace, const std::string& stored) {
  return {position, inPlace, inPlace ? position + static_cast<int64_t>(stored.size()) : 0};
}

}  // namespace

int FindText(const TFindContext& context, const std::string& text, bool all) {
  const TTextQuery query = TextQuery(text, context.Style.Text, context.Table, "--text");
  THostPlugin& plugin = context.Session.Plugin;
  const std::string& data = context.Data;
  std::vector<THit> hits;
  std::vector<int32_t> runOn;  // strings to read again over the whole data
  int64_t unread = 0;
  std::string stored;
  ScanPositions(plugin, data, 0, static_cast<int32_t>(data.size()), [&](const TScanRead& read) {
    if (read.MayRunOn) {
      // A count read from arbitrary bytes runs far and does not write back
      // as it stands; a long message does.
      if (all || WritesBackInPlace(plugin, read.List, data, read.Position, &stored))
        runOn.push_back(read.Position);
      else
        ++unread;
      return;
    }
    if (!HoldsText(query, read.Bytes)) return;
    hits.push_back(HitAt(read.Position, WritesBackInPlace(plugin, read.List, data, read.Position, &stored), stored));
  });
  for (int32_t position : runOn) {
    std::string bytes;
    if (!StringAt(plugin, position, &bytes, &stored) || !HoldsText(query, bytes)) continue;
    bool inPlace = stored.size() <= data.size() - position && data.compare(position, stored.size(), stored) == 0;
    hits.push_back(HitAt(position, inPlace, stored));
  }
  std::sort(hits.begin(), hits.end(), [](const THit& a, const THit& b) { return a.Position < b.Position; });

  // A string that ends where the one a byte before it ends is that one's
  // tail, as a message read from its second byte: only the first is listed.
  int64_t found = 0, tails = 0, elsewhere = 0;
  bool warned = false;
  for (size_t i = 0; i < hits.size(); ++i) {
    const THit& hit = hits[i];
    bool tail = i > 0 && hits[i - 1].Position == hit.Position - 1 && hits[i - 1].InPlace && hit.InPlace &&
                hits[i - 1].End == hit.End;
    if (!all && (tail || !hit.InPlace)) {
      ++(tail ? tails : elsewhere);
      continue;
    }
    TStringExtent extent;
    if (!ExtentAt(plugin, data, hit.Position, &extent) || !HoldsText(query, extent.Bytes)) continue;
    if (!warned) {
      std::string warning = RuleWarning(extent, hit.Position);
      warned = !warning.empty();
      if (warned) Err(warning);
    }
    Out(FoundRow(context, hit.Position, extent));
    ++found;
  }
  if (context.Style.Json) {
    Out(JsonLine({{"found", found}, {"tails", tails}, {"not_in_place", elsewhere}, {"not_searched", unread}}));
    return DoneExit;
  }
  std::string summary = all ? std::to_string(found) + (found == 1 ? " position reads" : " positions read") +
                                  " a string that holds the text"
                            : std::to_string(found) + (found == 1 ? " string holds" : " strings hold") + " the text";
  std::vector<std::string> notListed;
  if (tails) notListed.push_back(std::to_string(tails) + " in the tail of a string listed");
  if (elsewhere) notListed.push_back(std::to_string(elsewhere) + " in strings that would not write back as they stand");
  for (size_t i = 0; i < notListed.size(); ++i) summary += (i ? ", " : "; not listed: ") + notListed[i];
  if (unread)
    summary += "; not searched: " + std::to_string(unread) + " positions that read over " +
               std::to_string(ScanWindow - ScanMargin) + " bytes that would not write back as they stand";
  if (tails || elsewhere || unread) summary += " (--all lists and searches every position)";
  Out(summary + "\n");
  return DoneExit;
}
