#pragma once
#include <string>
#include <vector>

#include "../../tool/translation/Packing.h"

// What any packing must give, judged apart from how Pack works: each string
// placed inside the free space or reported, no two sharing a byte, the space
// left over exactly what no string took, a reported string larger than any
// range left, and a string that fits its old place (when no two old places
// share a byte) kept there. The first broken promise, or "" when none is.
// Portable, for the unit tests and the fuzz target alike.
std::string PackingProblem(const std::vector<TRange>& space, bool grow, int64_t dataSize,
                           const std::vector<TNewString>& strings, const TPacking& packing);
