#include "Memory.h"

#include "RuntimeError.h"

constinit TAllocator Allocator = {nullptr, nullptr, nullptr};

// Not inlined, so that the return address is the plug-in code that asked.
__attribute__((noinline)) void* MemGet(uint32_t size) {
  void* block = size <= 0x7FFFFFFFu ? Allocator.GetMem(static_cast<int32_t>(size)) : nullptr;
  if (!block) RuntimeErrorStop(ErrorOutOfMemory, reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
  return block;
}

__attribute__((noinline)) void MemFree(void* block) {
  if (!block) return;
  if (Allocator.FreeMem(block) != 0)
    RuntimeErrorStop(ErrorInvalidPointer, reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
}
