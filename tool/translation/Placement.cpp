/*
 * Works out where each changed string of a job is written, then writes it. PlanInsert settles the
 * strings without pointers first, then hands Pack the given ranges and the extents of the changed
 * strings with pointers, less the bytes that must stay, and last finds the old bytes that nothing
 * holds any more. ApplyPlan needs the same strings, pointers and tables in the same order, as a
 * plan's places match the strings by index alone. Ranges are half-open, and the helpers that
 * subtract or search them rely on lists in order and apart, as Merged gives them.
 */
#include "Placement.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Bytes(int64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// In order, none empty, none touching another.
std::vector<TRange> Merged(std::vector<TRange> ranges) {
  // Empty ranges do arise: a string whose new bytes fill its extent exactly vacates a range of no
  // length.
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const TRange& r) { return r.End <= r.Begin; }),
               ranges.end());
  // A job's strings come in order: no sort for them.
  auto byBegin = [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; };
  if (!std::is_sorted(ranges.begin(), ranges.end(), byBegin)) std::sort(ranges.begin(), ranges.end(), byBegin);
  std::vector<TRange> merged;
  merged.reserve(ranges.size());
  for (const TRange& range : ranges) {
    // Touching ranges join too: [0, 4) and [4, 8) give [0, 8). The larger end is kept because a
    // range may lie inside the one before, as [2, 5) in [0, 10).
    if (!merged.empty() && range.Begin <= merged.back().End)
      merged.back().End = std::max(merged.back().End, range.End);
    else
      merged.push_back(range);
  }
  return merged;
}

// The bytes of `from` that are not in `taken`; both Merged.
std::vector<TRange> Without(const std::vector<TRange>& from, const std::vector<TRange>& taken) {
  std::vector<TRange> left;
  left.reserve(from.size());
  // t never goes back, since both lists are in order, but a taken range that reaches into the next
  // range of `from` must be seen again there, so the inner loop moves only k. [0, 10) less [2, 4)
  // and [6, 12) leaves [0, 2) and [4, 6).
  size_t t = 0;
  for (TRange range : from) {
    while (t < taken.size() && taken[t].End <= range.Begin) ++t;
    for (size_t k = t; k < taken.size() && taken[k].Begin < range.End; ++k) {
      if (taken[k].Begin > range.Begin) left.push_back({range.Begin, taken[k].Begin});
      range.Begin = std::max(range.Begin, taken[k].End);
    }
    if (range.Begin < range.End) left.push_back(range);
  }
  return left;
}

TRange ExtentOf(const TStringToPlace& string) { return {string.Position, string.Position + string.Extent}; }

// Whether each string's extent shares a byte with another's, or lies inside one.
std::vector<bool> Overlapping(const std::vector<TStringToPlace>& strings) {
  std::vector<size_t> order(strings.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto byPosition = [&](size_t a, size_t b) { return strings[a].Position < strings[b].Position; };
  if (!std::is_sorted(order.begin(), order.end(), byPosition)) std::sort(order.begin(), order.end(), byPosition);
  std::vector<bool> overlapping(strings.size(), false);
  // The end of the string just before is not enough: with [0, 20), [2, 4) and [10, 12), the third
  // lies inside the first. Looking ahead, the next string is enough, as none after it begins
  // earlier.
  int64_t reach = INT64_MIN;  // the furthest end of the strings before
  for (size_t k = 0; k < order.size(); ++k) {
    const TRange extent = ExtentOf(strings[order[k]]);
    if (reach > extent.Begin) overlapping[order[k]] = true;
    if (k + 1 < order.size() && strings[order[k + 1]].Position < extent.End) overlapping[order[k]] = true;
    reach = std::max(reach, extent.End);
  }
  return overlapping;
}

// Where the string may begin: where every pointer of it can lead, as its
// table's map has it (a value that fits the pointer's bytes, inside its bank).
TRange ReachOf(const TStringToPlace& string, const std::vector<TPointerOf>& pointers,
               const std::vector<TPointerTable>& tables) {
  TRange reach{0, MostDataSize};
  for (uint32_t k = 0; k < string.Pointers.Count; ++k) {
    const TPointerOf& of = pointers[string.Pointers.First + k];
    const TPointerTable& table = tables[of.Table];
    const TRange mapped = MapReach(table.Map, SpotOf(table, of.Pointer.Place));
    reach.Begin = std::max(reach.Begin, mapped.Begin);
    reach.End = std::min(reach.End, mapped.End);
  }
  // Pointers whose reaches do not meet, as [0, 100) and [200, 300), leave an empty range, here
  // [200, 200), not one of negative length.
  if (reach.End < reach.Begin) reach.End = reach.Begin;
  return reach;
}

// The free bytes of ranges in order and apart that lie inside a range, and
// the largest piece of them there, each in logarithmic time.
class TFreeWithin {
 public:
  // Keeps a reference to the ranges, which must outlive it unchanged, as the sums and maxima are
  // taken only here.
  explicit TFreeWithin(const std::vector<TRange>& ranges) : ranges_(ranges), before_(ranges.size() + 1, 0) {
    for (size_t i = 0; i < ranges.size(); ++i) before_[i + 1] = before_[i] + Length(ranges[i]);
    longest_.push_back({});
    for (const TRange& range : ranges) longest_[0].push_back(Length(range));
    // Each level joins two runs of the one below: five ranges give levels of 5, 4 and 2 entries.
    // `half` refers into longest_, so the push that may move it comes after its last use.
    for (size_t width = 1; 2 * width <= ranges.size(); width *= 2) {
      const std::vector<int64_t>& half = longest_.back();
      std::vector<int64_t> level(ranges.size() - 2 * width + 1);
      for (size_t i = 0; i < level.size(); ++i) level[i] = std::max(half[i], half[i + width]);
      longest_.push_back(std::move(level));
    }
  }

  // Free bytes, and the largest piece.
  std::pair<int64_t, int64_t> In(TRange within) const {
    // The ranges that end after `within` begins, up to those that begin before it ends.
    const size_t first = static_cast<size_t>(
        std::partition_point(ranges_.begin(), ranges_.end(), [&](const TRange& r) { return r.End <= within.Begin; }) -
        ranges_.begin());
    const size_t last = static_cast<size_t>(
        std::partition_point(ranges_.begin(), ranges_.end(), [&](const TRange& r) { return r.Begin < within.End; }) -
        ranges_.begin());
    if (first >= last) return {0, 0};
    // Only the first and last range can stick out of `within`; those between count whole. For [0,
    // 10), [20, 25), [30, 50) within [5, 40), the head is 5, the tail 10 and the middle 5: 20
    // bytes, the largest piece 10.
    const int64_t head = Length(Cut(ranges_[first], within)), tail = Length(Cut(ranges_[last - 1], within));
    if (first + 1 == last) return {head, head};
    int64_t largest = std::max(head, tail);
    if (first + 2 < last) largest = std::max(largest, Longest(first + 1, last - 1));
    return {before_[last - 1] - before_[first + 1] + head + tail, largest};
  }

 private:
  static int64_t Length(const TRange& r) { return r.End - r.Begin; }
  static TRange Cut(const TRange& r, const TRange& within) {
    return {std::max(r.Begin, within.Begin), std::min(r.End, within.End)};
  }
  // Of ranges [from, to), to > from.
  int64_t Longest(size_t from, size_t to) const {
    // Two runs of the longest level that fits cover the ranges, one from each end. They may
    // overlap, which does not change a maximum: five ranges from 3 on take the runs of four at 3
    // and at 4.
    size_t level = 0;
    while ((size_t(2) << level) <= to - from) ++level;
    return std::max(longest_[level][from], longest_[level][to - (size_t(1) << level)]);
  }

  const std::vector<TRange>& ranges_;
  std::vector<int64_t> before_;                 // bytes of the ranges before each
  std::vector<std::vector<int64_t>> longest_;   // of each run of 2^level ranges
};

}  // namespace

bool Written(TOutcome outcome) { return outcome == TOutcome::InPlace || outcome == TOutcome::Moved; }

TPlan PlanInsert(const std::vector<TStringToPlace>& strings, const std::vector<TPointerOf>& pointers,
                 const std::vector<TPointerTable>& tables, const TSpace& space, int64_t dataSize) {
  TPlan plan;
  plan.Places.resize(strings.size());
  std::vector<TRange> vacated;

  // Strings without pointers stay.
  const std::vector<bool> overlapping = Overlapping(strings);
  for (size_t i = 0; i < strings.size(); ++i) {
    const TStringToPlace& string = strings[i];
    if (!string.Changed || string.Pointers.Count) continue;
    TPlace& place = plan.Places[i];
    const int64_t size = static_cast<int64_t>(string.NewBytes.size());
    if (size > string.Extent) {
      place.Outcome = TOutcome::DoesNotFit;
      place.Why = "needs " + Bytes(size) + ", and its place has " + std::to_string(string.Extent);
    } else if (overlapping[i]) {
      place.Outcome = TOutcome::SharesBytes;
      place.Why = "its place holds bytes of another string of the job, which writing it would change";
    } else {
      place.Outcome = TOutcome::InPlace;
      place.Position = string.Position;
      // The tail that the shorter bytes leave: 9 bytes written at 100 into an extent of 12 vacate
      // [109, 112).
      vacated.push_back({string.Position + size, string.Position + string.Extent});
    }
  }

  // Strings with pointers are packed into the space and the extents of the
  // changed ones, each within the reach of its pointers.
  std::vector<TRange> tableRanges;
  for (const TPointerTable& table : tables) tableRanges.push_back(TableBytes(table));
  std::vector<size_t> moving;
  std::vector<TRange> free = space.Ranges, reserved = tableRanges;
  free.reserve(free.size() + strings.size());
  reserved.reserve(reserved.size() + strings.size());
  // Reserved ranges are taken from the free ones below, so a byte that a moving string shares with
  // one that stays is not given away. A string without pointers reserves its whole extent, even
  // the tail it vacates. moving, packed and the positions that Pack returns share one index, k.
  for (size_t i = 0; i < strings.size(); ++i) {
    const bool packed = strings[i].Changed && strings[i].Pointers.Count;
    if (packed) moving.push_back(i);
    (packed ? free : reserved).push_back(ExtentOf(strings[i]));
  }
  std::vector<TNewString> packed;
  packed.reserve(moving.size());
  for (size_t i : moving)
    packed.push_back({strings[i].Position, strings[i].Extent, static_cast<int64_t>(strings[i].NewBytes.size()),
                      ReachOf(strings[i], pointers, tables)});
  const TPacking packing = Pack(Without(Merged(std::move(free)), Merged(std::move(reserved))), space.Grow, dataSize, packed);
  plan.Left = packing.Left;
  plan.DataSize = std::max(dataSize, packing.DataSize);

  // Empty where the file may grow already or there is no option to name.
  const std::string grow = space.Grow || space.Option.empty() ? "" : "; " + space.Option + " end lets the file grow";
  const std::string left = Bytes(FreeBytes(plan.Left)) + " of free space are left, the largest range " +
                           Bytes(LargestRange(plan.Left)) + grow;
  const TFreeWithin within(plan.Left);
  for (size_t k = 0; k < moving.size(); ++k) {
    const size_t i = moving[k];
    TPlace& place = plan.Places[i];
    place.Position = packing.Positions[k];
    if (place.Position != NotPlaced) {
      // A string packed back to its old position counts as InPlace, so ApplyPlan leaves its
      // pointers alone.
      place.Outcome = place.Position == strings[i].Position ? TOutcome::InPlace : TOutcome::Moved;
      continue;
    }
    place.Outcome = TOutcome::FitsNowhere;
    const TRange& reach = packed[k].Reach;
    place.Why = "needs " + Bytes(packed[k].Size);
    // Told only where it keeps the string from free space.
    if (reach.Begin <= 0 && reach.End >= (space.Grow ? MostDataSize : dataSize)) {
      place.Why += ", and " + left;
      continue;
    }
    const auto [bytes, largest] = within.In(reach);
    // Growth is suggested only where the pointers can lead past the end of the planned data.
    place.Why += "; it reaches " + RangeOption(reach) + "; " + std::to_string(bytes) + " free " +
                 (bytes == 1 ? "byte" : "bytes") + " there, the largest range " + Bytes(largest) +
                 (reach.End > plan.DataSize ? grow : "");
  }

  // Vacated bytes are the old places of written strings with pointers, less what is kept and what
  // new strings cover: old [100, 120) with a new string in [100, 112) vacates [112, 120). A string
  // without pointers written in place is in neither list: its tail is already in vacated, and
  // Overlapping found no string sharing its bytes.
  std::vector<TRange> kept = tableRanges, oldPlaces, newPlaces;
  kept.reserve(kept.size() + strings.size());
  for (size_t i = 0; i < strings.size(); ++i) {
    const TPlace& place = plan.Places[i];
    const bool movable = strings[i].Pointers.Count > 0;
    if (movable && Written(place.Outcome)) {
      oldPlaces.push_back(ExtentOf(strings[i]));
      newPlaces.push_back({place.Position, place.Position + static_cast<int64_t>(strings[i].NewBytes.size())});
    } else if (movable || place.Outcome != TOutcome::InPlace) {
      kept.push_back(ExtentOf(strings[i]));
    }
  }
  for (const TRange& range : Without(Without(Merged(std::move(oldPlaces)), Merged(std::move(kept))), Merged(std::move(newPlaces))))
    vacated.push_back(range);
  plan.Vacated = Merged(vacated);
  return plan;
}

std::string ApplyPlan(std::string data, const std::vector<TStringToPlace>& strings,
                      const std::vector<TPointerOf>& pointers, const std::vector<TPointerTable>& tables,
                      const TPlan& plan, std::optional<uint8_t> fill) {
  std::string out = std::move(data);
  const char padding = static_cast<char>(fill ? *fill : 0);
  // Grown before any string is written, as replace throws for a position past the end.
  if (plan.DataSize > static_cast<int64_t>(out.size())) out.resize(static_cast<size_t>(plan.DataSize), padding);
  if (fill)
    for (const TRange& range : plan.Vacated)
      std::fill(out.begin() + range.Begin, out.begin() + range.End, padding);
  for (size_t i = 0; i < strings.size(); ++i) {
    const TPlace& place = plan.Places[i];
    if (!Written(place.Outcome)) continue;
    // Replaces as many bytes as it writes, so nothing after the string shifts.
    out.replace(static_cast<size_t>(place.Position), strings[i].NewBytes.size(), strings[i].NewBytes);
    if (place.Outcome != TOutcome::Moved) continue;
    for (uint32_t k = 0; k < strings[i].Pointers.Count; ++k) {
      const TPointerOf& of = pointers[strings[i].Pointers.First + k];
      const TPointerTable& table = tables[of.Table];
      // The plan placed it within the pointer's reach, where a value maps to it.
      uint32_t value = 0;
      MapToValue(table.Map, SpotOf(table, of.Pointer.Place), place.Position, LoadPointer(table, out.data(), of.Pointer.Place),
                 &value);
      StorePointer(table, out.data(), of.Pointer.Place, value);
    }
  }
  return out;
}
