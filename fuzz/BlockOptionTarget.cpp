// The block and space forms from the fuzzer's bytes, and a table's pointers
// read from and written to data.
//
// Input: a byte that picks the form (walk, at list, pointers, space), the form
// text, a 0 byte, then the data. A form that parses must print as a form that
// parses to the same; a table's pointers must read back what is written.
#include <stdint.h>
#include <string.h>

#include "../tool/base/ToolError.h"
#include "../tool/translation/Blocks.h"
#include "../tool/translation/Packing.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

namespace {

bool Same(const TPointerTable& a, const TPointerTable& b) {
  return a.Start == b.Start && a.Count == b.Count && a.Size == b.Size && a.BigEndian == b.BigEndian &&
         a.Step == b.Step && a.Base == b.Base;
}

void CheckTable(const TPointerTable& table, const std::string& before) {
  const int64_t size = static_cast<int64_t>(before.size());
  const TPointersRead read = ReadPointers(table, before);
  FUZZ_CHECK(static_cast<int64_t>(read.Pointers.size() + read.Outside.size()) <= table.Count);
  for (const TPointer& pointer : read.Outside) FUZZ_CHECK(pointer.Target < 0 || pointer.Target >= size);
  std::string data = before;
  for (const TPointer& pointer : read.Pointers) {
    FUZZ_CHECK(pointer.Place == table.Start + pointer.Index * table.Step);
    FUZZ_CHECK(pointer.Place + table.Size <= size);
    FUZZ_CHECK(pointer.Target == pointer.Value + table.Base && pointer.Target >= 0 && pointer.Target < size);
    std::string error;
    FUZZ_CHECK(WritePointer(table, pointer, pointer.Target, data, &error));
  }
  FUZZ_CHECK(data == before);
  // Each pointer to the far end of the data, where that fits; a write may
  // change its pointer's bytes and no others.
  std::string expected = before;
  for (const TPointer& pointer : read.Pointers) {
    const int64_t position = size - 1 - pointer.Target;
    const size_t place = static_cast<size_t>(pointer.Place);
    std::string error;
    if (WritePointer(table, pointer, position, data, &error)) {
      FUZZ_CHECK(data.size() == expected.size());
      FUZZ_CHECK(LoadValue(&data[place], table.Size, table.BigEndian) + table.Base == position);
      memcpy(&expected[place], &data[place], static_cast<size_t>(table.Size));
    } else {
      FUZZ_CHECK(!error.empty());
    }
    FUZZ_CHECK(data == expected);
  }
  for (const TPointedString& string : PointedStrings(read.Pointers))
    for (size_t i : string.Pointers) FUZZ_CHECK(read.Pointers[i].Target == string.Position);
}

}  // namespace

// Past 1 KB, inputs reached only more of the library's merge sort.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=1024");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 1) return 0;
  const char* begin = reinterpret_cast<const char*>(input) + 1;
  const char* end = reinterpret_cast<const char*>(input) + size;
  const char* split = static_cast<const char*>(memchr(begin, 0, static_cast<size_t>(end - begin)));
  const std::string form(begin, split ? split : end);
  const std::string data = split ? std::string(split + 1, end) : std::string();
  const int64_t dataSize = static_cast<int64_t>(data.size());
  try {
    switch (input[0] % 4) {
      case 0: {
        const TBlock block = ParseWalk(form, "--walk");
        FUZZ_CHECK(block.Range.Begin < block.Range.End);
        const TRange again = ParseWalk(RangeOption(block.Range), "--walk").Range;
        FUZZ_CHECK(again.Begin == block.Range.Begin && again.End == block.Range.End);
        CheckBlocks({block}, dataSize);
        for (const TRange& range : BlockRanges(block, dataSize)) FUZZ_CHECK(range.End <= dataSize);
        break;
      }
      case 1: {
        const TBlock block = ParseAtList(form, "at.txt", "--at");
        FUZZ_CHECK(!block.Positions.empty());
        CheckBlocks({block}, dataSize);
        for (int64_t position : block.Positions) FUZZ_CHECK(position >= 0 && position < dataSize);
        break;
      }
      case 2: {
        const TBlock block = ParsePointers(form, "--pointers");
        const TPointerTable& table = block.Table;
        FUZZ_CHECK(table.Count >= 1 && table.Size >= 1 && table.Size <= 4 && table.Step >= table.Size);
        FUZZ_CHECK(Same(ParsePointers(PointersOption(table), "--pointers").Table, table));
        if (TableEnd(table) <= dataSize) CheckTable(table, data);
        CheckBlocks({block}, dataSize);
        FUZZ_CHECK(TableEnd(table) <= dataSize);
        break;
      }
      case 3: {
        TSpace space;
        AddSpace(space, form, "--space");
        CheckSpace(space, dataSize, {{{0, 1}, "the first byte"}});
        for (const TRange& range : space.Ranges) FUZZ_CHECK(range.Begin >= 1 && range.Begin < dataSize);
        break;
      }
    }
  } catch (const TToolError& error) {
    FUZZ_CHECK(error.what()[0] != 0);
  }
  return 0;
}
