#pragma once
#include <stdint.h>

// What the stand-in allocator counts, and the faults it can be told to inject.
// Tests read and set the fields directly through StandinState().
struct TStandinState {
  int32_t LiveBlocks;
  int32_t LiveBytes;
  int32_t GetMemCalls;      // since the last StandinReset
  int32_t FreeMemCalls;
  int32_t ReallocMemCalls;
  int32_t UnknownFrees;     // frees of blocks it never handed out (each reported on stderr)
  int32_t RefuseGetMemAt;   // the n-th SysGetMem after reset returns null; 0: never
  int32_t RefuseReallocAt;  // likewise for SysReallocMem
  int32_t RejectFreeAt;     // the n-th SysFreeMem answers non-zero and keeps the block
};

#ifdef STANDIN_BUILD
#define STANDIN_API __declspec(dllexport)
#else
#define STANDIN_API __declspec(dllimport)
#endif

extern "C" {
STANDIN_API TStandinState* __cdecl StandinState();
// Zeroes the call counters and fault switches; live blocks stay counted.
STANDIN_API void __cdecl StandinReset();
// Whether `block` is one it handed out and still holds.
STANDIN_API int32_t __cdecl StandinOwns(const void* block);
}
