#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Pointers.h"

// Where the data holds pointers to given positions. Portable: no Windows.

// A place whose bytes, as a pointer of the searched size and order, through
// the searched map, give one of the positions.
struct TPointerPlace {
  int64_t Place = 0;
  uint32_t Value = 0;
  int64_t Target = 0;
};

// Every place, at any byte, in place order. `table` gives Size, BigEndian,
// Base and Map; each place is read as a table of its own, which a map of the
// table's bank or start takes as the table.
std::vector<TPointerPlace> FindPointersTo(const std::string& data, const std::vector<int64_t>& positions,
                                          const TPointerTable& table);
