// A borlndmm.dll that keeps no accounting, as the host's own keeps none: the
// tool must work with it and say which checks it had to skip.
#include <windows.h>

#include "../../runtime/Memory.h"

extern "C" {

BORLAND_REGISTER void* PlainGetMem(int32_t size) {
  return size < 0 ? nullptr : HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(size) + 1);
}

BORLAND_REGISTER int32_t PlainFreeMem(void* block) { return HeapFree(GetProcessHeap(), 0, block) ? 0 : 1; }

BORLAND_REGISTER void* PlainReallocMem(void* block, int32_t size) {
  return size < 0 ? nullptr : HeapReAlloc(GetProcessHeap(), 0, block, static_cast<SIZE_T>(size) + 1);
}
}
