// Free space and strings from the fuzzer's bytes, packed, and judged by the
// property every packing must have.
//
// Input: a flag byte (bit 0: the file may grow), two bytes of data size, then
// records of four bytes: kind (even: a free range, odd: a string) and three
// small figures. Small figures make strings meet, touch and miss.
#include <stdint.h>
#include <stdio.h>

#include "../tests/support/PackingProperty.h"
#include "../tool/translation/Packing.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

// 63 records reach all of the packing; longer inputs reached only more passes
// of the library's merge sort, which 63 elements can reach too.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=256");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 3) return 0;
  const bool grow = input[0] & 1;
  const int64_t dataSize = input[1] | input[2] << 8;
  // Kept from run to run, so that a run spends no allocations on its input.
  static std::vector<TRange> space;
  static std::vector<TNewString> strings;
  space.clear();
  strings.clear();
  for (size_t at = 3; at + 4 <= size; at += 4) {
    const int64_t a = input[at + 1] | (input[at] & 0x0E) << 7, b = input[at + 2], c = input[at + 3];
    if (input[at] & 1) strings.push_back({a, b % 64, c % 64});
    else space.push_back({a, a + b});
  }
  const TPacking packing = Pack(space, grow, dataSize, strings);
  const std::string problem = PackingProblem(space, grow, dataSize, strings, packing);
  if (!problem.empty()) fprintf(stderr, "%s\n", problem.c_str());
  FUZZ_CHECK(problem.empty());
  return 0;
}
