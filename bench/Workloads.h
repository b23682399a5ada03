#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "../needs/Needs.h"

// Strings laid end to end in one data block, and what a plug-in must read at
// each start.
struct TStringBlock {
  std::string Bytes;
  std::vector<int32_t> Starts;
  std::vector<uint32_t> Lengths;  // of each node string the plug-in returns
  uint32_t Offset = 0;            // from a start to the first byte of its node string
  uint32_t Sequences = 0;
};

// Character counts of 1 to 120, the count in `countBytes` bytes, high byte first.
TStringBlock CountedBlock(uint32_t countBytes, size_t size);

// Messages of 20 to 220 items; dense: one item in ten a listed sequence, and
// now and then a 0x1A that begins none.
TStringBlock MessageBlock(bool dense, size_t size);

// Host-made lists: the benchmark owns them and frees them with FreeLists.
struct TListSet {
  std::vector<TTextStringList*> Lists;
  std::vector<std::string> Joined;  // each list's node strings joined
  uint64_t NodeBytes = 0;
};

// Lists of `nodes` node strings of `minBytes` to `maxBytes` random bytes, until
// their strings hold `total` bytes.
TListSet MakeLists(uint32_t nodes, uint32_t minBytes, uint32_t maxBytes, uint64_t total);
void FreeLists(TListSet& set);
