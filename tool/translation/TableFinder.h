#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Pointers.h"

// Finds pointer tables from what a plug-in reads. Portable: no Windows.
//
// A table is a run of evenly spaced values that, with one base added, lead to
// strings laid end to end: each pointer to a string a few strings before or
// after those the pointers before it reached, or to one of those. A run is
// seeded where four pointers in a row lead to four strings in a row (or to
// every other string), in either order; the base is what makes them do so.
// A table starts and ends on pointers to two distinct strings near each other.
// Pointers of 2 to 4 bytes, in either order, up to 16 bytes apart: any run of
// small bytes would pass for a table of one-byte pointers.

// What the plug-in reads at each position of the data: the extent of a string
// there whose stored bytes stand in the data as they are, or 0 for none.
using TStringExtents = std::vector<int32_t>;

struct TFoundTable {
  TPointerTable Table;
  int64_t Lands = 0;    // pointers that lead to strings of the run; the others lead elsewhere
  int64_t Strings = 0;  // distinct strings they lead to
};

// A table leads to at least this many strings, and three in four of its
// pointers land. Arbitrary values lead to four strings in a row now and then.
const int64_t FewestStrings = 6;

// The candidates, best first: most strings, then fewest pointers that do not
// land, then the largest pointers, then the most that land, then little
// endian (small values read alike in either order), then by start. A
// candidate that reads bytes of a better one (two-byte pointers in the low
// half of four-byte ones, a table read from its second byte) is another
// reading of that table: only the better one is given.
std::vector<TFoundTable> FindTables(const std::string& data, const TStringExtents& extents);
