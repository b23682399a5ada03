#include "Floor.h"

namespace {

const uint32_t StringOverhead = sizeof(THostStringHeader) + 1;  // count, length, closing zero byte

// The cheapest exports there can be: each removes its arguments and returns.
// Called through pointers the compiler cannot see through, as a host calls.
TTextStringList* __stdcall EmptyGetStrings(int32_t, int32_t) { return nullptr; }
void __stdcall EmptyDisposeStrings(TTextStringList*) {}
TTextStringList*(__stdcall* volatile CallGetStrings)(int32_t, int32_t) = EmptyGetStrings;
void(__stdcall* volatile CallDisposeStrings)(TTextStringList*) = EmptyDisposeStrings;

// The floor's own work, split as a host calls it: made in one stdcall
// function and freed in another, each called through a pointer, so that each
// pays what an export pays (a frame of its own, values kept across the
// allocator's calls) and nothing more. The list block hands the other two
// blocks over; nothing else is written.
struct THandOver {
  void* Node;
  uint8_t* String;
};
static_assert(sizeof(THandOver) <= sizeof(TTextStringList), "the hand-over fits the list block");

TAllocator ExportAllocator;
const uint8_t* ExportData;

__attribute__((noinline)) TTextStringList* __stdcall MakeInExport(int32_t from, int32_t length) {
  void* list = ExportAllocator.GetMem(sizeof(TTextStringList));
  void* node = ExportAllocator.GetMem(sizeof(TTextString));
  auto* string = static_cast<uint8_t*>(ExportAllocator.GetMem(length + static_cast<int32_t>(StringOverhead)));
  CopyRepMovsb(string + 8, ExportData + from, static_cast<uint32_t>(length));
  *static_cast<THandOver*>(list) = {node, string};
  return static_cast<TTextStringList*>(list);
}

__attribute__((noinline)) void __stdcall FreeInExport(TTextStringList* list) {
  const THandOver handOver = *reinterpret_cast<THandOver*>(list);
  ExportAllocator.FreeMem(handOver.String);
  ExportAllocator.FreeMem(handOver.Node);
  ExportAllocator.FreeMem(list);
}

TTextStringList*(__stdcall* volatile CallMakeInExport)(int32_t, int32_t) = MakeInExport;
void(__stdcall* volatile CallFreeInExport)(TTextStringList*) = FreeInExport;

}  // namespace

namespace {

// One loop for both floors, so that they differ in the two calls alone.
template <bool WithCalls>
uint64_t StringsFloor(const TAllocator& allocator, const uint8_t* data, const TStringBlock& block) {
  uint64_t copied = 0;
  for (size_t i = 0; i < block.Starts.size(); ++i) {
    const uint32_t length = block.Lengths[i];
    if (WithCalls && CallGetStrings(-1, 0)) return 0;
    void* list = allocator.GetMem(sizeof(TTextStringList));
    void* node = allocator.GetMem(sizeof(TTextString));
    auto* string = static_cast<uint8_t*>(allocator.GetMem(static_cast<int32_t>(length + StringOverhead)));
    CopyRepMovsb(string + 8, data + block.Starts[i] + block.Offset, length);
    copied += length;
    if (WithCalls) CallDisposeStrings(nullptr);
    allocator.FreeMem(string);
    allocator.FreeMem(node);
    allocator.FreeMem(list);
  }
  return copied;
}

}  // namespace

uint64_t FloorGetStrings(const TAllocator& allocator, const uint8_t* data, const TStringBlock& block) {
  return StringsFloor<false>(allocator, data, block);
}

uint64_t FloorGetStringsWithCalls(const TAllocator& allocator, const uint8_t* data, const TStringBlock& block) {
  return StringsFloor<true>(allocator, data, block);
}

uint64_t FloorGetStringsInExports(const TAllocator& allocator, const uint8_t* data, const TStringBlock& block) {
  ExportAllocator = allocator;
  ExportData = data;
  const auto makeList = CallMakeInExport;
  const auto freeList = CallFreeInExport;
  uint64_t copied = 0;
  for (size_t i = 0; i < block.Starts.size(); ++i) {
    const uint32_t length = block.Lengths[i];
    freeList(makeList(block.Starts[i] + static_cast<int32_t>(block.Offset), static_cast<int32_t>(length)));
    copied += length;
  }
  return copied;
}

uint64_t FloorGetData(const TAllocator& allocator, const TListSet& set, uint32_t header, uint32_t cap) {
  uint64_t copied = 0;
  for (const TTextStringList* list : set.Lists) {
    uint32_t total = 0;
    for (const TTextString* node = list->First; node; node = node->Next) total += HostStringLength(node->Str);
    if (total > cap) total = cap;
    auto* string = static_cast<uint8_t*>(allocator.GetMem(static_cast<int32_t>(header + total + StringOverhead)));
    uint8_t* to = string + 8 + header;
    uint32_t left = total;
    for (const TTextString* node = list->First; node && left; node = node->Next) {
      uint32_t length = HostStringLength(node->Str);
      if (length > left) length = left;
      CopyRepMovsb(to, node->Str, length);
      to += length;
      left -= length;
    }
    copied += total;
    allocator.FreeMem(string);
  }
  return copied;
}
