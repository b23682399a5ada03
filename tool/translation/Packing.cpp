#include "Packing.h"

#include <algorithm>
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

// The free ranges in order, none touching another, in a treap by Begin that
// knows the longest range of each subtree: the lowest place of a length
// within a reach, and adding and taking a range, each in logarithmic time.
class TFreeSpace {
 public:
  explicit TFreeSpace(const std::vector<TRange>& merged) {
    nodes_.reserve(merged.size() * 2 + 16);
    for (const TRange& range : merged) Insert(range);
  }

  // `range` shares no byte with the free space; it joins the ranges it touches.
  void Add(TRange range) {
    if (range.Begin >= range.End) return;
    const int before = Last(range.Begin);
    if (before >= 0 && nodes_[before].End == range.Begin) {
      range.Begin = nodes_[before].Begin;
      Erase(range.Begin);
    }
    const int after = Last(range.End);
    if (after >= 0 && nodes_[after].Begin == range.End) {
      range.End = nodes_[after].End;
      Erase(nodes_[after].Begin);
    }
    Insert(range);
  }

  // `range` lies inside one free range.
  void Take(TRange range) {
    if (range.Begin >= range.End) return;
    const int in = Last(range.Begin);
    const TRange whole{nodes_[in].Begin, nodes_[in].End};
    Erase(whole.Begin);
    if (whole.Begin < range.Begin) Insert({whole.Begin, range.Begin});
    if (range.End < whole.End) Insert({range.End, whole.End});
  }

  bool Holds(TRange range) const {
    const int in = Last(range.Begin);
    return in >= 0 && range.End <= nodes_[in].End;
  }

  // The lowest position of `reach` where `length` bytes are free, or NotPlaced.
  int64_t FirstFit(int64_t length, TRange reach) const {
    if (reach.Begin >= reach.End) return NotPlaced;
    const int in = Last(reach.Begin);
    if (in >= 0 && reach.Begin + length <= nodes_[in].End) return reach.Begin;
    const int next = FirstAfter(root_, reach.Begin, length);
    return next >= 0 && nodes_[next].Begin < reach.End ? nodes_[next].Begin : NotPlaced;
  }

  std::vector<TRange> Ranges() const {
    std::vector<TRange> ranges;
    std::vector<int> path;
    for (int node = root_; node >= 0 || !path.empty();) {
      for (; node >= 0; node = nodes_[node].Left) path.push_back(node);
      node = path.back();
      path.pop_back();
      ranges.push_back({nodes_[node].Begin, nodes_[node].End});
      node = nodes_[node].Right;
    }
    return ranges;
  }

 private:
  struct TNode {
    int64_t Begin, End, Longest;
    uint32_t Priority;
    int Left, Right;
  };

  int64_t Longest(int node) const { return node < 0 ? 0 : nodes_[node].Longest; }
  void Update(int node) {
    TNode& n = nodes_[node];
    n.Longest = std::max({n.End - n.Begin, Longest(n.Left), Longest(n.Right)});
  }

  // The range with the greatest Begin at or before `at`, or -1.
  int Last(int64_t at) const {
    int found = -1;
    for (int node = root_; node >= 0;) {
      if (nodes_[node].Begin <= at) found = node, node = nodes_[node].Right;
      else node = nodes_[node].Left;
    }
    return found;
  }

  // The first range of the subtree that begins after `at` and holds `length` bytes, or -1.
  int FirstAfter(int node, int64_t at, int64_t length) const {
    if (node < 0 || nodes_[node].Longest < length) return -1;
    const TNode& n = nodes_[node];
    if (n.Begin <= at) return FirstAfter(n.Right, at, length);
    const int left = FirstAfter(n.Left, at, length);
    if (left >= 0) return left;
    if (n.End - n.Begin >= length) return node;
    return FirstAfter(n.Right, at, length);
  }

  // Into those that begin before `at`, and the rest.
  void Split(int node, int64_t at, int& before, int& rest) {
    if (node < 0) {
      before = rest = -1;
      return;
    }
    if (nodes_[node].Begin < at) {
      Split(nodes_[node].Right, at, nodes_[node].Right, rest);
      before = node;
    } else {
      Split(nodes_[node].Left, at, before, nodes_[node].Left);
      rest = node;
    }
    Update(node);
  }

  int Join(int low, int high) {
    if (low < 0) return high;
    if (high < 0) return low;
    if (nodes_[low].Priority > nodes_[high].Priority) {
      nodes_[low].Right = Join(nodes_[low].Right, high);
      Update(low);
      return low;
    }
    nodes_[high].Left = Join(low, nodes_[high].Left);
    Update(high);
    return high;
  }

  void Insert(TRange range) {
    int node;
    if (!unused_.empty()) {
      node = unused_.back();
      unused_.pop_back();
    } else {
      node = static_cast<int>(nodes_.size());
      nodes_.emplace_back();
    }
    // A fixed sequence: the same input gives the same tree.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    nodes_[node] = {range.Begin, range.End, range.End - range.Begin, seed_, -1, -1};
    int before, rest;
    Split(root_, range.Begin, before, rest);
    root_ = Join(Join(before, node), rest);
  }

  void Erase(int64_t begin) {
    int before, rest, one, after;
    Split(root_, begin, before, rest);
    Split(rest, begin + 1, one, after);
    if (one >= 0) unused_.push_back(one);
    root_ = Join(before, after);
  }

  std::vector<TNode> nodes_;
  std::vector<int> unused_;
  int root_ = -1;
  uint32_t seed_ = 2463534242u;
};

bool Within(int64_t at, const TRange& range) { return range.Begin <= at && at < range.End; }

// The bytes of each string's old extent that are free space: those in no
// other string's extent, which it frees when it is placed, and those that it
// shares with others, free once all of them are placed. As runs of lists.
struct TOwnPlaces {
  std::vector<TRange> Pieces;         // its own
  std::vector<uint32_t> First;        // per string, and one past the last
  std::vector<TRange> Others;         // the free space in no string's extent
  std::vector<TRange> Shared;         // in two or more
  std::vector<uint32_t> Holders;      // of each Shared
  std::vector<uint32_t> SharedOf;     // indexes into Shared, string by string
  std::vector<uint32_t> FirstShared;  // per string, and one past the last
};

TOwnPlaces OwnPlaces(const std::vector<TRange>& free, const std::vector<TNewString>& strings) {
  // Every extent's ends: between two of them the same strings cover all bytes.
  std::vector<std::pair<int64_t, size_t>> edges;  // position, string * 2 + (1 begin, 0 end)
  for (size_t i = 0; i < strings.size(); ++i)
    if (strings[i].OldExtent > 0) {
      edges.push_back({strings[i].Old, i * 2 + 1});
      edges.push_back({strings[i].Old + strings[i].OldExtent, i * 2});
    }
  std::sort(edges.begin(), edges.end());
  std::vector<std::vector<TRange>> own(strings.size());
  std::vector<std::vector<uint32_t>> shared(strings.size());
  TOwnPlaces places;
  std::vector<size_t> covering;
  size_t f = 0;
  auto stretch = [&](int64_t begin, int64_t end) {
    if (begin >= end) return;
    while (f < free.size() && free[f].End <= begin) ++f;
    for (size_t k = f; k < free.size() && free[k].Begin < end; ++k) {
      const TRange piece{std::max(begin, free[k].Begin), std::min(end, free[k].End)};
      if (covering.size() > 1) {
        for (size_t i : covering) shared[i].push_back(static_cast<uint32_t>(places.Shared.size()));
        places.Shared.push_back(piece);
        places.Holders.push_back(static_cast<uint32_t>(covering.size()));
        continue;
      }
      std::vector<TRange>& into = covering.empty() ? places.Others : own[covering[0]];
      if (!into.empty() && into.back().End == piece.Begin) into.back().End = piece.End;
      else into.push_back(piece);
    }
  };
  int64_t from = INT64_MIN;
  for (const auto& [at, edge] : edges) {
    stretch(from, at);
    from = at;
    const size_t i = edge / 2;
    if (edge % 2) covering.push_back(i);
    else covering.erase(std::find(covering.begin(), covering.end(), i));
  }
  stretch(from, INT64_MAX);
  places.First.push_back(0);
  places.FirstShared.push_back(0);
  for (size_t i = 0; i < strings.size(); ++i) {
    places.Pieces.insert(places.Pieces.end(), own[i].begin(), own[i].end());
    places.First.push_back(static_cast<uint32_t>(places.Pieces.size()));
    places.SharedOf.insert(places.SharedOf.end(), shared[i].begin(), shared[i].end());
    places.FirstShared.push_back(static_cast<uint32_t>(places.SharedOf.size()));
  }
  return places;
}

// Largest first, then by old position, then as given.
std::vector<size_t> LargestFirst(const std::vector<TNewString>& strings, const std::vector<size_t>& moving) {
  std::vector<std::tuple<int64_t, int64_t, size_t>> keys(moving.size());
  for (size_t k = 0; k < moving.size(); ++k) keys[k] = {-strings[moving[k]].Size, strings[moving[k]].Old, moving[k]};
  std::sort(keys.begin(), keys.end());
  std::vector<size_t> order(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) order[k] = std::get<2>(keys[k]);
  return order;
}

// One packing into *positions and *left. With `own` null, every old place is
// free from the start, and the first string that fits nowhere ends it: false.
// Else an old place is free only once its string is placed.
bool Attempt(const std::vector<TRange>& free, const std::vector<TNewString>& strings, const std::vector<size_t>& byOld,
             const TOwnPlaces* own, std::vector<int64_t>* positions, std::vector<TRange>* left) {
  TFreeSpace space(own ? own->Others : free);
  // Of each shared piece, the strings not placed yet: the last of them may
  // take it as its own.
  std::vector<uint32_t> holders = own ? own->Holders : std::vector<uint32_t>();
  auto shared = [&](size_t i, auto&& each) {
    for (uint32_t k = own->FirstShared[i]; k < own->FirstShared[i + 1]; ++k) each(own->SharedOf[k]);
  };
  auto release = [&](size_t i, TRange except) {
    if (!own) return;
    for (uint32_t k = own->First[i]; k < own->First[i + 1]; ++k) {
      const TRange& piece = own->Pieces[k];
      space.Add({piece.Begin, std::min(piece.End, std::max(piece.Begin, except.Begin))});
      space.Add({std::max(piece.Begin, std::min(piece.End, except.End)), piece.End});
    }
    shared(i, [&](uint32_t k) { if (holders[k] == 1) space.Add(own->Shared[k]); });
  };
  auto withdraw = [&](size_t i) {
    for (uint32_t k = own->First[i]; k < own->First[i + 1]; ++k) space.Take(own->Pieces[k]);
    shared(i, [&](uint32_t k) { if (holders[k] == 1) space.Take(own->Shared[k]); });
  };
  // After release: a piece that it held last is free already.
  auto placed = [&](size_t i) {
    if (own) shared(i, [&](uint32_t k) { --holders[k]; });
  };
  std::vector<size_t> moving;
  for (size_t i : byOld) {
    const TNewString& string = strings[i];
    if (string.Size <= 0) {
      (*positions)[i] = string.Old;
      release(i, {});
      placed(i);
      continue;
    }
    const TRange place{string.Old, string.Old + string.Size};
    bool kept = string.Size <= string.OldExtent && Within(string.Old, string.Reach);
    if (kept && own) {
      const auto first = own->Pieces.begin() + own->First[i], last = own->Pieces.begin() + own->First[i + 1];
      kept = std::any_of(first, last,
                         [&](const TRange& piece) { return piece.Begin <= place.Begin && place.End <= piece.End; });
    } else if (kept) {
      kept = space.Holds(place);
    }
    if (!kept) {
      moving.push_back(i);
      continue;
    }
    (*positions)[i] = string.Old;
    if (own) release(i, place), placed(i);
    else space.Take(place);
  }

  // With old places free only once placed, a string in order of position
  // finds the places of those before it free, beside its own.
  std::vector<size_t> waiting = own ? moving : LargestFirst(strings, moving), failed;
  for (bool placedOne = true; placedOne && !waiting.empty(); waiting.swap(failed)) {
    placedOne = false;
    failed.clear();
    for (size_t i : waiting) {
      const TNewString& string = strings[i];
      release(i, {});
      const int64_t at = space.FirstFit(string.Size, string.Reach);
      if (at == NotPlaced) {
        if (!own) return false;
        withdraw(i);
        failed.push_back(i);
        continue;
      }
      space.Take({at, at + string.Size});
      (*positions)[i] = at;
      placed(i);
      placedOne = true;
    }
  }
  *left = space.Ranges();
  return true;
}

}  // namespace

TPacking Pack(const std::vector<TRange>& space, bool grow, int64_t dataSize, const std::vector<TNewString>& strings) {
  TPacking packing;
  const std::vector<TRange> free = Merged(space, grow, dataSize);
  // Sorted by key and then index: as a stable sort by the key alone orders them.
  std::vector<std::pair<int64_t, size_t>> keys(strings.size());
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = {strings[i].Old, i};
  std::sort(keys.begin(), keys.end());
  std::vector<size_t> byOld(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) byOld[k] = keys[k].second;

  std::vector<TRange> ranges;
  packing.Positions.assign(strings.size(), NotPlaced);
  if (!Attempt(free, strings, byOld, nullptr, &packing.Positions, &ranges)) {
    const TOwnPlaces own = OwnPlaces(free, strings);
    packing.Positions.assign(strings.size(), NotPlaced);
    Attempt(free, strings, byOld, &own, &packing.Positions, &ranges);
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
