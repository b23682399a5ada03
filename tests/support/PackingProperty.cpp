#include "PackingProperty.h"

#include <algorithm>
#include <iterator>

namespace {

std::vector<TRange> Union(std::vector<TRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
  std::vector<TRange> merged;
  for (const TRange& range : ranges) {
    if (range.Begin >= range.End) continue;
    if (!merged.empty() && range.Begin <= merged.back().End) merged.back().End = std::max(merged.back().End, range.End);
    else merged.push_back(range);
  }
  return merged;
}

// `merged` is in order and apart, so only the last range that starts at or
// before `begin` can hold it.
bool Inside(const std::vector<TRange>& merged, int64_t begin, int64_t end) {
  auto after = std::upper_bound(merged.begin(), merged.end(), begin,
                                [](int64_t b, const TRange& range) { return b < range.Begin; });
  return after != merged.begin() && end <= std::prev(after)->End;
}

std::string At(size_t i) { return "string " + std::to_string(i) + ": "; }

}  // namespace

std::string PackingProblem(const std::vector<TRange>& space, bool grow, int64_t dataSize,
                           const std::vector<TNewString>& strings, const TPacking& packing) {
  if (packing.Positions.size() != strings.size()) return "a position for each string";
  std::vector<TRange> given;
  for (const TRange& range : space) given.push_back({std::max<int64_t>(range.Begin, 0), std::min(range.End, dataSize)});
  if (grow) given.push_back({dataSize, MostDataSize});
  const std::vector<TRange> free = Union(given);

  std::vector<TRange> placed;
  std::vector<int64_t> unplaced;
  int64_t end = dataSize;
  for (size_t i = 0; i < strings.size(); ++i) {
    const TNewString& string = strings[i];
    const int64_t position = packing.Positions[i];
    if (string.Size <= 0) {
      if (position != string.Old) return At(i) + "of no bytes, and moved";
      continue;
    }
    if (position == NotPlaced) {
      unplaced.push_back(string.Size);
      continue;
    }
    if (!Inside(free, position, position + string.Size)) return At(i) + "outside the free space";
    placed.push_back({position, position + string.Size});
    end = std::max(end, position + string.Size);
  }
  if (packing.DataSize != end) return "the data's new size is not where the last string ends";

  std::sort(placed.begin(), placed.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
  for (size_t i = 1; i < placed.size(); ++i)
    if (placed[i].Begin < placed[i - 1].End) return "two strings share a byte";

  int64_t placedBytes = 0, leftBytes = 0, freeBytes = 0;
  for (const TRange& range : placed) placedBytes += range.End - range.Begin;
  for (size_t i = 0; i < packing.Left.size(); ++i) {
    const TRange& left = packing.Left[i];
    if (left.Begin >= left.End || left.End > end || (i > 0 && left.Begin < packing.Left[i - 1].End))
      return "the space left is not in order, apart and within the data";
    if (!Inside(free, left.Begin, left.End)) return "space left that was never free";
    // The placed strings are in order and apart: the first that ends after
    // the range starts is the only one that may share a byte with it.
    auto taker = std::partition_point(placed.begin(), placed.end(),
                                      [&](const TRange& range) { return range.End <= left.Begin; });
    if (taker != placed.end() && taker->Begin < left.End) return "space left that a string took";
    leftBytes += left.End - left.Begin;
  }
  for (const TRange& range : free) freeBytes += std::max<int64_t>(0, std::min(range.End, end) - range.Begin);
  if (placedBytes + leftBytes != freeBytes) return "free space neither taken nor left";

  int64_t largest = LargestRange(packing.Left);
  if (grow) {
    bool touches = !packing.Left.empty() && packing.Left.back().End == end;
    largest = std::max(largest, MostDataSize - (touches ? packing.Left.back().Begin : end));
  }
  for (int64_t size : unplaced)
    if (size <= largest) return "a string reported that fits in the space left";

  std::vector<TRange> oldPlaces;
  for (const TNewString& string : strings)
    if (string.OldExtent > 0) oldPlaces.push_back({string.Old, string.Old + string.OldExtent});
  std::sort(oldPlaces.begin(), oldPlaces.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
  for (size_t i = 1; i < oldPlaces.size(); ++i)
    if (oldPlaces[i].Begin < oldPlaces[i - 1].End) return "";  // keeping is promised only for places apart
  for (size_t i = 0; i < strings.size(); ++i) {
    const TNewString& string = strings[i];
    if (string.Size > 0 && string.Size <= string.OldExtent && Inside(free, string.Old, string.Old + string.Size) &&
        packing.Positions[i] != string.Old)
      return At(i) + "fits its old place, and moved";
  }
  return "";
}
