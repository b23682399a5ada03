#pragma once
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

// A table of pointers to strings in the data. Portable: no Windows.
struct TPointerTable {
  int64_t Start = 0;       // where the first pointer is
  int64_t Count = 0;       // at least 1
  int Size = 0;            // bytes a pointer: 1 to 4
  bool BigEndian = false;
  int64_t Step = 0;        // from one pointer to the next: Size or more
  int64_t Base = 0;        // a string's position is a pointer's value plus Base
};

// One pointer of a table, as the data holds it.
struct TPointer {
  int64_t Index = 0;   // 0 for the first of the table
  int64_t Place = 0;   // where its bytes are
  uint32_t Value = 0;
  int64_t Target = 0;  // Value + Base: its string's position
};

struct TPointersRead {
  std::vector<TPointer> Pointers;  // in index order: those that lead into the data
  std::vector<TPointer> Outside;   // in index order: those that lead outside it, to be reported and skipped
};

// The bytes the table takes: Start .. the end of its last pointer.
int64_t TableEnd(const TPointerTable& table);

uint32_t LoadValue(const char* at, int size, bool bigEndian);
void StoreValue(char* at, int size, bool bigEndian, uint32_t value);

// The table's pointers in `data`. Pointers whose bytes are not all inside the
// data are not read at all: CheckBlocks refuses such a table before.
TPointersRead ReadPointers(const TPointerTable& table, std::string_view data);

// Rewrites `pointer` of `table` in `data` to lead to `position`: position −
// Base, in the table's size and order. False, with *error naming the pointer,
// when that value does not fit; the data is left as it was then.
bool WritePointer(const TPointerTable& table, const TPointer& pointer, int64_t position, std::string& data,
                  std::string* error);

// A string with every pointer that leads to it.
struct TPointedString {
  int64_t Position = 0;
  std::vector<size_t> Pointers;  // indexes into the list given, in its order
};

// The distinct targets of `pointers`, by position.
std::vector<TPointedString> PointedStrings(const std::vector<TPointer>& pointers);
