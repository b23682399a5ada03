#pragma once
#include <stdint.h>

// What the fuzz build puts in place of the host's allocator and of the
// runtime-error stop, and how a target reports a broken promise.

struct TAllocatorCounts {
  uint32_t Live;  // blocks handed out and not yet taken back
  uint32_t Gets;
  uint32_t Frees;
  uint32_t Reallocs;
};

TAllocatorCounts AllocatorCounts();

// Whether `block` is one the stand-in allocator handed out and still holds;
// `size` gets its size then.
bool IsLiveBlock(const void* block, uint32_t* size = nullptr);

// A block for one of the host's constants, outside the allocator as the host's
// own data is, so that IsLiveBlock never knows it; laid out like the
// allocator's blocks. Given back with FreeConstantBlock.
void* ConstantBlock(uint32_t size);
void FreeConstantBlock(void* block);

[[noreturn]] void FuzzFail(const char* what, const char* file, int line);

// For a target's own bookkeeping, which tells the fuzzer nothing about the code
// under test: traced, its loops cost more than that code. Never inlined, since
// a caller's tracing would cover the inlined body.
#define FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage"), noinline))

// Aborts so that libFuzzer keeps the input that broke the promise.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzFail(#condition, __FILE__, __LINE__))
