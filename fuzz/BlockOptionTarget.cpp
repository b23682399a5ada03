// The block and space forms from the fuzzer's bytes, and a table's pointers
// read from and written to data, through each map.
//
// Input: a byte that picks the form (walk, at list, pointers, space, pointer
// list), the form text, a 0 byte, then the data. A form that parses must print as a form that
// parses to the same; a table's pointers must read back what is written.
#include <stdint.h>
#include <string.h>

#include "../tool/base/ToolError.h"
#include "../tool/translation/Blocks.h"
#include "../tool/translation/Packing.h"
#include "../tool/translation/PointerList.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

namespace {

bool Same(const TPointerTable& a, const TPointerTable& b) {
  const TAddressMap &x = a.Map, &y = b.Map;
  return a.Start == b.Start && a.Count == b.Count && a.Size == b.Size && a.BigEndian == b.BigEndian &&
         a.Step == b.Step && a.Base == b.Base && x.Kind == y.Kind && x.BankSize == y.BankSize &&
         x.Window == y.Window && x.Header == y.Header && x.BankAt == y.BankAt;
}

bool Inside(const TRange& range, int64_t position) { return position >= range.Begin && position < range.End; }

void CheckTable(const TPointerTable& table, const std::string& before) {
  const int64_t size = static_cast<int64_t>(before.size());
  const TPointersRead read = ReadPointers(table, before);
  FUZZ_CHECK(static_cast<int64_t>(read.Pointers.size() + read.Outside.size()) <= table.Count);
  for (const TPointer& pointer : read.Outside) FUZZ_CHECK(!pointer.InWindow || pointer.Target < 0 || pointer.Target >= size);
  const TRange bytes = TableBytes(table);
  std::string data = before;
  for (const TPointer& pointer : read.Pointers) {
    FUZZ_CHECK(pointer.Place == table.Start + pointer.Index * table.Step);
    FUZZ_CHECK(pointer.Place + table.Size <= bytes.End && pointer.Place >= bytes.Begin);
    FUZZ_CHECK(pointer.InWindow && pointer.Target >= 0 && pointer.Target < size);
    FUZZ_CHECK(Inside(MapReach(table.Map, SpotOf(table, pointer.Place)), pointer.Target));
    std::string error;
    FUZZ_CHECK(WritePointer(table, pointer, pointer.Target, data, &error));
  }
  FUZZ_CHECK(data == before);
  // Each pointer to the far end of the data, where it reaches that; a write
  // may change its entry's bytes (the pointer's, its bank byte) and no others.
  std::string expected = before;
  for (const TPointer& pointer : read.Pointers) {
    const int64_t position = size - 1 - pointer.Target;
    const size_t place = static_cast<size_t>(pointer.Place);
    const TPointerSpot spot = SpotOf(table, pointer.Place);
    std::string error;
    const bool written = WritePointer(table, pointer, position, data, &error);
    FUZZ_CHECK(written == Inside(MapReach(table.Map, spot), position));
    if (written) {
      FUZZ_CHECK(data.size() == expected.size());
      int64_t target = 0;
      FUZZ_CHECK(MapToPosition(table.Map, spot, LoadPointer(table, data.data(), pointer.Place), &target));
      FUZZ_CHECK(target == position);
      memcpy(&expected[place], &data[place], static_cast<size_t>(table.Size));
      if (table.Map.Kind == TMapKind::BankByte)
        expected[place + static_cast<size_t>(table.Map.BankAt)] = data[place + static_cast<size_t>(table.Map.BankAt)];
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
    switch (input[0] % 5) {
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
        const TRange bytes = TableBytes(table);
        if (bytes.Begin >= 0 && bytes.End <= dataSize) CheckTable(table, data);
        CheckBlocks({block}, dataSize);
        FUZZ_CHECK(bytes.Begin >= 0 && bytes.End <= dataSize);
        break;
      }
      case 4: {
        // A pointer list: each line a table of one, which its line and its
        // --pointers form give again.
        const std::vector<TBlock> blocks = ParsePointerList(form, "list.txt", "--pointers");
        FUZZ_CHECK(!blocks.empty());
        for (const TBlock& block : blocks) {
          const TPointerTable& table = block.Table;
          FUZZ_CHECK(table.Count == 1 && table.Step == table.Size);
          FUZZ_CHECK(Same(ParsePointers(PointersOption(table), "--pointers").Table, table));
          FUZZ_CHECK(Same(ParsePointerList(PointerListLine(table), "again.txt", "--pointers").at(0).Table, table));
          const TRange bytes = TableBytes(table);
          if (bytes.Begin >= 0 && bytes.End <= dataSize) CheckTable(table, data);
        }
        CheckBlocks(blocks, dataSize);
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
