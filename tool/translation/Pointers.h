#pragma once
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "AddressMap.h"

// A table of pointers to strings in the data. Portable: no Windows.
struct TPointerTable {
  int64_t Start = 0;       // where the first pointer is
  int64_t Count = 0;       // at least 1
  int Size = 0;            // bytes a pointer: 1 to 4
  bool BigEndian = false;
  int64_t Step = 0;        // from one pointer to the next: Size or more
  int64_t Base = 0;        // a string's position is a pointer's value plus Base, unless
  TAddressMap Map;         // maps it another way
};

// One pointer of a table, as the data holds it.
struct TPointer {
  int64_t Index = 0;   // 0 for the first of the table
  int64_t Place = 0;   // where its bytes are
  uint32_t Value = 0;
  int64_t Target = 0;  // its string's position, as the table's map gives it
  bool InWindow = true;  // false: the map gives no position for Value, and Target is 0
};

struct TPointersRead {
  std::vector<TPointer> Pointers;  // in index order: those that lead into the data
  std::vector<TPointer> Outside;   // in index order: those that lead outside it or outside the window, to be reported and skipped
};

// The end of the table's last pointer.
int64_t TableEnd(const TPointerTable& table);
// The bytes the table takes: its pointers, and their bank bytes where its map has them.
TRange TableBytes(const TPointerTable& table);

// The pointer at `place` of `table`, for its map.
TPointerSpot SpotOf(const TPointerTable& table, int64_t place);

// Inline: the finders read a value at every place of the data.
inline uint32_t LoadValue(const char* at, int size, bool bigEndian) {
  uint32_t value = 0;
  for (int k = 0; k < size; ++k) value = value << 8 | static_cast<uint8_t>(at[bigEndian ? k : size - 1 - k]);
  return value;
}
void StoreValue(char* at, int size, bool bigEndian, uint32_t value);

// A pointer's value at `place` of `data`, with its bank byte where the map has
// one; the bytes must be inside the data.
uint32_t LoadPointer(const TPointerTable& table, const char* data, int64_t place);
void StorePointer(const TPointerTable& table, char* data, int64_t place, uint32_t value);

// The table's pointers in `data`. Pointers whose bytes are not all inside the
// data are not read at all: CheckBlocks refuses such a table before.
TPointersRead ReadPointers(const TPointerTable& table, std::string_view data);

// Rewrites `pointer` of `table` in `data` to lead to `position`: the value
// that the table's map gives for it, in the table's size and order, its bank
// byte too. False, with *error naming the pointer, when the pointer cannot
// reach it; the data is left as it was then.
bool WritePointer(const TPointerTable& table, const TPointer& pointer, int64_t position, std::string& data,
                  std::string* error);

// A string with every pointer that leads to it.
struct TPointedString {
  int64_t Position = 0;
  std::vector<size_t> Pointers;  // indexes into the list given, in its order
};

// The distinct targets of `pointers`, by position.
std::vector<TPointedString> PointedStrings(const std::vector<TPointer>& pointers);
