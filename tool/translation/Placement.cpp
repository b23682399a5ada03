#include "Placement.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Bytes(int64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// In order, none empty, none touching another.
std::vector<TRange> Merged(std::vector<TRange> ranges) {
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const TRange& r) { return r.End <= r.Begin; }),
               ranges.end());
  // A job's strings come in order: no sort for them.
  auto byBegin = [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; };
  if (!std::is_sorted(ranges.begin(), ranges.end(), byBegin)) std::sort(ranges.begin(), ranges.end(), byBegin);
  std::vector<TRange> merged;
  merged.reserve(ranges.size());
  for (const TRange& range : ranges) {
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
  int64_t reach = INT64_MIN;  // the furthest end of the strings before
  for (size_t k = 0; k < order.size(); ++k) {
    const TRange extent = ExtentOf(strings[order[k]]);
    if (reach > extent.Begin) overlapping[order[k]] = true;
    if (k + 1 < order.size() && strings[order[k + 1]].Position < extent.End) overlapping[order[k]] = true;
    reach = std::max(reach, extent.End);
  }
  return overlapping;
}

// The first pointer of the string that cannot hold `position`, as a line; empty when all can.
std::string PointerThatCannotHold(const TStringToPlace& string, const std::vector<TPointerOf>& pointers,
                                  const std::vector<TPointerTable>& tables, const std::vector<std::string>& tableNames,
                                  int64_t position) {
  for (uint32_t k = 0; k < string.Pointers.Count; ++k) {
    const TPointerOf& of = pointers[string.Pointers.First + k];
    const TPointerTable& table = tables[of.Table];
    const int64_t value = position - table.Base;
    if (value >= 0 && value < (int64_t(1) << (8 * table.Size))) continue;
    return "pointer " + std::to_string(of.Pointer.Index) + " at " + HexNumber(of.Pointer.Place) + " of " +
           tableNames[of.Table] + " cannot hold its new position " + HexNumber(position) + " (the value " + HexNumber(value) +
           " does not fit in " + Bytes(table.Size) + ")";
  }
  return "";
}

}  // namespace

bool Written(TOutcome outcome) { return outcome == TOutcome::InPlace || outcome == TOutcome::Moved; }

TPlan PlanInsert(const std::vector<TStringToPlace>& strings, const std::vector<TPointerOf>& pointers,
                 const std::vector<TPointerTable>& tables, const std::vector<std::string>& tableNames,
                 const TSpace& space, int64_t dataSize) {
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
      vacated.push_back({string.Position + size, string.Position + string.Extent});
    }
  }

  // Strings with pointers are packed, again without those that failed, until none fails.
  std::vector<TRange> tableRanges;
  for (const TPointerTable& table : tables) tableRanges.push_back({table.Start, TableEnd(table)});
  std::vector<bool> failed(strings.size(), false);
  TPacking packing;
  std::vector<size_t> moving;
  for (;;) {
    moving.clear();
    std::vector<TRange> free = space.Ranges, reserved = tableRanges;
    free.reserve(free.size() + strings.size());
    reserved.reserve(reserved.size() + strings.size());
    for (size_t i = 0; i < strings.size(); ++i) {
      const bool packed = strings[i].Changed && strings[i].Pointers.Count && !failed[i];
      if (packed) moving.push_back(i);
      (packed ? free : reserved).push_back(ExtentOf(strings[i]));
    }
    std::vector<TNewString> packed;
    for (size_t i : moving)
      packed.push_back({strings[i].Position, strings[i].Extent, static_cast<int64_t>(strings[i].NewBytes.size())});
    packing = Pack(Without(Merged(std::move(free)), Merged(std::move(reserved))), space.Grow, dataSize, packed);
    bool again = false;
    for (size_t k = 0; k < moving.size(); ++k) {
      const size_t i = moving[k];
      TPlace& place = plan.Places[i];
      place.Position = packing.Positions[k];
      if (place.Position == NotPlaced) {
        place.Outcome = TOutcome::FitsNowhere;
      } else if (place.Position != strings[i].Position) {
        place.Why = PointerThatCannotHold(strings[i], pointers, tables, tableNames, place.Position);
        place.Outcome = place.Why.empty() ? TOutcome::Moved : TOutcome::PointerTooSmall;
      } else {
        place.Outcome = TOutcome::InPlace;
      }
      if (!Written(place.Outcome)) failed[i] = again = true;
    }
    if (!again) break;
  }
  plan.Left = packing.Left;
  plan.DataSize = std::max(dataSize, packing.DataSize);

  const std::string left = Bytes(FreeBytes(plan.Left)) + " of free space are left, the largest range " +
                           Bytes(LargestRange(plan.Left)) + (space.Grow || space.Option.empty() ? "" : "; " + space.Option + " end lets the file grow");
  std::vector<TRange> kept = tableRanges, oldPlaces, newPlaces;
  kept.reserve(kept.size() + strings.size());
  for (size_t i = 0; i < strings.size(); ++i) {
    TPlace& place = plan.Places[i];
    if (place.Outcome == TOutcome::FitsNowhere)
      place.Why = "needs " + Bytes(static_cast<int64_t>(strings[i].NewBytes.size())) + ", and " + left;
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
  if (plan.DataSize > static_cast<int64_t>(out.size())) out.resize(static_cast<size_t>(plan.DataSize), padding);
  if (fill)
    for (const TRange& range : plan.Vacated)
      std::fill(out.begin() + range.Begin, out.begin() + range.End, padding);
  for (size_t i = 0; i < strings.size(); ++i) {
    const TPlace& place = plan.Places[i];
    if (!Written(place.Outcome)) continue;
    out.replace(static_cast<size_t>(place.Position), strings[i].NewBytes.size(), strings[i].NewBytes);
    if (place.Outcome != TOutcome::Moved) continue;
    for (uint32_t k = 0; k < strings[i].Pointers.Count; ++k) {
      const TPointerOf& of = pointers[strings[i].Pointers.First + k];
      const TPointerTable& table = tables[of.Table];
      StoreValue(&out[static_cast<size_t>(of.Pointer.Place)], table.Size, table.BigEndian,
                 static_cast<uint32_t>(place.Position - table.Base));
    }
  }
  return out;
}
