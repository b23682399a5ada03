#pragma once
#include <stdint.h>

// The allocator that the host and every plug-in share. Its functions take their
// arguments in EAX, EDX, ECX (Borland's register convention), which regparm(3)
// matches for these signatures.
#define BORLAND_REGISTER __attribute__((regparm(3)))

typedef void* (BORLAND_REGISTER* TSysGetMem)(int32_t size);
typedef int32_t (BORLAND_REGISTER* TSysFreeMem)(void* block);
typedef void* (BORLAND_REGISTER* TSysReallocMem)(void* block, int32_t size);

struct TAllocator {
  TSysGetMem GetMem;
  TSysFreeMem FreeMem;
  TSysReallocMem ReallocMem;
};

// Bound once at load, before any export can run; read by MemGet and MemFree only.
extern TAllocator Allocator;

// Runtime errors 203 and 204, reported at the return address: kept out of
// line so that address is the plug-in code that asked.
[[noreturn]] void MemGetRefused();
[[noreturn]] void MemFreeRejected();

// A block of `size` bytes; stops the process with runtime error 203 when refused.
inline void* MemGet(uint32_t size) {
  void* block = size <= 0x7FFFFFFFu ? Allocator.GetMem(static_cast<int32_t>(size)) : nullptr;
  if (__builtin_expect(!block, 0)) MemGetRefused();
  return block;
}

// Gives `block` back (null: nothing); stops with runtime error 204 when rejected.
inline void MemFree(void* block) {
  if (block && __builtin_expect(Allocator.FreeMem(block) != 0, 0)) MemFreeRejected();
}
