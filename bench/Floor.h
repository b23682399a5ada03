#pragma once
#include <stdint.h>

#include "../needs/Needs.h"
#include "../runtime/Memory.h"
#include "Workloads.h"

// What any implementation must pay for a result: the allocator calls it needs
// and one copy of its bytes with a single rep movsb. Each returns the bytes it
// copied, so that nothing can be left out.

// Per string: list, node and string made and freed again.
uint64_t FloorGetStrings(const TAllocator& allocator, const uint8_t* data, const TStringBlock& block);

// The same, with the two export calls a host makes per string, to the
// cheapest exports there can be (remove the arguments, return): what the floor
// leaves out and no implementation can avoid.
uint64_t FloorGetStringsWithCalls(const TAllocator& allocator, const uint8_t* data, const TStringBlock& block);

// The floor's own work made in one export-like function and freed in another:
// what being two exports costs, over the floor, before a plug-in does anything
// of its own.
uint64_t FloorGetStringsInExports(const TAllocator& allocator, const uint8_t* data, const TStringBlock& block);

// Per list: one walk over the nodes for the total, one string of `header`
// plus at most `cap` bytes, each node copied into it, and the string freed.
uint64_t FloorGetData(const TAllocator& allocator, const TListSet& set, uint32_t header, uint32_t cap);
