/*
 * Holds the shared allocator's entry points, null until bound, and the cold paths that turn a
 * refusal into a runtime error.
 */
#include "Memory.h"

#include "RuntimeError.h"

constinit TAllocator Allocator = {nullptr, nullptr, nullptr};

__attribute__((noinline, cold)) void MemGetRefused() {
  RuntimeErrorStop(ErrorOutOfMemory, reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
}

__attribute__((noinline, cold)) void MemFreeRejected() {
  RuntimeErrorStop(ErrorInvalidPointer, reinterpret_cast<uintptr_t>(__builtin_return_address(0)));
}
