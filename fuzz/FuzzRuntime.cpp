// A stand-in for the host's allocator over malloc, with the same register
// convention, that knows every live block; and a stop that aborts, so the
// fuzzer sees runtime errors 203 and 204 as crashes.
#include "FuzzRuntime.h"

#include "../runtime/Processor.h"

#include <stdio.h>
#include <stdlib.h>

#include <memory_resource>
#include <unordered_map>

#include "../runtime/Memory.h"
#include "../runtime/RuntimeError.h"

namespace {

using TLiveBlocks = std::pmr::unordered_map<const void*, uint32_t>;

// Built on first use and never destroyed, so no exit handler can trip over it.
// Its entries come from a pool that keeps what they give back: an entry per
// block straight from malloc cost more than the code under test.
TLiveBlocks& LiveBlocks() {
  static auto* blocks = new TLiveBlocks(new std::pmr::unsynchronized_pool_resource);
  return *blocks;
}

TAllocatorCounts Counts;

[[noreturn]] void UnknownBlock(const char* operation, const void* block) {
  fprintf(stderr, "%s of a block the allocator never handed out: %p\n", operation, block);
  abort();
}

void* BORLAND_REGISTER StandinGetMem(int32_t size) {
  if (size <= 0) return nullptr;
  void* block = malloc(static_cast<size_t>(size));
  if (!block) return nullptr;
  LiveBlocks()[block] = static_cast<uint32_t>(size);
  ++Counts.Gets;
  ++Counts.Live;
  return block;
}

int32_t BORLAND_REGISTER StandinFreeMem(void* block) {
  auto found = LiveBlocks().find(block);
  if (found == LiveBlocks().end()) UnknownBlock("free", block);
  LiveBlocks().erase(found);
  free(block);
  ++Counts.Frees;
  --Counts.Live;
  return 0;
}

void* BORLAND_REGISTER StandinReallocMem(void* block, int32_t size) {
  auto found = LiveBlocks().find(block);
  if (found == LiveBlocks().end()) UnknownBlock("resize", block);
  if (size <= 0) return nullptr;
  void* moved = realloc(block, static_cast<size_t>(size));
  if (!moved) return nullptr;
  LiveBlocks().erase(found);
  LiveBlocks()[moved] = static_cast<uint32_t>(size);
  ++Counts.Reallocs;
  return moved;
}

}  // namespace

TAllocatorCounts AllocatorCounts() { return Counts; }

bool IsLiveBlock(const void* block, uint32_t* size) {
  auto found = LiveBlocks().find(block);
  if (found == LiveBlocks().end()) return false;
  if (size) *size = found->second;
  return true;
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
