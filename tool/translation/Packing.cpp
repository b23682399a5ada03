#include "Packing.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "base/ToolError.h"

namespace {

// The free space as ranges in order, none touching another.
std::vector<TRange> Merged(const std::vector<TRange>& space, bool grow, int64_t dataSize) {
  std::vector<TRange> ranges;
  ranges.reserve(space.size() + 1);
  for (const TRange& range : space) {
    TRange cut{std::max<int64_t>(range.Begin, 0), std::min(range.End, dataSize)};
    if (cut.Begin < cut.End) ranges.push_back(cut);
  }
  if (grow && dataSize < MostDataSize) ranges.push_back({dataSize, MostDataSize});
  std::sort(ranges.begin(), ranges.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
  std::vector<TRange> merged;
  merged.reserve(ranges.size());
  for (const TRange& range : ranges) {
    if (!merged.empty() && range.Begin <= merged.back().End) merged.back().End = std::max(merged.back().End, range.End);
    else merged.push_back(range);
  }
  return merged;
}

// Lengths of fixed slots, for the leftmost slot of at least a given length.
class TFirstFit {
 public:
  explicit TFirstFit(const std::vector<TRange>& ranges) {
    while (leaves_ < ranges.size()) leaves_ *= 2;
    longest_.assign(2 * leaves_, 0);
    for (size_t i = 0; i < ranges.size(); ++i) longest_[leaves_ + i] = ranges[i].End - ranges[i].Begin;
    for (size_t node = leaves_ - 1; node >= 1; --node) longest_[node] = std::max(longest_[2 * node], longest_[2 * node + 1]);
  }

  // The slot, or -1.
  int64_t Find(int64_t length) const {
    if (longest_[1] < length) return -1;
    size_t node = 1;
    while (node < leaves_) node = longest_[2 * node] >= length ? 2 * node : 2 * node + 1;
    return static_cast<int64_t>(node - leaves_);
  }

  void Set(size_t slot, int64_t length) {
    size_t node = leaves_ + slot;
    longest_[node] = length;
    for (node /= 2; node >= 1; node /= 2) longest_[node] = std::max(longest_[2 * node], longest_[2 * node + 1]);
  }

 private:
  size_t leaves_ = 1;
  std::vector<int64_t> longest_;
};

}  // namespace

TPacking Pack(const std::vector<TRange>& space, bool grow, int64_t dataSize, const std::vector<TNewString>& strings) {
  TPacking packing;
  packing.Positions.assign(strings.size(), NotPlaced);
  std::map<int64_t, int64_t> free;  // Begin to End
  for (const TRange& range : Merged(space, grow, dataSize)) free[range.Begin] = range.End;

  // Sorted by key and then index: as a stable sort by the key alone orders them.
  std::vector<std::pair<int64_t, size_t>> order(strings.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = {strings[i].Old, i};
  std::sort(order.begin(), order.end());
  std::vector<size_t> moving;
  moving.reserve(strings.size());
  for (const auto& key : order) {
    const size_t i = key.second;
    const TNewString& string = strings[i];
    if (string.Size <= 0) {
      packing.Positions[i] = string.Old;
      continue;
    }
    auto in = free.upper_bound(string.Old);
    bool kept = string.Size <= string.OldExtent && in != free.begin();
    if (kept) {
      --in;
      kept = in->first <= string.Old && string.Old + string.Size <= in->second;
    }
    if (!kept) {
      moving.push_back(i);
      continue;
    }
    packing.Positions[i] = string.Old;
    const int64_t begin = in->first, end = in->second;
    free.erase(in);
    if (begin < string.Old) free[begin] = string.Old;
    if (string.Old + string.Size < end) free[string.Old + string.Size] = end;
  }

  // From here on a string only ever takes the front of a range, so the ranges
  // stay where they are and shrink.
  std::vector<TRange> ranges;
  ranges.reserve(free.size());
  for (const auto& [begin, end] : free) ranges.push_back({begin, end});
  TFirstFit fit(ranges);
  // Largest first, then by old position; `moving` is in the order of `order`.
  std::vector<std::tuple<int64_t, int64_t, size_t>> largest(moving.size());
  for (size_t k = 0; k < moving.size(); ++k) largest[k] = {-strings[moving[k]].Size, strings[moving[k]].Old, k};
  std::sort(largest.begin(), largest.end());
  for (const auto& key : largest) {
    const size_t i = moving[std::get<2>(key)];
    int64_t slot = fit.Find(strings[i].Size);
    if (slot < 0) continue;
    TRange& range = ranges[static_cast<size_t>(slot)];
    packing.Positions[i] = range.Begin;
    range.Begin += strings[i].Size;
    fit.Set(static_cast<size_t>(slot), range.End - range.Begin);
  }

  packing.DataSize = dataSize;
  for (size_t i = 0; i < strings.size(); ++i)
    if (packing.Positions[i] != NotPlaced && strings[i].Size > 0)
      packing.DataSize = std::max(packing.DataSize, packing.Positions[i] + strings[i].Size);
  for (const TRange& range : ranges) {
    TRange left{range.Begin, std::min(range.End, packing.DataSize)};
    if (left.Begin < left.End) packing.Left.push_back(left);
  }
  return packing;
}

void AddSpace(TSpace& space, const std::string& form, const std::string& option) {
  space.Option = option;
  if (form == "end") space.Grow = true;
  else space.Ranges.push_back(ParseRange(form, option));
}

void CheckSpace(const TSpace& space, int64_t dataSize, const std::vector<TNamedRange>& taken) {
  std::vector<TNamedRange> sorted;
  for (const TNamedRange& t : taken)
    if (t.Range.Begin < t.Range.End) sorted.push_back(t);
  std::sort(sorted.begin(), sorted.end(),
            [](const TNamedRange& a, const TNamedRange& b) { return a.Range.Begin < b.Range.Begin; });
  std::vector<size_t> reach(sorted.size());  // of sorted[0..i], the one that ends last
  for (size_t i = 0; i < sorted.size(); ++i)
    reach[i] = i == 0 || sorted[i].Range.End > sorted[reach[i - 1]].Range.End ? i : reach[i - 1];

  const std::string size = " (the data has " + std::to_string(dataSize) + " bytes; " + space.Option + " end grows the file)";
  for (const TRange& given : space.Ranges) {
    const std::string name = space.Option + " " + RangeOption(given);
    if (given.Begin >= dataSize) throw TToolError(name + " starts outside the data" + size);
    if (given.End != ToEnd && given.End > dataSize) throw TToolError(name + " runs past the end of the data" + size);
    const TRange range{given.Begin, std::min(given.End, dataSize)};
    auto after = std::lower_bound(sorted.begin(), sorted.end(), range.Begin,
                                  [](const TNamedRange& t, int64_t begin) { return t.Range.Begin < begin; });
    size_t k = static_cast<size_t>(after - sorted.begin());
    const TNamedRange* hit = nullptr;
    if (k > 0 && sorted[reach[k - 1]].Range.End > range.Begin) hit = &sorted[reach[k - 1]];
    else if (k < sorted.size() && sorted[k].Range.Begin < range.End) hit = &sorted[k];
    if (hit) {
      const TRange shared{std::max(range.Begin, hit->Range.Begin), std::min(range.End, hit->Range.End)};
      throw TToolError(name + " takes " + RangeOption(shared) + " of " + hit->What + ", which the job must not overwrite");
    }
  }
}

int64_t FreeBytes(const std::vector<TRange>& ranges) {
  int64_t bytes = 0;
  for (const TRange& range : ranges) bytes += range.End - range.Begin;
  return bytes;
}

int64_t LargestRange(const std::vector<TRange>& ranges) {
  int64_t largest = 0;
  for (const TRange& range : ranges) largest = std::max(largest, range.End - range.Begin);
  return largest;
}
