#include "PointerSearch.h"

#include <algorithm>

std::vector<TPointerPlace> FindPointersTo(const std::string& data, const std::vector<int64_t>& positions,
                                          const TPointerTable& table) {
  // The values that lead to the positions; the others cannot.
  std::vector<uint32_t> values;
  for (int64_t position : positions) {
    const int64_t value = position - table.Base;
    const int64_t most = table.Size == 4 ? 0xFFFFFFFFll : (int64_t(1) << (8 * table.Size)) - 1;
    if (value >= 0 && value <= most) values.push_back(static_cast<uint32_t>(value));
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::vector<TPointerPlace> places;
  if (values.empty()) return places;
  for (int64_t place = 0; place + table.Size <= static_cast<int64_t>(data.size()); ++place) {
    const uint32_t value = LoadValue(data.data() + place, table.Size, table.BigEndian);
    if (std::binary_search(values.begin(), values.end(), value))
      places.push_back({place, value, static_cast<int64_t>(value) + table.Base});
  }
  return places;
}
