// A fast stand-in for the host's shared memory manager, for the benchmark only:
// the three functions under their exact names and register convention, served
// from free lists of size classes, with no accounting at all. Single-threaded,
// like every call a plug-in makes.
#include <stdint.h>
#include <windows.h>

#include "../../runtime/Memory.h"

namespace {

// Every block carries 8 bytes in front that name its class, which keeps the
// caller's blocks 8-byte aligned.
struct TBlockHeader {
  uint32_t SizeClass;
  uint32_t Padding;
};

struct TFreeBlock {
  TFreeBlock* Next;
};

// Classes 0..SmallClasses-1 step by 16 bytes; above them, powers of two.
const uint32_t SmallStep = 16;
const uint32_t SmallClasses = 64;  // up to 1 KiB with the header
const uint32_t LargeClasses = 32;
const uint32_t ChunkBytes = 1u << 20;

TFreeBlock* FreeLists[SmallClasses + LargeClasses];
uint8_t* ChunkNext;
uint8_t* ChunkEnd;

uint32_t ClassOf(uint32_t total) {
  if (total <= SmallStep * SmallClasses) return (total - 1) / SmallStep;
  uint32_t bits = 32 - static_cast<uint32_t>(__builtin_clz(total - 1));
  return SmallClasses + bits;
}

uint32_t ClassBytes(uint32_t sizeClass) {
  if (sizeClass < SmallClasses) return (sizeClass + 1) * SmallStep;
  return 1u << (sizeClass - SmallClasses);
}

// Large blocks come straight from the system and, once freed, wait on their
// class's list: repeated large results then cost no page faults.
TBlockHeader* Carve(uint32_t sizeClass) {
  const uint32_t bytes = ClassBytes(sizeClass);
  if (sizeClass >= SmallClasses)
    return static_cast<TBlockHeader*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (static_cast<uint32_t>(ChunkEnd - ChunkNext) < bytes) {
    ChunkNext = static_cast<uint8_t*>(VirtualAlloc(nullptr, ChunkBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!ChunkNext) return nullptr;
    ChunkEnd = ChunkNext + ChunkBytes;
  }
  auto* block = reinterpret_cast<TBlockHeader*>(ChunkNext);
  ChunkNext += bytes;
  return block;
}

}  // namespace

extern "C" {

BORLAND_REGISTER void* SizeClassGetMem(int32_t size) {
  if (size < 0 || static_cast<uint32_t>(size) > 0x7FFFFFF0u - sizeof(TBlockHeader)) return nullptr;
  const uint32_t sizeClass = ClassOf(static_cast<uint32_t>(size) + sizeof(TBlockHeader));
  TBlockHeader* block;
  if (TFreeBlock* free = FreeLists[sizeClass]) {
    FreeLists[sizeClass] = free->Next;
    block = reinterpret_cast<TBlockHeader*>(free);
  } else {
    block = Carve(sizeClass);
    if (!block) return nullptr;
  }
  block->SizeClass = sizeClass;
  return block + 1;
}

BORLAND_REGISTER int32_t SizeClassFreeMem(void* pointer) {
  if (!pointer) return 0;
  TBlockHeader* block = static_cast<TBlockHeader*>(pointer) - 1;
  auto* free = reinterpret_cast<TFreeBlock*>(block);
  const uint32_t sizeClass = block->SizeClass;
  free->Next = FreeLists[sizeClass];
  FreeLists[sizeClass] = free;
  return 0;
}

BORLAND_REGISTER void* SizeClassReallocMem(void* pointer, int32_t size) {
  if (!pointer) return SizeClassGetMem(size);
  if (size < 0) return nullptr;
  const uint32_t room = ClassBytes((static_cast<TBlockHeader*>(pointer) - 1)->SizeClass) - sizeof(TBlockHeader);
  if (static_cast<uint32_t>(size) <= room) return pointer;
  void* moved = SizeClassGetMem(size);
  if (!moved) return nullptr;
  __builtin_memcpy(moved, pointer, room);
  SizeClassFreeMem(pointer);
  return moved;
}
}
