// tbx's operator new and delete: blocks up to 16 KiB come from size classes,
// each class in 64 KiB pages of its own; larger blocks, and those aligned
// beyond 16 bytes, are the C heap's aligned blocks (its plain ones have 8).
//
// Why: Wine's heap keeps its free blocks above the smallest sizes on lists that
// it searches on every allocation. A job of 200,000 strings of many sizes grew
// those lists until one insert took minutes, and each call costs a lock and a
// search besides. A class's free list gives any of its blocks at once.
//
// A block's class is found from its page, so blocks carry no header. Pages are
// never given back: a job's peak of small blocks stays reserved until tbx ends.
// Thread-safe: the SHA-256 runs in a thread of its own.
#include <malloc.h>
#include <stdint.h>
#include <windows.h>

#include <algorithm>
#include <new>

namespace {

const uint32_t PageBits = 16;
const size_t PageBytes = size_t{1} << PageBits;
const size_t PagesAtOnce = 16;     // reserved and committed together
const size_t LargestSmall = 16384;
const uint32_t FineClasses = 16;   // 16 to 256 bytes, by 16
const uint32_t Classes = FineClasses + 4 * 6;  // then four to each doubling, to 16 KiB

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ <= 16, "every class is a multiple of 16 bytes, from a page's start");
static_assert(sizeof(void*) == 4, "the page table covers a 32-bit address space");

uint32_t ClassOf(size_t size) {
  if (size <= 16 * FineClasses) return size ? static_cast<uint32_t>((size - 1) / 16) : 0;
  const uint32_t doubling = 31 - static_cast<uint32_t>(__builtin_clz(static_cast<uint32_t>(size - 1)));  // >= 8
  const size_t base = size_t{1} << doubling, step = base / 4;
  const uint32_t quarter = static_cast<uint32_t>((size - base + step - 1) / step);  // 1..4
  return FineClasses + (doubling - 8) * 4 + quarter - 1;
}

size_t ClassBytes(uint32_t sizeClass) {
  if (sizeClass < FineClasses) return 16 * (sizeClass + 1);
  const uint32_t doubling = 8 + (sizeClass - FineClasses) / 4, quarter = (sizeClass - FineClasses) % 4 + 1;
  return (size_t{1} << doubling) + quarter * (size_t{1} << (doubling - 2));
}

struct TFreeBlock {
  TFreeBlock* Next;
};

// All of it guarded by Lock(). Held for a few instructions, so a spin: Wine's
// SRW locks wake waiters on every release, which cost more than the blocks.
// All zero before any constructor runs, so blocks made before main are alike.
volatile LONG Locked;
uint8_t PageClass[size_t{1} << (32 - PageBits)];  // class + 1 of each page that is ours, else 0
TFreeBlock* FreeLists[Classes];
uint8_t* ClassNext[Classes];  // the unused rest of each class's newest page
uint8_t* ClassEnd[Classes];
uint8_t* PagesNext;
uint8_t* PagesEnd;

uint8_t* NewPage() {
  if (PagesNext == PagesEnd) {
    // VirtualAlloc's blocks start on 64 KiB, so the pages do too.
    auto* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, PagesAtOnce * PageBytes, MEM_RESERVE | MEM_COMMIT,
                                                     PAGE_READWRITE));
    if (!pages) return nullptr;
    PagesNext = pages;
    PagesEnd = pages + PagesAtOnce * PageBytes;
  }
  uint8_t* page = PagesNext;
  PagesNext += PageBytes;
  return page;
}

void Lock() {
  while (InterlockedExchange(&Locked, 1))
    while (Locked) YieldProcessor();
}

void Unlock() { InterlockedExchange(&Locked, 0); }

void* SmallBlock(uint32_t sizeClass) {
  if (TFreeBlock* free = FreeLists[sizeClass]) {
    FreeLists[sizeClass] = free->Next;
    return free;
  }
  const size_t bytes = ClassBytes(sizeClass);
  if (static_cast<size_t>(ClassEnd[sizeClass] - ClassNext[sizeClass]) < bytes) {
    uint8_t* page = NewPage();
    if (!page) return nullptr;
    PageClass[reinterpret_cast<uintptr_t>(page) >> PageBits] = static_cast<uint8_t>(sizeClass + 1);
    ClassNext[sizeClass] = page;
    ClassEnd[sizeClass] = page + PageBytes;
  }
  void* block = ClassNext[sizeClass];
  ClassNext[sizeClass] += bytes;
  return block;
}

void* TryAllocate(size_t size, size_t alignment) {
  if (size > LargestSmall || alignment > 16) return _aligned_malloc(size ? size : 1, alignment);
  Lock();
  void* block = SmallBlock(ClassOf(size));
  Unlock();
  return block;
}

void* Allocate(size_t size, size_t alignment = 16) {
  for (;;) {
    if (void* block = TryAllocate(size, alignment)) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void Free(void* block) {
  if (!block) return;
  const uint8_t sizeClass = PageClass[reinterpret_cast<uintptr_t>(block) >> PageBits];
  if (!sizeClass) return _aligned_free(block);
  Lock();
  auto* freed = static_cast<TFreeBlock*>(block);
  freed->Next = FreeLists[sizeClass - 1];
  FreeLists[sizeClass - 1] = freed;
  Unlock();
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  return Allocate(size, std::max<size_t>(16, static_cast<size_t>(alignment)));
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }

void* operator new(size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, alignment, nothrow);
}
void operator delete(void* block, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Free(block);
}
