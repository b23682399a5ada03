/*
 * Hands out blocks by moving an offset forward through one malloc'd region, with Sizes as the
 * record of which are live. Taking a block notes its size and unpoisons its bytes; giving it back
 * clears the size and poisons them again.
 */
#include "BlockRegion.h"

#include <sanitizer/asan_interface.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

namespace {

const uint32_t Granule = 8;  // of ASan's shadow
const uint32_t FillBytes = 4096;

// ASan's left redzone for a block of `size` bytes: 16 to 2048 bytes.
uint32_t GapBefore(uint32_t size) {
  uint32_t log = 0;
  // Each limit passed doubles the gap: 100 is over 48 and 96 but not 448, so 16 << 2 = 64 bytes.
  for (uint32_t limit : {64u - 16, 128u - 32, 512u - 64, 4096u - 128, (1u << 14) - 256, (1u << 15) - 512,
                         (1u << 16) - 1024})
    log += size > limit;
  return 16u << log;
}

}  // namespace

TBlockRegion MakeBlockRegion(uint32_t bytes) {
  auto* base = static_cast<uint8_t*>(malloc(bytes));
  auto* sizes = static_cast<uint32_t*>(calloc(bytes / Granule, sizeof(uint32_t)));
  if (!base || !sizes) abort();
  ASAN_POISON_MEMORY_REGION(base, bytes);
  return {base, bytes, 0, 0, sizes};
}

void* RegionTake(TBlockRegion& region, uint32_t size) {
  if (region.Live == 0) region.Used = 0;
  // Blocks start on a granule because the shadow can open only a granule's first bytes: with 10
  // used, a 5-byte block goes at 32.
  const uint32_t at = (region.Used + GapBefore(size) + Granule - 1) / Granule * Granule;
  // Subtracting, rather than adding size to at, keeps a huge size from wrapping past the check.
  if (at > region.Bytes || size > region.Bytes - at) {
    fprintf(stderr, "a block region is full: %u bytes asked for, %u taken\n", size, region.Used);
    abort();
  }
  region.Used = at + size;
  ++region.Live;
  region.Sizes[at / Granule] = size;
  uint8_t* block = region.Base + at;
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  memset(block, 0xBE, size < FillBytes ? size : FillBytes);
  return block;
}

uint32_t RegionLiveSize(const TBlockRegion& region, const void* block) {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(region.Base);
  // An address below Base wraps to a huge offset, so one comparison covers both sides.
  if (offset >= region.Bytes || offset % Granule) return 0;
  return region.Sizes[offset / Granule];
}

bool RegionGive(TBlockRegion& region, void* block) {
  const uint32_t size = RegionLiveSize(region, block);
  if (!size) return false;
  region.Sizes[(static_cast<uint8_t*>(block) - region.Base) / Granule] = 0;
  --region.Live;
  ASAN_POISON_MEMORY_REGION(block, size);
  return true;
}
