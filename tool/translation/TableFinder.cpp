#include "TableFinder.h"

#include <algorithm>
#include <map>

namespace {

const int MostStep = 16;

// Values of a run lie this near each other. Two-byte values are near by
// chance every eighth time, so theirs are kept nearer.
int64_t NearValues(int size) { return size == 2 ? 4096 : 65536; }

// A string farther from a table's strings than eight times the way from one
// to the next, and at least this, is none of them.
const int64_t FarFromStrings = 64;

const int64_t MostRepeats = 2;

// Values that lead outside the data may stand inside a table in a row up to
// this many; one more ends it.
const int MostOutsideInARow = 2;

// Of a run's lowest values, this many must lead to strings that fit beside
// each other before a base is followed, and this many bases are followed.
const int64_t CheckedValues = 32;
// A run this short is searched in pieces of ShortPiece values, every second
// value; a longer one in pieces of CheckedValues at its start, middle and end.
const int64_t ShortRun = 64;
const int64_t ShortPiece = 4;

// Strings shorter than this (a character and its terminator) do not make a
// base: counting numbers before zero bytes would seem to lead to such.
const int32_t ShortestSeed = 3;
const size_t MostBases = 64;

// Over this many bytes of data, runs of two-byte values must rise or fall
// throughout: text and other small numbers give many runs that do not.
const int64_t SmallData = 1 << 20;

// A search over the whole data for a run's base costs a pass over it; after
// passes over this many bytes in all the shorter runs are left.
const int64_t MostBytesSearched = int64_t(1) << 31;

inline uint32_t Load(const unsigned char* at, int size, bool big) {
  switch (size * 2 + big) {
    case 4: return at[0] | at[1] << 8;
    case 5: return at[0] << 8 | at[1];
    case 6: return at[0] | at[1] << 8 | at[2] << 16;
    case 7: return at[0] << 16 | at[1] << 8 | at[2];
    case 8: return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24;
    default: return uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
  }
}

using TLayout = TValueLayout;
using TRun = TValueRun;

// The pointers that are filler: every second, third or fourth of a table
// holding one value throughout, as bytes between the real pointers read as
// pointers do.
std::vector<bool> Filler(const std::vector<int64_t>& targets) {
  std::vector<bool> filler(targets.size(), false);
  for (size_t every = 2; every <= 4; ++every) {
    if (targets.size() < 2 * every) break;
    for (size_t phase = 0; phase < every; ++phase) {
      bool same = true;
      for (size_t i = phase + every; i < targets.size() && same; i += every) same = targets[i] == targets[phase];
      if (!same) continue;
      for (size_t i = phase; i < targets.size(); i += every) filler[i] = true;
    }
  }
  // A table all of one value is no table either.
  return filler;
}

class TFollower {
 public:
  TFollower(const std::string& data, const TStringExtents& extents, const TLayout& layout, int64_t base,
            const TAddressMap& map = {})
      : Bytes(reinterpret_cast<const unsigned char*>(data.data())),
        Size(static_cast<int64_t>(data.size())),
        Extents(extents),
        Layout(layout),
        Base(base),
        Map(map) {}

  // A value outside its map's window leads outside the data.
  int64_t Target(int64_t place) const {
    const uint32_t value = Load(Bytes + place, Layout.Size, Layout.BigEndian);
    int64_t position = 0;
    return MapToPosition(Map, {place, TableStart, Layout.Size, Base}, value, &position) ? position : -1;
  }

  // A table-bank table lies in the bank of its seed, which gives its values' bank.
  bool InTableBank(int64_t place) const {
    if (Map.Kind != TMapKind::TableBank) return true;
    return place >= Map.Header && (place - Map.Header) / Map.BankSize == (TableStart - Map.Header) / Map.BankSize;
  }

  // Whether the string at `target` is one of the table's, or fits among them.
  bool Fits(int64_t target, TTableEnd* why) const {
    if (target < 0 || target >= Size) return *why = TTableEnd::Outside, false;
    if (Extents[target] == 0) return *why = TTableEnd::NoString, false;
    if (target >= First && target < Last + Layout.Size) return *why = TTableEnd::AmongTable, false;
    if (Reached.empty() || Reached.count(target)) return true;
    const int64_t lowest = Reached.begin()->first, highest = std::prev(Reached.end())->first;
    const int64_t far = std::max<int64_t>(FarFromStrings, 8 * (highest - lowest) / static_cast<int64_t>(Reached.size()));
    if (target < lowest - far || target > highest + far) return *why = TTableEnd::Far, false;
    auto after = Reached.lower_bound(target);
    if (after != Reached.end() && target + ExtentOf(Extents[target]) > after->first)
      return *why = TTableEnd::Overlaps, false;
    if (after != Reached.begin() && std::prev(after)->first + std::prev(after)->second > target)
      return *why = TTableEnd::Overlaps, false;
    return true;
  }

  // The table through `seed`, whose value must lead to a string.
  TFoundTable Follow(int64_t seed) {
    First = Last = TableStart = seed;
    TFoundTable found;
    TTableEnd why;
    const int64_t start = Target(seed);
    if (!Fits(start, &why)) return found;
    Reached[start] = ExtentOf(Extents[start]);
    for (int direction : {1, -1}) {
      int pending = 0, repeats = 0;
      // Past values that lead outside, the table goes on only where two
      // pointers in a row lead to its strings.
      int64_t sure = seed, since = 2;
      int64_t before = start, stretch = seed;
      TTableEnd end = TTableEnd::DataEnds;
      for (int64_t place = seed + direction * Layout.Step;; place += direction * Layout.Step) {
        if (place < 0 || place + Layout.Size > Size || !InTableBank(place)) {
          end = pending ? TTableEnd::Outside : TTableEnd::DataEnds;
          break;
        }
        const int64_t target = Target(place);
        // Pointers beside each other may share a string; a longer run of one
        // value (zero bytes) is none of a table, and the table ends before
        // it, unless it starts at the seed.
        if (target == before && !pending) {
          if (++repeats > MostRepeats) {
            (direction > 0 ? Last : First) = stretch == seed ? seed : stretch - direction * Layout.Step;
            end = TTableEnd::Repeats;
            break;
          }
        } else {
          repeats = 0;
          stretch = place;
        }
        before = target;
        if (Fits(target, &why)) {
          Reached.emplace(target, ExtentOf(Extents[target]));
          (direction > 0 ? Last : First) = place;
          since = pending ? 1 : since + 1;
          if (since >= 2) sure = place;
          pending = 0;
        } else if (why == TTableEnd::Outside && pending < MostOutsideInARow) {
          ++pending;
        } else {
          end = pending ? TTableEnd::Outside : why;
          break;
        }
      }
      int64_t& edge = direction > 0 ? Last : First;
      if (since < 2 && (direction > 0 ? sure < edge : sure > edge)) {
        edge = sure;
        end = TTableEnd::Outside;
      }
      (direction > 0 ? found.After : found.Before) = end;
    }

    // Only now the table's bytes are known: a pointer that leads among them
    // leads to no string of the table.
    auto among = [&](int64_t place) {
      const int64_t target = Target(place);
      return target >= First && target < Last + Layout.Size;
    };
    while (First < Last && among(First)) First += Layout.Step, found.Before = TTableEnd::AmongTable;
    while (Last > First && among(Last)) Last -= Layout.Step, found.After = TTableEnd::AmongTable;

    TPointerTable& table = found.Table;
    table.Start = First;
    table.Count = (Last - First) / Layout.Step + 1;
    table.Size = Layout.Size;
    table.BigEndian = Layout.BigEndian;
    table.Step = Layout.Step;
    table.Base = Base;
    table.Map = Map;
    std::vector<int64_t> targets;
    for (int64_t place = First; place <= Last; place += Layout.Step) targets.push_back(Target(place));
    const std::vector<bool> filler = Filler(targets);
    bool rises = true, falls = true;
    int64_t before = -1;
    std::vector<int64_t> strings;
    for (size_t i = 0; i < targets.size(); ++i) {
      const int64_t target = targets[i];
      if (target < 0 || target >= Size) {
        ++found.Outside;
        continue;
      }
      if (filler[i] || (target >= First && target < Last + Layout.Size)) continue;
      ++found.Lands;
      strings.push_back(target);
      if (before >= 0) {
        rises = rises && target >= before;
        falls = falls && target <= before;
      }
      before = target;
    }
    std::sort(strings.begin(), strings.end());
    strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
    found.Strings = static_cast<int64_t>(strings.size());
    found.Spread = strings.empty() ? 0 : strings.back() - strings.front();
    for (int64_t string : strings) {
      found.Exact += !(Extents[string] & InexactString);
      found.Tails += string > 0 && Extents[string - 1] != 0 && Extents[string - 1] == Extents[string] + 1;
    }
    found.Order = found.Strings < 2 ? 0 : rises ? 1 : falls ? -1 : 0;
    return found;
  }

 private:
  const unsigned char* Bytes;
  int64_t Size;
  const TStringExtents& Extents;
  TLayout Layout;
  int64_t Base;
  TAddressMap Map;  // Plus: the value and Base
  int64_t First = 0, Last = 0;
  int64_t TableStart = 0;  // the seed's place, for a map of the table's bank
  std::map<int64_t, int32_t> Reached;  // the table's strings and their extents
};

// The runs in a chain of near values from `first` to `last` at one step:
// its values but for the one before `first`, each near the one before it.
template <typename TValue>
void FollowChain(const TLayout& layout, int32_t first, int32_t last, int64_t changes, bool oneWay,
                 const TValue& value, std::vector<TRun>& runs) {
  const int32_t step = static_cast<int32_t>(layout.Step);
  TRun run{layout, first - step, first - step, 0};
  int64_t ups = 0, downs = 0, repeats = 0;
  auto close = [&] {
    if (run.Changes >= changes) runs.push_back(run);
  };
  for (int64_t at = first; at <= last; at += step) {
    const int32_t place = static_cast<int32_t>(at);
    const int64_t delta = int64_t(value(place)) - int64_t(value(place - step));
    if (delta == 0) {
      // Pointers beside each other may share a string; a longer run of one
      // value (zero bytes) is none of a table.
      if (++repeats <= MostRepeats) {
        run.Last = place;
        continue;
      }
      if (repeats == MostRepeats + 1) close();
      run.First = run.Last = place;
      run.Changes = ups = downs = 0;
      continue;
    }
    repeats = 0;
    if (oneWay && (delta > 0 ? downs : ups)) {
      close();
      // A turn starts the next run at the value it turns from.
      run.First = place - step;
      run.Changes = ups = downs = 0;
    }
    ++run.Changes;
    ++(delta > 0 ? ups : downs);
    run.Last = place;
  }
  close();
}

// Runs of values near each other at every step and phase of one size and
// order, with at least `changes` changes of value. Such a run lies in as many
// near values in a row along its step, and of any `changes` places in a row
// one has an index a multiple of `changes`: so only those are looked at
// first, and the chains through them followed. Offsets are 32-bit: data
// never holds 2 GiB, and 64-bit arithmetic costs a 32-bit processor dearly.
template <int size, bool big>
void CollectRuns(const std::string& data, int64_t changes, std::vector<TRun>& runs) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (static_cast<int64_t>(data.size()) < size) return;
  const int32_t places = static_cast<int32_t>(data.size()) - size + 1;
  const uint32_t near = static_cast<uint32_t>(NearValues(size));
  const bool oneWay = size == 2 && static_cast<int64_t>(data.size()) > SmallData;
  const int32_t chain = static_cast<int32_t>(std::max<int64_t>(1, changes));
  auto value = [bytes](int32_t place) { return Load(bytes + place, size, big); };
  for (int32_t step = size; step <= MostStep; ++step) {
    auto isNear = [&](int32_t place) {
      return static_cast<uint32_t>(value(place) - value(place - step) + near) <= 2 * near;
    };
    // Per phase, where the last chain followed ends.
    int32_t followed[MostStep] = {};
    const TLayout layout{size, big, step};
    // Sums of places are 64-bit: a place plus a step may pass INT32_MAX.
    for (int64_t block = step; block < places; block += chain * step) {
      const int32_t blockEnd = static_cast<int32_t>(std::min<int64_t>(places, block + step));
      for (int32_t place = static_cast<int32_t>(block), phase = 0; place < blockEnd;
           ++place, phase = phase + 1 == step ? 0 : phase + 1) {
        if (place <= followed[phase] || !isNear(place)) continue;
        int32_t first = place, last = place;
        while (first - step >= step && isNear(first - step)) first -= step;
        while (int64_t{last} + step < places && isNear(last + step)) last += step;
        followed[phase] = last;
        if ((last - first) / step + 1 < chain) continue;
        FollowChain(layout, first, last, changes, oneWay, value, runs);
      }
    }
  }
}

void CollectRuns(const std::string& data, int size, bool big, int64_t changes, std::vector<TRun>& runs) {
  switch (size * 2 + big) {
    case 4: return CollectRuns<2, false>(data, changes, runs);
    case 5: return CollectRuns<2, true>(data, changes, runs);
    case 6: return CollectRuns<3, false>(data, changes, runs);
    case 7: return CollectRuns<3, true>(data, changes, runs);
    case 8: return CollectRuns<4, false>(data, changes, runs);
    default: return CollectRuns<4, true>(data, changes, runs);
  }
}

// The bases, lowest first and at most MostBases, under which the sorted
// distinct `values` lead to strings, each no longer than the way to the
// next. The closest values are tried first: they rule out most bases.
std::vector<int64_t> SeekBases(const TStringExtents& extents, const std::vector<int64_t>& values, int64_t size) {
  struct TCheck {
    int32_t Offset;   // from the lowest value
    int32_t Longest;  // the longest string that fits there
  };
  std::vector<TCheck> checks;
  for (size_t j = 0; j < values.size(); ++j)
    checks.push_back({static_cast<int32_t>(values[j] - values[0]),
                      static_cast<int32_t>(j + 1 < values.size() ? std::min<int64_t>(values[j + 1] - values[j], LongestExtent)
                                                                 : LongestExtent)});
  std::stable_sort(checks.begin(), checks.end(), [](const TCheck& a, const TCheck& b) { return a.Longest < b.Longest; });
  std::vector<int64_t> bases;
  const int32_t end = static_cast<int32_t>(size - (values.back() - values.front()));
  const uint16_t* at = extents.data();
  for (int32_t q = 0; q < end && bases.size() < MostBases; ++q) {
    size_t j = 0;
    for (; j < checks.size(); ++j) {
      const int32_t extent = ExtentOf(at[q + checks[j].Offset]);
      if (extent < ShortestSeed || extent > checks[j].Longest) break;
    }
    if (j == checks.size()) bases.push_back(q - values[0]);
  }
  return bases;
}

// The sizes of value a map of the search reads: a window's values fit in
// them, a 24-bit address needs three bytes or four.
bool MapTakes(const TAddressMap& map, int size) {
  if (map.Kind == TMapKind::TableBank) return map.Window + map.BankSize <= int64_t(1) << (8 * size);
  return size >= 3;
}

bool SharesBytes(const TPointerTable& a, const TPointerTable& b) {
  return a.Start < TableEnd(b) && b.Start < TableEnd(a);
}

// The positions a table's pointers can lead to within the data.
std::pair<int64_t, int64_t> Reach(const TPointerTable& table, int64_t size) {
  const int64_t top = table.Base + (int64_t(1) << (8 * table.Size));
  return {std::max<int64_t>(0, table.Base), std::min(size, top)};
}

bool Better(const TFoundTable& a, const TFoundTable& b, int64_t size) {
  const TPointerTable &x = a.Table, &y = b.Table;
  if (Convincing(a) != Convincing(b)) return Convincing(a);
  // A base a byte or a few off leads into the strings before: a pointer to
  // a tail explains less.
  if (a.Lands - a.Tails != b.Lands - b.Tails) return a.Lands - a.Tails > b.Lands - b.Tails;
  if (a.Lands != b.Lands) return a.Lands > b.Lands;
  if (a.Strings != b.Strings) return a.Strings > b.Strings;
  if (a.Exact != b.Exact) return a.Exact > b.Exact;
  if (a.Outside != b.Outside) return a.Outside < b.Outside;
  // A base a byte or a few off leads into the strings before.
  if (a.Tails != b.Tails) return a.Tails < b.Tails;
  if (x.Size != y.Size) {
    // The bytes a larger pointer reads beside the smaller one's are filler,
    // unless the data needs them to be reached.
    const TPointerTable& small = x.Size < y.Size ? x : y;
    const TPointerTable& large = x.Size < y.Size ? y : x;
    const auto smallReach = Reach(small, size), largeReach = Reach(large, size);
    const bool smallWins = smallReach.first <= largeReach.first && smallReach.second >= largeReach.second;
    return (x.Size < y.Size) == smallWins;
  }
  // Most tables lead to their strings in order, and their strings lie
  // together.
  if ((a.Order != 0) != (b.Order != 0)) return a.Order != 0;
  if (a.Spread != b.Spread) return a.Spread < b.Spread;
  // Values below 256 read alike in either order, a byte apart: the more
  // common order is the guess.
  if (x.BigEndian != y.BigEndian) return !x.BigEndian;
  if (x.Start != y.Start) return x.Start < y.Start;
  if (x.Step != y.Step) return x.Step < y.Step;
  return x.Base < y.Base;
}

}  // namespace

const char* TableEndText(TTableEnd end) {
  switch (end) {
    case TTableEnd::DataEnds: return "the data ends";
    case TTableEnd::Outside: return "the next value leads outside the data";
    case TTableEnd::NoString: return "the next value leads to no string";
    case TTableEnd::Overlaps: return "the next value leads into a string of the table";
    case TTableEnd::Far: return "the next value leads far from the table's strings";
    case TTableEnd::AmongTable: return "the next value leads into the table";
    case TTableEnd::Repeats: return "the values beyond repeat one value";
  }
  return "";
}

bool Convincing(const TFoundTable& found) {
  return found.Lands * 4 >= found.Table.Count * 3 && found.Exact * 4 >= found.Strings * 3;
}

TValueRuns FindValueRuns(const std::string& data, const TTableSearch& search) {
  const int64_t size = static_cast<int64_t>(data.size());
  const int64_t fewest = std::max<int64_t>(1, search.FewestStrings);
  // A run of six strings is the shortest searched for its base, at most.
  // In small data, runs of four values: one that leads outside may part a
  // table into such runs.
  const int64_t changes = size > SmallData ? std::min<int64_t>(std::max<int64_t>(fewest, 4), 6) - 1 : 3;
  TValueRuns runs;
  for (int pointerSize : {4, 3, 2})
    for (bool big : {false, true}) CollectRuns(data, pointerSize, big, changes, runs.Runs);
  // The longest first, and the larger pointers first: a shorter reading of a
  // table's bytes then takes its base from the table.
  std::sort(runs.Runs.begin(), runs.Runs.end(), [](const TRun& a, const TRun& b) {
    if (a.Changes != b.Changes) return a.Changes > b.Changes;
    if (a.Layout.Size != b.Layout.Size) return a.Layout.Size > b.Layout.Size;
    if (a.First != b.First) return a.First < b.First;
    if (a.Layout.Step != b.Layout.Step) return a.Layout.Step < b.Layout.Step;
    return a.Layout.BigEndian < b.Layout.BigEndian;
  });
  return runs;
}

TTablesFound FindTables(const std::string& data, const TStringExtents& extents, const TTableSearch& search) {
  return FindTables(data, extents, FindValueRuns(data, search), search);
}

TTablesFound FindTables(const std::string& data, const TStringExtents& extents, const TValueRuns& valueRuns,
                        const TTableSearch& search) {
  const int64_t size = static_cast<int64_t>(data.size());
  const int64_t fewest = std::max<int64_t>(1, search.FewestStrings);
  const std::vector<TRun>& runs = valueRuns.Runs;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
  TTablesFound result;
  std::vector<TFoundTable> found;
  int64_t passes = 0;
  const int64_t mostPasses = size > SmallData ? std::max<int64_t>(8, MostBytesSearched / size) : INT64_MAX;
  std::vector<int64_t> values;
  for (const TRun& run : runs) {
    const TLayout& layout = run.Layout;
    TPointerTable span;
    span.Start = run.First;
    span.Count = (run.Last - run.First) / layout.Step + 1;
    span.Size = layout.Size;
    span.Step = layout.Step;
    // A run inside a table of its own size is a part of that table, or
    // another step through its bytes; not where the table's step is longer,
    // as a sparse reading found first may lie across a dense table.
    bool within = false;
    for (const TFoundTable& table : found)
      within = within || (table.Table.Size == layout.Size && layout.Step % table.Table.Step == 0 &&
                          table.Table.Start <= span.Start && TableEnd(span) <= TableEnd(table.Table));
    if (within) continue;

    // The base is sought for a few pieces of the run: bytes before a table
    // may read as values near its own.
    const int64_t count = span.Count;
    const int64_t pieceCount = std::min<int64_t>(count <= ShortRun ? ShortPiece : CheckedValues, count);
    std::vector<int64_t> pieces = {0, (count - pieceCount) / 2, count - pieceCount};
    if (count <= ShortRun)
      for (int64_t piece = 2; piece < count - pieceCount; piece += 2) pieces.push_back(piece);
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    TFoundTable best;
    for (int64_t piece : pieces) {
      values.clear();
      int64_t seed = -1, lowest = 0;
      for (int64_t i = piece; i < piece + pieceCount; ++i) {
        const int64_t place = run.First + i * layout.Step;
        values.push_back(Load(bytes + place, layout.Size, layout.BigEndian));
        if (seed < 0 || values.back() < lowest) seed = place, lowest = values.back();
      }
      std::sort(values.begin(), values.end());
      values.erase(std::unique(values.begin(), values.end()), values.end());
      const int64_t spread = values.back() - lowest;
      if (!search.Maps.empty()) {
        if (values.size() < 3) continue;
        for (const TAddressMap& map : search.Maps) {
          if (!MapTakes(map, layout.Size)) continue;
          TFoundTable table = TFollower(data, extents, layout, 0, map).Follow(seed);
          if (table.Lands > 0 && (best.Lands == 0 || Better(table, best, size))) best = table;
        }
        if (best.Lands >= count) break;
        continue;
      }
      if (values.size() < 3 || spread >= size) continue;
      std::vector<int64_t> bases;
      // Another reading of a table found: its pointers' bytes hold the seed's.
      for (const TFoundTable& table : found) {
        const TPointerTable& t = table.Table;
        if (t.Size == layout.Size || !SharesBytes(t, span) || seed < t.Start) continue;
        const int64_t floor = t.Start + (seed - t.Start) / t.Step * t.Step;
        for (int64_t place : {floor, floor + t.Step}) {
          const bool holds = place <= seed && seed + layout.Size <= place + t.Size;
          const bool isHeld = seed <= place && place + t.Size <= seed + layout.Size;
          if (place + t.Size > size || place >= TableEnd(t) || !(holds || isHeld)) continue;
          bases.push_back(Load(bytes + place, t.Size, t.BigEndian) + t.Base - lowest);
        }
      }
      // No string of a seed's length fits between values closer than that.
      bool roomy = true;
      for (size_t j = 1; j < values.size(); ++j) roomy = roomy && values[j] - values[j - 1] >= ShortestSeed;
      if (bases.empty() && roomy) {
        if (passes >= mostPasses) {
          ++result.RunsLeft;
          break;
        }
        ++passes;
        bases = SeekBases(extents, values, size);
      }
      for (int64_t base : bases) {
        TFoundTable table = TFollower(data, extents, layout, base).Follow(seed);
        if (table.Lands > 0 && (best.Lands == 0 || Better(table, best, size))) best = table;
      }
      // A piece that gives the whole run needs no other.
      if (best.Lands >= count) break;
    }
    if (best.Strings >= fewest) found.push_back(best);
  }

  auto better = [size](const TFoundTable& a, const TFoundTable& b) { return Better(a, b, size); };
  std::sort(found.begin(), found.end(), better);
  // Kept tables by start, none sharing a byte: a table that shares bytes
  // with a kept one shares them with its neighbours by start.
  std::map<int64_t, size_t> byStart;
  for (const TFoundTable& table : found) {
    auto after = byStart.lower_bound(table.Table.Start);
    if (after != byStart.end() && SharesBytes(table.Table, result.Tables[after->second].Table)) continue;
    if (after != byStart.begin() && SharesBytes(table.Table, result.Tables[std::prev(after)->second].Table)) continue;
    byStart[table.Table.Start] = result.Tables.size();
    result.Tables.push_back(table);
  }
  return result;
}
