#include "PointedStarts.h"

#include <algorithm>
#include <map>
#include <utility>

#include "plugin/StringExtent.h"
#include "translation/Pointers.h"

namespace {

// More clean starts than this come from text the query is common in, where
// pointers are not what tells real starts.
const size_t MostStarts = 64;
const int MostStep = 16;
// Two pointers to the text may stand a few entries apart: 16 of 2 bytes.
const int MostGap = 2 * MostStep;
// A table's entries may lead outside the data or to no clean string, and a
// pair may stand at either end of its table; but not many of those next to
// a pair miss.
const int MostMisses = 3;
// The values are read a block of places at a time.
const size_t Block = 1 << 16;

// Whether entries of `bytes` may stand `gap` apart: some step of 2 to 16
// bytes, no smaller than an entry, makes up the gap.
bool TableStep(int gap, int bytes) {
  for (int step = bytes; step <= MostStep && step <= gap; ++step)
    if (gap % step == 0) return true;
  return false;
}

struct TPair {
  int64_t Difference;
  size_t From, To;  // indices into the starts
};

// Bytes [First, End) of the data.
struct TSpan {
  int64_t First, End;
};

bool Overlap(const TSpan& a, const TSpan& b) { return a.First < b.End && b.First < a.End; }

}  // namespace

void MarkPointedStarts(THostPlugin& plugin, const std::string& data, const TPointedJudges& judges,
                       std::vector<TTextHit>& hits) {
  std::vector<std::pair<int32_t, int64_t>> clean;  // the clean hits' starts and ends
  // Text is no table: a pointer does not stand inside a clean string.
  std::vector<bool> inText(data.size(), false);
  for (const TTextHit& hit : hits)
    if (hit.InPlace && hit.Unclean == 0) {
      clean.push_back({hit.Position, hit.End});
      for (int64_t at = hit.Position; at < hit.End; ++at) inText[static_cast<size_t>(at)] = true;
    }
  std::sort(clean.begin(), clean.end());
  clean.erase(std::unique(clean.begin(), clean.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              clean.end());
  if (clean.size() < 2 || clean.size() > MostStarts) return;
  std::vector<int32_t> starts;
  std::vector<int64_t> ends;
  for (const auto& [start, end] : clean) starts.push_back(start), ends.push_back(end);
  std::vector<TPair> pairs;
  // The differences' low 16 bits, a bit each, for a quick no; then their low
  // 20 bits, for a second one that random values seldom pass. Both stay in
  // the processor's caches.
  std::vector<uint32_t> seen(1 << 11, 0), seenMore(1 << 15, 0);
  for (size_t i = 0; i < starts.size(); ++i)
    for (size_t j = 0; j < starts.size(); ++j)
      if (i != j) {
        pairs.push_back({int64_t{starts[j]} - starts[i], i, j});
        const uint32_t low = static_cast<uint32_t>(pairs.back().Difference) & 0xFFFFF;
        seen[(low & 0xFFFF) >> 5] |= uint32_t{1} << (low & 31);
        seenMore[low >> 5] |= uint32_t{1} << (low & 31);
      }
  std::sort(pairs.begin(), pairs.end(), [](const TPair& a, const TPair& b) { return a.Difference < b.Difference; });

  std::map<int64_t, TSpan> cleanAt;  // target -> its string's bytes, First -1 where no clean string stands
  auto cleanString = [&](int64_t target) {
    auto known = cleanAt.find(target);
    if (known == cleanAt.end()) {
      TSpan span{-1, -1};
      TStringExtent extent;
      if (target >= 0 && target < static_cast<int64_t>(data.size()) && judges.MayBeClean(target) &&
          ExtentAt(plugin, data, static_cast<int32_t>(target), &extent, TKept::Bytes) && extent.Same &&
          judges.Clean(extent.Bytes))
        span = {target, target + extent.Extent};
      known = cleanAt.emplace(target, span).first;
    }
    return known->second;
  };
  // Two more entries of the table, beside or between the pair, that lead to
  // clean strings apart from each other and from the pair's.
  auto tableHolds = [&](const TPair& pair, size_t x, int gap, int step, int bytes, bool bigEndian, int64_t base) {
    std::vector<TSpan> strings = {{starts[pair.From], ends[pair.From]}, {starts[pair.To], ends[pair.To]}};
    std::vector<int64_t> places;  // the nearest first: between the pair, after it, before it
    for (int64_t place = int64_t(x) + step; place < int64_t(x) + gap; place += step) places.push_back(place);
    for (int64_t k = 1; k <= 2; ++k) places.insert(places.end(), {int64_t(x) + gap + k * step, int64_t(x) - k * step});
    int misses = 0;
    for (size_t i = 0; i < places.size() && strings.size() < 4 && misses < MostMisses; ++i) {
      const int64_t place = places[i];
      TSpan span{-1, -1};
      if (place >= 0 && place + bytes <= int64_t(data.size()) && !inText[static_cast<size_t>(place)])
        span = cleanString(LoadValue(data.data() + place, bytes, bigEndian) + base);
      if (span.First >= 0 && std::none_of(strings.begin(), strings.end(), [&](const TSpan& s) { return Overlap(s, span); }))
        strings.push_back(span);
      else
        ++misses;
    }
    return strings.size() == 4;
  };

  std::vector<bool> pointed(starts.size(), false);
  const size_t size = data.size();
  std::vector<uint32_t> values;  // of a block of places and the gap after it
  for (int bytes = 2; bytes <= 4; ++bytes)
    for (bool bigEndian : {false, true})
      for (size_t block = 0; block + bytes <= size; block += Block) {
        const size_t last = std::min(size - bytes + 1, block + Block + MostGap);
        values.resize(last - block);
        for (size_t x = block; x < last; ++x) values[x - block] = LoadValue(data.data() + x, bytes, bigEndian);
        // A gap at a time: two runs of values side by side, which the
        // processor streams.
        const size_t places = std::min(last, block + Block) - block;
        const uint32_t* const bits = seen.data();
        for (int gap = bytes; gap <= MostGap; ++gap) {
          if (!TableStep(gap, bytes)) continue;
          const uint32_t* const a = values.data();
          const uint32_t* const b = a + gap;
          const size_t n = std::min(places, values.size() > size_t(gap) ? values.size() - gap : 0);
          for (size_t i = 0; i < n; ++i) {
            const uint32_t low = (b[i] - a[i]) & 0xFFFF;
            if (!(bits[low >> 5] & (uint32_t{1} << (low & 31)))) continue;
            const uint32_t more = (b[i] - a[i]) & 0xFFFFF;
            if (!(seenMore[more >> 5] & (uint32_t{1} << (more & 31)))) continue;
            const size_t x = block + i;
            if (inText[x] || inText[x + gap]) continue;
            const int64_t from = values[i], difference = int64_t{values[i + gap]} - from;
            auto pair = std::lower_bound(pairs.begin(), pairs.end(), difference,
                                         [](const TPair& p, int64_t d) { return p.Difference < d; });
            for (; pair != pairs.end() && pair->Difference == difference; ++pair) {
              if (pointed[pair->From] && pointed[pair->To]) continue;
              const int64_t base = starts[pair->From] - from;
              for (int step = bytes; step <= MostStep && step <= gap; ++step)
                if (gap % step == 0 && tableHolds(*pair, x, gap, step, bytes, bigEndian, base)) {
                  pointed[pair->From] = pointed[pair->To] = true;
                  break;
                }
            }
          }
        }
      }
  for (TTextHit& hit : hits) {
    auto at = std::lower_bound(starts.begin(), starts.end(), hit.Position);
    if (hit.InPlace && hit.Unclean == 0 && at != starts.end() && *at == hit.Position && pointed[at - starts.begin()])
      hit.Evidence = TStartEvidence::Pointer;
  }
}
