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
// Thread-safe: blocks are made and freed in several threads at once (the
// SHA-256, dump's writer and text, the PO read in parts, insert's copy and check).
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

// Locks are held for a few instructions, so they spin: Wine's SRW locks wake
// waiters on every release, which cost more than the blocks. Each class has
// its own, on a cache line of its own, so that threads making blocks of other
// sizes do not wait for each other. All of it is zero before any constructor
// runs, so blocks made before main are alike.
struct alignas(64) TClass {
  volatile LONG Locked;
  TFreeBlock* Free;
  uint8_t* Next;  // the unused rest of the class's newest page
  uint8_t* End;
};
TClass ClassState[Classes];
// Written under the lock of the class that takes the page, before any of its
// blocks is given; read by Free without one.
uint8_t PageClass[size_t{1} << (32 - PageBits)];  // class + 1 of each page that is ours, else 0
volatile LONG PagesLocked;                         // guards the two below
uint8_t* PagesNext;
uint8_t* PagesEnd;

void Lock(volatile LONG& locked) {
  while (InterlockedExchange(&locked, 1))
    while (locked) YieldProcessor();
}

void Unlock(volatile LONG& locked) { InterlockedExchange(&locked, 0); }

uint8_t* NewPage() {
  Lock(PagesLocked);
  if (PagesNext == PagesEnd) {
    // VirtualAlloc's blocks start on 64 KiB, so the pages do too.
    auto* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, PagesAtOnce * PageBytes, MEM_RESERVE | MEM_COMMIT,
                                                     PAGE_READWRITE));
    if (pages) {
      PagesNext = pages;
      PagesEnd = pages + PagesAtOnce * PageBytes;
    }
  }
  uint8_t* page = PagesNext == PagesEnd ? nullptr : PagesNext;
  if (page) PagesNext += PageBytes;
  Unlock(PagesLocked);
  return page;
}

// Under the class's lock.
void* SmallBlock(uint32_t sizeClass) {
  TClass& state = ClassState[sizeClass];
  if (TFreeBlock* free = state.Free) {
    state.Free = free->Next;
    return free;
  }
  const size_t bytes = ClassBytes(sizeClass);
  if (static_cast<size_t>(state.End - state.Next) < bytes) {
    uint8_t* page = NewPage();
    if (!page) return nullptr;
    PageClass[reinterpret_cast<uintptr_t>(page) >> PageBits] = static_cast<uint8_t>(sizeClass + 1);
    state.Next = page;
    state.End = page + PageBytes;
  }
  void* block = state.Next;
  state.Next += bytes;
  return block;
}

void* TryAllocate(size_t size, size_t alignment) {
  if (size > LargestSmall || alignment > 16) return _aligned_malloc(size ? size : 1, alignment);
  const uint32_t sizeClass = ClassOf(size);
  Lock(ClassState[sizeClass].Locked);
  void* block = SmallBlock(sizeClass);
  Unlock(ClassState[sizeClass].Locked);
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
  TClass& state = ClassState[sizeClass - 1];
  Lock(state.Locked);
  auto* freed = static_cast<TFreeBlock*>(block);
  freed->Next = state.Free;
  state.Free = freed;
  Unlock(state.Locked);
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
