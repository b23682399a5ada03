#include "Pointers.h"

#include <algorithm>
#include <cstdio>

int64_t TableEnd(const TPointerTable& table) { return table.Start + (table.Count - 1) * table.Step + table.Size; }

uint32_t LoadValue(const char* at, int size, bool bigEndian) {
  uint32_t value = 0;
  for (int k = 0; k < size; ++k) {
    uint8_t byte = static_cast<uint8_t>(at[bigEndian ? k : size - 1 - k]);
    value = value << 8 | byte;
  }
  return value;
}

void StoreValue(char* at, int size, bool bigEndian, uint32_t value) {
  for (int k = 0; k < size; ++k) {
    at[bigEndian ? size - 1 - k : k] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

TPointersRead ReadPointers(const TPointerTable& table, std::string_view data) {
  TPointersRead read;
  const int64_t size = static_cast<int64_t>(data.size());
  // As many as fit in the data: a table of hundreds of thousands grows no more.
  if (table.Step > 0 && table.Start >= 0 && table.Start < size)
    read.Pointers.reserve(static_cast<size_t>(std::min<int64_t>(table.Count, (size - table.Start) / table.Step + 1)));
  for (int64_t index = 0; index < table.Count; ++index) {
    TPointer pointer;
    pointer.Index = index;
    pointer.Place = table.Start + index * table.Step;
    if (pointer.Place < 0) continue;
    if (pointer.Place + table.Size > size) break;
    pointer.Value = LoadValue(data.data() + pointer.Place, table.Size, table.BigEndian);
    pointer.Target = pointer.Value + table.Base;
    (pointer.Target >= 0 && pointer.Target < size ? read.Pointers : read.Outside).push_back(pointer);
  }
  return read;
}

bool WritePointer(const TPointerTable& table, const TPointer& pointer, int64_t position, std::string& data,
                  std::string* error) {
  const int64_t value = position - table.Base;
  const int64_t limit = int64_t(1) << (8 * table.Size);
  if (value < 0 || value >= limit) {
    char text[160];
    std::snprintf(text, sizeof text, "pointer %lld at 0x%llx: the string's new position 0x%llx needs the value %s0x%llx, which does not fit in %d byte%s",
                  static_cast<long long>(pointer.Index), static_cast<long long>(pointer.Place),
                  static_cast<long long>(position), value < 0 ? "-" : "",
                  static_cast<unsigned long long>(value < 0 ? -value : value), table.Size, table.Size > 1 ? "s" : "");
    *error = text;
    return false;
  }
  StoreValue(&data[static_cast<size_t>(pointer.Place)], table.Size, table.BigEndian, static_cast<uint32_t>(value));
  return true;
}

std::vector<TPointedString> PointedStrings(const std::vector<TPointer>& pointers) {
  std::vector<size_t> order(pointers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pointers[a].Target < pointers[b].Target; });
  std::vector<TPointedString> strings;
  for (size_t i : order) {
    if (strings.empty() || strings.back().Position != pointers[i].Target) strings.push_back({pointers[i].Target, {}});
    strings.back().Pointers.push_back(i);
  }
  return strings;
}
