// Stand-in for the host's shared memory manager: the three functions under
// their exact names and register convention, with exact accounting.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define STANDIN_BUILD
#include "StandinState.h"

#include "../../runtime/Memory.h"

namespace {

// Each block carries a header in front, chained so a free can be checked
// against what was handed out without trusting the memory in front of it.
struct TBlock {
  TBlock* Prev;
  TBlock* Next;
  int32_t Size;
  int32_t Padding;
};
static_assert(sizeof(TBlock) % 8 == 0, "keeps the 8-byte alignment of the heap");

TBlock Live = {&Live, &Live, 0, 0};
TStandinState State;

TBlock* Find(const void* block) {
  for (TBlock* b = Live.Next; b != &Live; b = b->Next)
    if (b + 1 == block) return b;
  return nullptr;
}

void Link(TBlock* b, int32_t size) {
  b->Size = size;
  b->Prev = Live.Prev;
  b->Next = &Live;
  Live.Prev->Next = b;
  Live.Prev = b;
  ++State.LiveBlocks;
  State.LiveBytes += size;
}

void Unlink(TBlock* b) {
  b->Prev->Next = b->Next;
  b->Next->Prev = b->Prev;
  --State.LiveBlocks;
  State.LiveBytes -= b->Size;
}

void ReportUnknown(const char* what, const void* block) {
  ++State.UnknownFrees;
  fprintf(stderr, "borlndmm stand-in: %s of a block it never handed out: %p\n", what, block);
  fflush(stderr);
}

}  // namespace

extern "C" {

BORLAND_REGISTER void* StandinGetMem(int32_t size) {
  if (++State.GetMemCalls == State.RefuseGetMemAt || size < 0) return nullptr;
  auto* b = static_cast<TBlock*>(malloc(sizeof(TBlock) + size));
  if (!b) return nullptr;
  Link(b, size);
  return b + 1;
}

BORLAND_REGISTER int32_t StandinFreeMem(void* block) {
  if (++State.FreeMemCalls == State.RejectFreeAt) return 1;
  TBlock* b = Find(block);
  if (!b) {
    ReportUnknown("free", block);
    return 1;
  }
  Unlink(b);
  memset(b + 1, 0xDD, b->Size);  // a use after free reads garbage, not the old text
  free(b);
  return 0;
}

BORLAND_REGISTER void* StandinReallocMem(void* block, int32_t size) {
  if (++State.ReallocMemCalls == State.RefuseReallocAt || size < 0) return nullptr;
  TBlock* b = Find(block);
  if (!b) {
    ReportUnknown("resize", block);
    return nullptr;
  }
  Unlink(b);
  auto* moved = static_cast<TBlock*>(realloc(b, sizeof(TBlock) + size));
  if (!moved) {
    Link(b, b->Size);
    return nullptr;
  }
  Link(moved, size);
  return moved + 1;
}

STANDIN_API TStandinState* __cdecl StandinState() { return &State; }

STANDIN_API void __cdecl StandinReset() {
  TStandinState fresh = {};
  fresh.LiveBlocks = State.LiveBlocks;
  fresh.LiveBytes = State.LiveBytes;
  State = fresh;
}

STANDIN_API int32_t __cdecl StandinOwns(const void* block) { return Find(block) != nullptr; }
}
