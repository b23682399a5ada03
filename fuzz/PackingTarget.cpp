// Free space and strings from the fuzzer's bytes, packed, and judged by the
// property every packing must have.
//
// Input: a flag byte (bit 0: the file may grow), two bytes of data size, then
// records of four bytes: kind (odd: a string; 2 in the low bits: a pointer
// that leads to the last string; else a free range) and three small figures.
// Small figures make strings meet, touch and miss, and reaches end among them.
#include <stdint.h>
#include <stdio.h>

#include <algorithm>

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
  static std::vector<TJudgedPointer> pointers;
  space.clear();
  strings.clear();
  pointers.clear();
  for (size_t at = 3; at + 4 <= size; at += 4) {
    const int64_t a = input[at + 1] | (input[at] & 0x0E) << 7, b = input[at + 2], c = input[at + 3];
    if (input[at] & 1) {
      strings.push_back({a, b % 64, c % 64});
    } else if ((input[at] & 3) == 2 && !strings.empty()) {
      // It leads to the string's old place now: the base lies up to its
      // reach below it.
      TNewString& string = strings.back();
      const int bytes = 1 + (b & 1);
      const int64_t base = string.Old - (bytes == 1 ? c : c | (b >> 1) << 8);
      pointers.push_back({strings.size() - 1, bytes, base});
      string.Reach.Begin = std::max(string.Reach.Begin, base);
      string.Reach.End = std::min(string.Reach.End, base + (int64_t(1) << (8 * bytes)));
    } else {
      space.push_back({a, a + b});
    }
  }
  const TPacking packing = Pack(space, grow, dataSize, strings);
  const std::string problem = PackingProblem(space, grow, dataSize, strings, packing, pointers);
  if (!problem.empty()) fprintf(stderr, "%s\n", problem.c_str());
  FUZZ_CHECK(problem.empty());
  return 0;
}
