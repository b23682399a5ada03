// Reading: the fuzzer picks the data, its size and the position. The data ends
// where its malloc block ends, and the bytes before the position are poisoned,
// so ASan sees any read outside data[position .. size).
//
// Input: one mode byte, four bytes of position, then the data. Mode bit 0 clear
// takes the position modulo the size, so most inputs read; set, it is used as
// it stands, mostly outside the data.
#include <limits.h>
#include <sanitizer/asan_interface.h>
#include <stdlib.h>
#include <string.h>

#include "../entry/Frame.h"
#include "Encoded.h"
#include "FuzzRuntime.h"
#include "Oracle.h"

namespace {

// The data at the very end of its block, with room in front so that the bytes
// before any position can be poisoned on ASan's 8-byte granules.
class TDataBlock {
 public:
  TDataBlock(const uint8_t* bytes, uint32_t size, uint32_t position) : Size(size) {
    Front = (8 - position % 8) % 8;
    Block = static_cast<uint8_t*>(malloc(Front + size));
    Data = Block + Front;
    memcpy(Data, bytes, size);
  }
  ~TDataBlock() { free(Block); }

  // Only data[from .. size) may be read until Open is called.
  void CloseBefore(uint32_t from) { ASAN_POISON_MEMORY_REGION(Block, Front + from); }
  void Open() { ASAN_UNPOISON_MEMORY_REGION(Block, Front + Size); }

  uint8_t* Data;
  const uint32_t Size;

 private:
  uint8_t* Block;
  uint32_t Front;
};

// Outside 0 .. size-1 the frame makes no list and reads no byte.
void ExpectNothing(TDataBlock& block, int32_t dataSize, int32_t position) {
  const TAllocatorCounts before = AllocatorCounts();
  block.CloseBefore(block.Size);
  TTextStringList* list = StringsAt(block.Data, dataSize, position);
  block.Open();
  FUZZ_CHECK(list == nullptr);
  FUZZ_CHECK(AllocatorCounts().Gets == before.Gets);
}

void ExpectRead(TDataBlock& block, int32_t position) {
  const TAllocatorCounts before = AllocatorCounts();
  block.CloseBefore(static_cast<uint32_t>(position));
  TTextStringList* list = StringsAt(block.Data, static_cast<int32_t>(block.Size), position);
  const TExpectedRead expected = ExpectedRead(block.Data, block.Size, static_cast<uint32_t>(position));
  block.Open();

  FUZZ_CHECK(list != nullptr);
  FUZZ_CHECK(list->Count == 1 && list->First != nullptr && list->First == list->Last && list->First->Next == nullptr);
  HostString read = list->First->Str;
  FUZZ_CHECK(HostStringLength(read) == expected.Length);
  if (expected.Length == 0) {
    FUZZ_CHECK(read == nullptr);
  } else {
    const uint8_t* from = block.Data + position + expected.Offset;
    FUZZ_CHECK(memcmp(read, from, expected.Length) == 0);
    FUZZ_CHECK(read[expected.Length] == 0);
    FUZZ_CHECK(HostStringHeader(read)->RefCount == 1);
    uint32_t size = 0;
    FUZZ_CHECK(IsLiveBlock(HostStringHeader(read), &size));
    FUZZ_CHECK(size >= sizeof(THostStringHeader) + expected.Length + 1);
  }
  // The list, its node and the string, each allocated once at its final size.
  const TAllocatorCounts made = AllocatorCounts();
  FUZZ_CHECK(made.Gets - before.Gets == 2u + (expected.Length > 0));
  FUZZ_CHECK(made.Frees == before.Frees && made.Reallocs == before.Reallocs);

  HostString encoded = nullptr;
  StoreEncoded(&encoded, list);
  const bool shared = CheckEncoded(list, encoded, ExpectedEncoding(Bytes(read)), AllocatorCounts().Gets - made.Gets);
  if (expected.Stored) {
    FUZZ_CHECK(HostStringLength(encoded) == expected.Stored);
    FUZZ_CHECK(memcmp(encoded, block.Data + position, expected.Stored) == 0);
  }
  FUZZ_CHECK(list->Count == 1 && list->First == list->Last && list->First->Next == nullptr && list->First->Str == read);
  if (read) FUZZ_CHECK(HostStringHeader(read)->RefCount == (shared ? 2 : 1));

  HostStringRelease(encoded);
  DisposeList(list);
  FUZZ_CHECK(AllocatorCounts().Live == before.Live);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  if (inputSize < 5) return 0;
  const uint8_t mode = input[0];
  int32_t position;
  memcpy(&position, input + 1, sizeof position);
  const uint8_t* bytes = input + 5;
  const uint32_t size = static_cast<uint32_t>(inputSize - 5);
  if (!(mode & 1) && size > 0) position = static_cast<int32_t>(static_cast<uint32_t>(position) % size);

  TDataBlock block(bytes, size, position >= 0 ? static_cast<uint32_t>(position) : 0);
  const int32_t dataSize = static_cast<int32_t>(size);
  for (int32_t outside : {position, -1, dataSize, INT_MIN, INT_MAX})
    if (outside < 0 || outside >= dataSize) ExpectNothing(block, dataSize, outside);
  // A size of 0 or less has no position inside.
  ExpectNothing(block, -dataSize, position);
  ExpectNothing(block, INT_MIN, position);
  if (position >= 0 && position < dataSize) ExpectRead(block, position);
  FUZZ_CHECK(memcmp(block.Data, bytes, size) == 0);
  return 0;
}
