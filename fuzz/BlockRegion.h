#pragma once
#include <stdint.h>

// Blocks laid one after another in one region, each behind a gap as wide as
// ASan's own redzone for its size. All of the region but the live blocks stays
// poisoned, so ASan reports any access outside a block or to a freed one, as
// it does for malloc's blocks; a freed block's place is not handed out again
// until none is live, when the region starts over. A block costs a fraction
// of a malloc, whose bookkeeping cost several times the code under test.
//
// Ownership: the region holds its memory for the life of the process.
struct TBlockRegion {
  uint8_t* Base;
  uint32_t Bytes;
  uint32_t Used;    // bytes taken since the region last started over
  uint32_t Live;    // blocks handed out and not given back
  uint32_t* Sizes;  // per 8-byte granule: the size of the live block that starts there, or 0
};

TBlockRegion MakeBlockRegion(uint32_t bytes);

// A block of `size` (> 0) bytes, its first 4096 bytes 0xBE as ASan's malloc
// leaves them. Aborts when the region is full: no run here keeps anything
// near its size, so something asked for far too much.
void* RegionTake(TBlockRegion& region, uint32_t size);

// The size of the live block that begins at `block`, or 0 for any other address.
uint32_t RegionLiveSize(const TBlockRegion& region, const void* block);

// Gives back the live block at `block`; false, with nothing done, for any other address.
bool RegionGive(TBlockRegion& region, void* block);
