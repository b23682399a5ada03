#include "Floor.h"

namespace {

// Named apart from the plug-ins' own copy, which the headers bring in: an
// overload taking uint8_t* would win the call and the floor would time that.
inline void RepMovsb(void* to, const void* from, uint32_t n) {
  __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
}

const uint32_t StringOverhead = 9;  // count, length, closing zero byte

// The cheapest exports there can be: each removes its arguments and returns.
// Called through pointers the compiler cannot see through, as a host calls.
TTextStringList* __stdcall EmptyGetStrings(int32_t, int32_t) { return nullptr; }
void __stdcall EmptyDisposeStrings(TTextStringList*) {}
TTextStringList*(__stdcall* volatile CallGetStrings)(int32_t, int32_t) = EmptyGetStrings;
void(__stdcall* volatile CallDisposeStrings)(TTextStringList*) = EmptyDisposeStrings;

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
    RepMovsb(string + 8, data + block.Starts[i] + block.Offset, length);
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
      RepMovsb(to, node->Str, length);
      to += length;
      left -= length;
    }
    copied += total;
    allocator.FreeMem(string);
  }
  return copied;
}
