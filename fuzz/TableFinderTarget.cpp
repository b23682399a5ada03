// A pointer table written into the fuzzer's bytes, to zero-terminated
// strings with other bytes between them, must be found with its exact form,
// or a candidate over its bytes must say why it stops short of it.
//
// Input: six bytes of layout (size, order, step, count, base, gaps), then
// the bytes the table and its strings are written into.
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "../tool/translation/Blocks.h"
#include "../tool/translation/TableFinder.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=2048");
  return 0;
}

namespace {

// What a plug-in of zero-terminated strings reads at each position.
TStringExtents ExtentsOf(const std::string& data) {
  TStringExtents extents(data.size(), 0);
  size_t zero = std::string::npos;
  for (size_t p = data.size(); p-- > 0;) {
    if (data[p] == '\0') {
      zero = p;
      continue;
    }
    extents[p] = zero == std::string::npos ? static_cast<uint16_t>(std::min<size_t>(data.size() - p, LongestExtent) | InexactString)
                                           : static_cast<uint16_t>(std::min<size_t>(zero + 1 - p, LongestExtent));
  }
  return extents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 6) return 0;
  TPointerTable table;
  table.Size = 2 + input[0] % 3;
  table.BigEndian = input[1] & 1;
  table.Step = table.Size + input[2] % (17 - table.Size);
  table.Count = 8 + input[3] % 25;
  const int gaps = input[5] % 4;
  std::string data(reinterpret_cast<const char*>(input + 6), size - 6);
  // The table after a header of the input's bytes, its strings after it.
  table.Start = 0x40;
  const size_t stringsAt = static_cast<size_t>(TableEnd(table)) + 16;
  const size_t need = stringsAt + static_cast<size_t>(table.Count) * (12 + gaps) + 64;
  if (data.size() < need) data.resize(need, '\x5A');
  table.Base = static_cast<int64_t>(input[4]) - 0x80;
  size_t at = stringsAt;
  for (int64_t i = 0; i < table.Count; ++i) {
    const size_t position = at;
    for (int n = 0; n < 3 + (i * 7 + input[4]) % 8; ++n) data[at++] = static_cast<char>('a' + (i + n) % 26);
    data[at++] = '\0';
    for (int n = 0; n < gaps; ++n) data[at++] = static_cast<char>(n + 1 == gaps ? 0 : 0xA5);
    StoreValue(&data[static_cast<size_t>(table.Start + i * table.Step)], table.Size, table.BigEndian,
               static_cast<uint32_t>(static_cast<int64_t>(position) - table.Base));
  }
  const TTablesFound found = FindTables(data, ExtentsOf(data));
  const std::string wanted = PointersOption(table);
  bool exact = false, explained = false;
  for (const TFoundTable& candidate : found.Tables) {
    const TPointerTable& c = candidate.Table;
    FUZZ_CHECK(candidate.Lands + candidate.Outside <= c.Count);
    FUZZ_CHECK(candidate.Exact <= candidate.Strings && candidate.Strings <= candidate.Lands);
    FUZZ_CHECK(TableEnd(c) <= static_cast<int64_t>(data.size()));
    if (PointersOption(c) == wanted) exact = true;
    if (c.Start >= TableEnd(table) || table.Start >= TableEnd(c)) continue;
    // Over the table's bytes, a candidate that stops inside it says why;
    // one that reaches past its ends found more pointers that lead to strings.
    const bool before = c.Start <= table.Start || candidate.Before != TTableEnd::DataEnds;
    const bool after = TableEnd(c) >= TableEnd(table) || candidate.After != TTableEnd::DataEnds;
    explained = explained || (before && after);
  }
  if (!exact && !explained) fprintf(stderr, "not found: %s\n", wanted.c_str());
  FUZZ_CHECK(exact || explained);
  return 0;
}
