#include "PointerSearch.h"

#include <algorithm>

std::vector<TPointerPlace> FindPointersTo(const std::string& data, const std::vector<int64_t>& positions,
                                          const TPointerTable& table) {
  std::vector<int64_t> sorted = positions;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<TPointerPlace> places;
  if (sorted.empty()) return places;
  // Each place as a table of one pointer, its bank byte beside it.
  TPointerTable one = table;
  one.Count = 1;
  one.Step = one.Size;
  one.Start = 0;
  const TRange bytes = TableBytes(one);
  const int64_t size = static_cast<int64_t>(data.size());
  // A place in the header is in no bank of its own.
  const int64_t first = std::max(-bytes.Begin, one.Map.Kind == TMapKind::TableBank ? one.Map.Header : 0);
  for (int64_t place = first; place + bytes.End <= size; ++place) {
    one.Start = place;
    const uint32_t value = LoadPointer(one, data.data(), place);
    int64_t target = 0;
    if (MapToPosition(one.Map, SpotOf(one, place), value, &target) &&
        std::binary_search(sorted.begin(), sorted.end(), target))
      places.push_back({place, value, target});
  }
  return places;
}
