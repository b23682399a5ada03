#pragma once
#include <string>
#include <vector>

#include "../../tool/translation/Packing.h"

// A pointer that leads to strings[String]: wherever the string is placed, its
// value there, the position less Base, must fit in Size bytes.
struct TJudgedPointer {
  size_t String = 0;
  int Size = 4;
  int64_t Base = 0;
};

// What any packing must give, judged apart from how Pack works: each string
// placed inside the free space and where each of its pointers holds its
// value, or reported; no two sharing a byte; none on the old bytes of a
// string reported, which stay; the space left over exactly what no string
// took but such old bytes; a reported string that no range left holds
// within its reach; and a string that fits its old place (when no two old places share
// a byte) kept there. The first broken promise, or "" when none is.
// Portable, for the unit tests and the fuzz target alike.
std::string PackingProblem(const std::vector<TRange>& space, bool grow, int64_t dataSize,
                           const std::vector<TNewString>& strings, const TPacking& packing,
                           const std::vector<TJudgedPointer>& pointers = {});
