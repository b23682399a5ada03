#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Blocks.h"

// Where the strings of a job with pointers go when they change size.
// Portable: no Windows.

// The most bytes a host's data can hold: a file grows no further.
const int64_t MostDataSize = 0x7FFFFFFF;

// One string to place: a string that several pointers reach is one of these.
struct TNewString {
  int64_t Old = 0;        // where it is now
  int64_t OldExtent = 0;  // the bytes it takes there now
  int64_t Size = 0;       // the bytes it takes once rewritten
  // Where it may begin: where every pointer that leads to it can lead.
  TRange Reach{0, MostDataSize};
};

const int64_t NotPlaced = -1;

struct TPacking {
  std::vector<int64_t> Positions;  // per string, in the order given: where it goes, or NotPlaced
  std::vector<TRange> Left;        // the free space no string took, in order, within DataSize
  int64_t DataSize = 0;            // the data's size afterwards: more than before only when it grew
};

// Places every string inside the free space, no two sharing a byte, each at a
// position inside its Reach. The free space is `space` (ranges that may
// overlap or touch; cut at the data's end) and, with `grow`, all from the
// data's end to MostDataSize.
//   1. A string that still fits its old place (its new size at most its old
//      extent, that place free, its old position in its reach) stays there,
//      so its pointers keep.
//   2. The others, largest first (then by old position, then as given), each
//      go to the lowest free position in their reach where they fit whole.
//   3. One that fits nowhere is NotPlaced and keeps its old bytes: no string
//      takes them, and they are not Left. No range Left holds it within its
//      reach.
// When every string finds a place with the old places of all free from the
// start, that is the packing. Else a string's old place is free to the others
// only once it is placed, the others of step 2 go by old position instead, so
// that each finds the places of those before it free beside its own, and
// those that fit nowhere are tried again, in that order, until a round places
// none of them.
// A string of no bytes stays where it is. The same input gives the same result.
TPacking Pack(const std::vector<TRange>& space, bool grow, int64_t dataSize, const std::vector<TNewString>& strings);

// Free space as the caller's option gives it: A..B (A.. for the rest of the
// data), or end to let the file grow. Throws TToolError for a bad form.
struct TSpace {
  std::vector<TRange> Ranges;
  bool Grow = false;
  std::string Option;  // the forms' name in messages, such as "--space"; empty: no hint to grow
};
void AddSpace(TSpace& space, const std::string& form, const std::string& option);

// Throws TToolError for a range of `space` that is not inside the data (its
// `end` form is how to grow it), or that shares a byte with one of `taken`:
// what the job must not overwrite, such as strings outside it and pointer tables.
void CheckSpace(const TSpace& space, int64_t dataSize, const std::vector<TNamedRange>& taken);

int64_t FreeBytes(const std::vector<TRange>& ranges);
int64_t LargestRange(const std::vector<TRange>& ranges);
