// A stand-in for the host's allocator, with the same register convention,
// that knows every live block, and room for the host's constants, both laid
// out in block regions; and a stop that aborts, so the fuzzer sees runtime
// errors 203 and 204 as crashes.
#include "FuzzRuntime.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../runtime/Memory.h"
#include "../runtime/Processor.h"
#include "../runtime/RuntimeError.h"
#include "BlockRegion.h"

namespace {

// Made on first use and never freed, so no exit handler can trip over them;
// far larger than what any run keeps.
TBlockRegion& AllocatorRegion() {
  static TBlockRegion region = MakeBlockRegion(32u << 20);
  return region;
}

TBlockRegion& ConstantRegion() {
  static TBlockRegion region = MakeBlockRegion(8u << 20);
  return region;
}

TAllocatorCounts Counts;

[[noreturn]] void UnknownBlock(const char* operation, const void* block) {
  fprintf(stderr, "%s of a block the allocator never handed out: %p\n", operation, block);
  abort();
}

void* BORLAND_REGISTER StandinGetMem(int32_t size) {
  if (size <= 0) return nullptr;
  void* block = RegionTake(AllocatorRegion(), static_cast<uint32_t>(size));
  ++Counts.Gets;
  ++Counts.Live;
  return block;
}

int32_t BORLAND_REGISTER StandinFreeMem(void* block) {
  if (!RegionGive(AllocatorRegion(), block)) UnknownBlock("free", block);
  ++Counts.Frees;
  --Counts.Live;
  return 0;
}

void* BORLAND_REGISTER StandinReallocMem(void* block, int32_t size) {
  const uint32_t old = RegionLiveSize(AllocatorRegion(), block);
  if (!old) UnknownBlock("resize", block);
  if (size <= 0) return nullptr;
  void* moved = RegionTake(AllocatorRegion(), static_cast<uint32_t>(size));
  memcpy(moved, block, old < static_cast<uint32_t>(size) ? old : static_cast<uint32_t>(size));
  RegionGive(AllocatorRegion(), block);
  ++Counts.Reallocs;
  return moved;
}

}  // namespace

TAllocatorCounts AllocatorCounts() { return Counts; }

bool IsLiveBlock(const void* block, uint32_t* size) {
  const uint32_t live = RegionLiveSize(AllocatorRegion(), block);
  if (live && size) *size = live;
  return live != 0;
}

void* ConstantBlock(uint32_t size) { return RegionTake(ConstantRegion(), size); }

void FreeConstantBlock(void* block) {
  if (!RegionGive(ConstantRegion(), block)) {
    fprintf(stderr, "free of a constant never laid out: %p\n", block);
    abort();
  }
}

void FuzzFail(const char* what, const char* file, int line) {
  fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
  fflush(stderr);
  abort();
}

[[noreturn]] void RuntimeErrorStop(uint32_t error, uintptr_t address) {
  char text[RuntimeErrorTextSize];
  FormatRuntimeError(text, error, address);
  fprintf(stderr, "%s\n", text);
  fflush(stderr);
  abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Allocator = {StandinGetMem, StandinFreeMem, StandinReallocMem};
  ProcessorHasSse2 = DetectSse2();  // as the plug-ins choose at load
  return 0;
}
