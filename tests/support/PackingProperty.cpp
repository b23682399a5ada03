/*
 * Judges a finished packing by the rules it must keep, without computing a packing of its own.
 * PackingProblem returns the first broken rule as text, or an empty string when it finds none. It
 * first checks each string's position and collects the ranges placed and the old ranges that must
 * stay; the later checks of overlaps, of the space left and of unplaced strings build on these
 * lists. Ranges are half open, and the helpers that search or subtract need them in order and
 * apart, as Union returns them.
 */
#include "PackingProperty.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorts the ranges, drops empty ones and joins those that overlap or touch: {0,4}, {4,8} and {6,7}
// become {0,8}. The max keeps the longer end when one range lies within another.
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

// The bytes of `from` outside `taken`; both Union.
std::vector<TRange> Less(const std::vector<TRange>& from, const std::vector<TRange>& taken) {
  // range.Begin moves past each taken part as it is met. From {0,10} without {2,4} and {6,12}, the
  // loop gives {0,2} and {4,6}, and Begin ends at 12, so nothing is added after it.
  std::vector<TRange> left;
  for (TRange range : from) {
    for (const TRange& t : taken) {
      if (t.End <= range.Begin || t.Begin >= range.End) continue;
      if (t.Begin > range.Begin) left.push_back({range.Begin, t.Begin});
      range.Begin = std::max(range.Begin, t.End);
    }
    if (range.Begin < range.End) left.push_back(range);
  }
  return left;
}

// `merged` is in order and apart, so only the last range that starts at or
// before `begin` can hold it.
bool Inside(const std::vector<TRange>& merged, int64_t begin, int64_t end) {
  auto after = std::upper_bound(merged.begin(), merged.end(), begin,
                                [](int64_t b, const TRange& range) { return b < range.Begin; });
  return after != merged.begin() && end <= std::prev(after)->End;
}

bool Meets(const std::vector<TRange>& merged, const TRange& range) {
  return std::any_of(merged.begin(), merged.end(),
                     [&](const TRange& r) { return r.Begin < range.End && range.Begin < r.End; });
}

std::string At(size_t i) { return "string " + std::to_string(i) + ": "; }

}  // namespace

std::string PackingProblem(const std::vector<TRange>& space, bool grow, int64_t dataSize,
                           const std::vector<TNewString>& strings, const TPacking& packing,
                           const std::vector<TJudgedPointer>& pointers) {
  if (packing.Positions.size() != strings.size()) return "a position for each string";
  std::vector<TRange> given;
  // A range wholly past the data comes out reversed, which Union drops: with 100 bytes of data,
  // {120,130} becomes {120,100}.
  for (const TRange& range : space) given.push_back({std::max<int64_t>(range.Begin, 0), std::min(range.End, dataSize)});
  if (grow) given.push_back({dataSize, MostDataSize});
  const std::vector<TRange> free = Union(given);

  std::vector<TRange> placed, stay;
  std::vector<size_t> unplaced;
  // Starts at the old size, so the data is not expected to shrink when its last strings move
  // forward.
  int64_t end = dataSize;
  for (size_t i = 0; i < strings.size(); ++i) {
    const TNewString& string = strings[i];
    const int64_t position = packing.Positions[i];
    if (string.Size <= 0) {
      if (position != string.Old) return At(i) + "of no bytes, and moved";
      continue;
    }
    if (position == NotPlaced) {
      unplaced.push_back(i);
      stay.push_back({string.Old, string.Old + string.OldExtent});
      continue;
    }
    // `free` is merged, so a string may run across two given ranges that touch.
    if (!Inside(free, position, position + string.Size)) return At(i) + "outside the free space";
    // The reach limits only where a string starts; its last bytes may lie beyond Reach.End.
    if (position < string.Reach.Begin || position >= string.Reach.End) return At(i) + "outside its reach";
    placed.push_back({position, position + string.Size});
    end = std::max(end, position + string.Size);
  }
  for (const TJudgedPointer& pointer : pointers) {
    const int64_t position = packing.Positions[pointer.String];
    if (position == NotPlaced) continue;
    const int64_t value = position - pointer.Base;
    // A 2-byte pointer holds 0 to 65535, so with a base of 0x100 the last position it can reach is
    // 0x100FF.
    if (value < 0 || value >= int64_t(1) << (8 * pointer.Size))
      return At(pointer.String) + "a pointer of " + std::to_string(pointer.Size) + " bytes cannot hold its value " +
             std::to_string(value);
  }
  if (packing.DataSize != end) return "the data's new size is not where the last string ends";

  // Once sorted by start, comparing neighbours is enough: if any two ranges overlap, some pair of
  // neighbours does too.
  std::sort(placed.begin(), placed.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
  for (size_t i = 1; i < placed.size(); ++i)
    if (placed[i].Begin < placed[i - 1].End) return "two strings share a byte";
  stay = Union(stay);
  for (const TRange& range : placed)
    if (Meets(stay, range)) return "a string takes the old bytes of a string not placed";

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
    if (Meets(stay, left)) return "space left that a string not placed keeps";
  }
  // What is neither taken nor left may only be what must stay.
  std::vector<TRange> accounted = placed;
  accounted.insert(accounted.end(), packing.Left.begin(), packing.Left.end());
  // Space from the new end on is taken out, because Left may not go past the data. If the data may
  // grow and the last string ends at 120, free space from 120 on need not be reported.
  std::vector<TRange> untold = Less(Less(Union(given), Union(accounted)), {{end, INT64_MAX}});
  untold = Less(untold, stay);
  if (!untold.empty()) return "free space neither taken nor left";

  // The space left, with all beyond the data's end when it may grow.
  std::vector<TRange> room = packing.Left;
  if (grow) {
    // A last range that touches the end is extended rather than followed by a second one, so that
    // a string may start in it and run on into the growth. With the end at 100, {90,100} then has
    // room for 20 bytes.
    if (!room.empty() && room.back().End == end) room.back().End = MostDataSize;
    else room.push_back({end, MostDataSize});
  }
  // Left has already been checked against `stay`, so this can cut only what was added for growth.
  room = Less(room, stay);
  for (size_t i : unplaced) {
    const TNewString& string = strings[i];
    for (const TRange& range : room) {
      // The earliest start within both range and reach is the only one to try, since a later one
      // leaves less room.
      const int64_t begin = std::max(range.Begin, string.Reach.Begin);
      if (begin < string.Reach.End && begin + string.Size <= range.End)
        return At(i) + "reported, and the space left holds it within its reach";
    }
  }

  std::vector<TRange> oldPlaces;
  for (const TNewString& string : strings)
    if (string.OldExtent > 0) oldPlaces.push_back({string.Old, string.Old + string.OldExtent});
  // If any old places overlap, the strings cannot all keep theirs, so the last rule is skipped for
  // the whole packing.
  std::sort(oldPlaces.begin(), oldPlaces.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
  for (size_t i = 1; i < oldPlaces.size(); ++i)
    if (oldPlaces[i].Begin < oldPlaces[i - 1].End) return "";  // keeping is promised only for places apart
  for (size_t i = 0; i < strings.size(); ++i) {
    const TNewString& string = strings[i];
    // A string must keep its place if it is no longer than its old extent, the bytes it needs
    // there are free and the place is within its reach. One reported as not placed fails here too,
    // as NotPlaced differs from its old position.
    if (string.Size > 0 && string.Size <= string.OldExtent && Inside(free, string.Old, string.Old + string.Size) &&
        string.Old >= string.Reach.Begin && string.Old < string.Reach.End && packing.Positions[i] != string.Old)
      return At(i) + "fits its old place, and moved";
  }
  return "";
}
