#include "TableFinder.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// Strings shorter than this (an empty one, a lone terminator) seed no run:
// runs of zero bytes read as such strings, and counting numbers would seem to
// lead to them.
const int32_t ShortestSeed = 3;

// Lengths that this many runs of strings share say too little of where a
// table's strings start.
const size_t MostSeedsOfLengths = 64;

// How many strings a new string may lie past those reached, where the table
// leaves some out.
const int MostHops = 4;

struct TLayout {
  int Size;
  bool BigEndian;
  int Step;
};

std::vector<TLayout> Layouts() {
  std::vector<TLayout> layouts;
  for (int size = 2; size <= 4; ++size) {
    std::vector<int> steps = {size, 2 * size, 4 * size, 8, 12, 16};
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    for (bool big : {false, true}) {
      for (int step : steps)
        if (step >= size && step <= 16) layouts.push_back({size, big, step});
    }
  }
  return layouts;
}

// Whether walking from `from` over strings laid end to end reaches `to` in at
// most `hops` strings.
bool Reaches(const TStringExtents& extents, int64_t from, int64_t to, int hops) {
  while (hops-- > 0 && from < to) {
    if (extents[from] <= 0) return false;
    from += extents[from];
  }
  return from == to;
}

// The bytes from `position` over `hops` strings laid end to end, or 0 where
// the data holds no such strings.
int64_t Over(const TStringExtents& extents, int64_t position, int hops) {
  int64_t at = position;
  while (hops-- > 0) {
    if (at >= static_cast<int64_t>(extents.size()) || extents[at] <= 0) return 0;
    at += extents[at];
  }
  return at - position;
}

// Seeds are strings up to this long: three lengths and a position fit one
// 64-bit entry of the index.
const int64_t LongestSeed = 2047;

uint64_t SeedKey(uint64_t first, uint64_t second, uint64_t third) { return (first << 22 | second << 11 | third) << 31; }

// Each position that three runs of `hops` strings and a fourth string
// follow, keyed by the three lengths above the position, sorted. A string that ends where the one a
// byte before it ends is that one's tail (a message read from its second
// byte), and starts no run: each message would else give as many seeds as it
// has bytes.
std::vector<uint64_t> SeedIndex(const TStringExtents& extents, int hops) {
  std::vector<uint64_t> index;
  const int64_t size = static_cast<int64_t>(extents.size());
  for (int64_t p = 0; p < size; ++p) {
    if (p > 0 && extents[p] > 0 && extents[p - 1] == extents[p] + 1) continue;
    const int64_t first = Over(extents, p, hops);
    if (first < ShortestSeed || first > LongestSeed) continue;
    const int64_t second = Over(extents, p + first, hops);
    if (second < ShortestSeed || second > LongestSeed) continue;
    const int64_t third = Over(extents, p + first + second, hops);
    if (third < 1 || third > LongestSeed || Over(extents, p + first + second + third, 1) == 0) continue;
    index.push_back(SeedKey(first, second, third) | static_cast<uint64_t>(p));
  }
  std::sort(index.begin(), index.end());
  return index;
}

TFoundTable Extend(const std::string& data, const TStringExtents& extents, const TLayout& layout, int64_t seed,
                   int64_t base) {
  const int64_t size = static_cast<int64_t>(data.size()), step = layout.Step;
  auto target = [&](int64_t place) {
    return static_cast<int64_t>(LoadValue(data.data() + place, layout.Size, layout.BigEndian)) + base;
  };
  auto isString = [&](int64_t position) { return position >= 0 && position < size && extents[position] > 0; };
  // The pointers that land, by place, and the strings they lead to.
  std::map<int64_t, int64_t> lands = {{seed, target(seed)}};
  std::set<int64_t> reached = {target(seed)};
  // A new string is one of the run where walking over strings laid end to
  // end reaches it from the string reached before it, or it reaches the
  // first string reached.
  auto joins = [&](int64_t next) {
    if (!isString(next)) return false;
    auto after = reached.lower_bound(next);
    if (after == reached.begin()) return Reaches(extents, next, *after, MostHops);
    return Reaches(extents, *std::prev(after), next, MostHops);
  };
  // A table ends on pointers to two distinct strings near each other: a
  // value past its end that leads to one of its strings by chance is not
  // part of it.
  auto near = [&](int64_t a, int64_t b) {
    return a != b && isString(a) && isString(b) && Reaches(extents, std::min(a, b), std::max(a, b), MostHops);
  };
  int64_t first = seed, last = seed;
  // One pointer that leads elsewhere may stand inside a table; two end it.
  // A pointer may lead to a string that another led to, but a run of equal
  // values (zero bytes) is no table: only what follows it carries it on.
  // Backwards first: a seed is found near a table's start, and later
  // pointers share the strings of earlier ones.
  for (int direction : {-1, 1}) {
    int64_t& end = direction > 0 ? last : first;
    int misses = 0;
    int64_t before = target(seed);
    for (int64_t place = seed + direction * step; place >= 0 && place + layout.Size <= size;
         place += direction * step) {
      const int64_t next = target(place);
      const bool again = next == before;
      before = next;
      if (again) continue;
      if (!reached.count(next) && !joins(next)) {
        if (++misses == 2) break;
        continue;
      }
      lands[place] = next;
      reached.insert(next);
      misses = 0;
      end = place;
    }
    // What the end let in must not lead the other way astray.
    while (end != seed && !near(target(end), target(end - direction * step))) end -= direction * step;
    reached.clear();
    for (auto land = lands.begin(); land != lands.end();) {
      if (land->first < first || land->first > last) {
        land = lands.erase(land);
      } else {
        reached.insert(land->second);
        ++land;
      }
    }
  }

  // Only now the table's bytes are known: a pointer that leads among them
  // lands nowhere.
  auto amongPointers = [&](int64_t position) { return position >= first && position < last + layout.Size; };
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (int direction : {-1, 1}) {
      int64_t& end = direction > 0 ? last : first;
      while (end != seed && (amongPointers(target(end)) || !near(target(end), target(end - direction * step)))) {
        end -= direction * step;
        trimmed = true;
      }
    }
  }

  TFoundTable found;
  found.Table.Start = first;
  found.Table.Count = (last - first) / step + 1;
  found.Table.Size = layout.Size;
  found.Table.BigEndian = layout.BigEndian;
  found.Table.Step = step;
  found.Table.Base = base;
  // Repeated values inside the table land too.
  std::set<int64_t> strings;
  for (int64_t place = first; place <= last; place += step) {
    const int64_t at = target(place);
    if (!reached.count(at) || amongPointers(at)) continue;
    ++found.Lands;
    strings.insert(at);
  }
  found.Strings = static_cast<int64_t>(strings.size());
  return found;
}

bool Better(const TFoundTable& a, const TFoundTable& b) {
  const TPointerTable &x = a.Table, &y = b.Table;
  if (a.Strings != b.Strings) return a.Strings > b.Strings;
  if (x.Count - a.Lands != y.Count - b.Lands) return x.Count - a.Lands < y.Count - b.Lands;
  // Two readings of the same pointers: the high bytes belong to them.
  if (x.Size != y.Size) return x.Size > y.Size;
  if (a.Lands != b.Lands) return a.Lands > b.Lands;
  // Values below 256 read alike in either order, a byte apart: the more
  // common order is the guess.
  if (x.BigEndian != y.BigEndian) return !x.BigEndian;
  if (x.Start != y.Start) return x.Start < y.Start;
  if (x.Step != y.Step) return x.Step < y.Step;
  return x.Base < y.Base;
}

bool SharesBytes(const TFoundTable& a, const TFoundTable& b) {
  return a.Table.Start < TableEnd(b.Table) && b.Table.Start < TableEnd(a.Table);
}

// The index, and where in it the entries of each pair of short first
// lengths start: most runs of values ask for those, and a search of the
// whole index each time would cost more than all else.
struct TSeeds {
  static const uint64_t Short = 1024;
  std::vector<uint64_t> Index;
  std::vector<uint32_t> ShortBegins;  // for first * Short + second, and one past the last
  // Whether first * (LongestSeed + 1) + second occurs: a small table, which
  // most runs of values need no more than.
  std::vector<bool> Pairs;

  TSeeds(const TStringExtents& extents, int hops)
      : Index(SeedIndex(extents, hops)), ShortBegins(Short * Short + 1), Pairs((LongestSeed + 1) * (LongestSeed + 1)) {
    for (uint64_t entry : Index) Pairs[(entry >> 53) * (LongestSeed + 1) + (entry >> 42 & LongestSeed)] = true;
    size_t at = 0;
    for (uint64_t pair = 0; pair <= Short * Short; ++pair) {
      while (at < Index.size() && Index[at] < SeedKey(pair / Short, pair % Short, 0)) ++at;
      ShortBegins[pair] = static_cast<uint32_t>(at);
    }
  }

  // The positions of strings of these lengths in a row, as index entries;
  // each length at most LongestSeed.
  std::pair<const uint64_t*, const uint64_t*> Of(uint64_t first, uint64_t second, uint64_t third) const {
    if (!Pairs[first * (LongestSeed + 1) + second]) return {nullptr, nullptr};
    const uint64_t *from = Index.data(), *to = Index.data() + Index.size();
    if (first < Short && second < Short) {
      to = Index.data() + ShortBegins[first * Short + second + 1];
      from = Index.data() + ShortBegins[first * Short + second];
    }
    const uint64_t key = SeedKey(first, second, third);
    from = std::lower_bound(from, to, key);
    return {from, std::lower_bound(from, to, key + (uint64_t(1) << 31))};
  }
};

}  // namespace

std::vector<TFoundTable> FindTables(const std::string& data, const TStringExtents& extents) {
  const int64_t size = static_cast<int64_t>(data.size());
  std::vector<TFoundTable> found;
  std::vector<uint32_t> values;
  // Pointers to strings in a row, then to every other string (a table of
  // names beside one of descriptions); one index at a time, for memory.
  // The steps between four pointers that may lead to seed strings.
  auto isLength = [](uint32_t delta, int64_t shortest) {
    return delta - static_cast<uint32_t>(shortest) <= static_cast<uint32_t>(LongestSeed - shortest);
  };
  for (int hops : {1, 2}) {
    const TSeeds seeds(extents, hops);
    TLayout read = {0, false, 0};
    for (const TLayout& layout : Layouts()) {
      // The value at each place, read once for every step of the size and order.
      if (layout.Size != read.Size || layout.BigEndian != read.BigEndian) {
        read = layout;
        values.assign(std::max<int64_t>(0, size - layout.Size + 1), 0);
        for (size_t place = 0; place < values.size(); ++place)
          values[place] = LoadValue(data.data() + place, layout.Size, layout.BigEndian);
      }
      // Where each base and phase has been tried up to: a seed inside a run
      // already followed gives that run again.
      std::unordered_map<int64_t, int64_t> triedTo;
      const int64_t step = layout.Step;
      for (int64_t place = 0; place + 3 * step < static_cast<int64_t>(values.size()); ++place) {
        const uint32_t v0 = values[place], v1 = values[place + step], v2 = values[place + 2 * step],
                       v3 = values[place + 3 * step];
        // Each pointer leads past the one before it, or each before past the
        // one after it, by a seed's length.
        const bool up = isLength(v1 - v0, ShortestSeed) && isLength(v2 - v1, ShortestSeed) && isLength(v3 - v2, 1);
        const bool down =
            !up && isLength(v2 - v3, ShortestSeed) && isLength(v1 - v2, ShortestSeed) && isLength(v0 - v1, 1);
        if (!up && !down) continue;
        // The lengths from the lowest of the four strings up.
        const uint64_t first = up ? v1 - v0 : v2 - v3, second = up ? v2 - v1 : v1 - v2, third = up ? v3 - v2 : v0 - v1;
        const auto [from, to] = seeds.Of(first, second, third);
        if (static_cast<size_t>(to - from) > MostSeedsOfLengths) continue;
        for (const uint64_t* seed = from; seed != to; ++seed) {
          const int64_t lowest = static_cast<int64_t>(*seed & 0x7FFFFFFFu);
          const int64_t highest = lowest + static_cast<int64_t>(first + second + third);
          const int64_t base = lowest - (up ? v0 : v3);
          // Most seeds from arbitrary values have no pointer beside them
          // that leads on from their strings; following each costs more
          // than all else.
          auto leadsOn = [&](int64_t beside) {
            const int64_t at = place + beside * step;
            if (at < 0 || at >= static_cast<int64_t>(values.size())) return false;
            const int64_t next = static_cast<int64_t>(values[at]) + base;
            if (next < 0 || next >= size || extents[next] <= 0) return false;
            return next > highest ? Reaches(extents, highest, next, MostHops)
                                  : Reaches(extents, next, lowest, MostHops);
          };
          if (!leadsOn(4) && !leadsOn(5) && !leadsOn(-1) && !leadsOn(-2)) continue;
          // Bases are within 33 bits and phases below 16: one key holds both.
          const int64_t tried = base * 16 + place % step;
          auto done = triedTo.find(tried);
          if (done != triedTo.end() && done->second > place) continue;
          TFoundTable table = Extend(data, extents, layout, place, base);
          if (table.Strings < FewestStrings || table.Lands * 4 < table.Table.Count * 3) continue;
          triedTo[tried] = TableEnd(table.Table);
          found.push_back(table);
        }
      }
    }
  }
  std::sort(found.begin(), found.end(), Better);
  // Kept tables by start, none sharing a byte: a table that shares bytes
  // with a kept one shares them with its neighbours by start.
  std::vector<TFoundTable> kept;
  std::map<int64_t, size_t> byStart;
  for (const TFoundTable& table : found) {
    auto after = byStart.lower_bound(table.Table.Start);
    if (after != byStart.end() && SharesBytes(table, kept[after->second])) continue;
    if (after != byStart.begin() && SharesBytes(table, kept[std::prev(after)->second])) continue;
    byStart[table.Table.Start] = kept.size();
    kept.push_back(table);
  }
  return kept;
}
