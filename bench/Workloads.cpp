/*
 * Builds the benchmarks' input: counted strings, messages and host lists. All draw from one
 * generator with a fixed seed, so what a builder returns depends on the calls made before it, and
 * the same calls in the same order give the same data. Each builder adds whole items until the
 * asked size is reached, and so may pass it by part of one.
 */
#include "Workloads.h"

#include "../formats/ControlSequenceTable.h"
#include "host/HostMemory.h"
#include "tests/support/XorShift.h"

namespace {

// The same figures every run, so that runs compare.
uint32_t Random() {
  static uint32_t state = 0x2545F491;
  return XorShift(state);
}

// Both ends are included: Between(1, 120) adds 0 to 119 to 1. low must not exceed high.
uint32_t Between(uint32_t low, uint32_t high) { return low + Random() % (high - low + 1); }

// 0x20 to 0x7E, so text never holds a zero byte or a 0x1A by chance.
char TextByte() { return static_cast<char>(0x20 + Random() % 0x5F); }

}  // namespace

TStringBlock CountedBlock(uint32_t countBytes, size_t size) {
  TStringBlock block;
  block.Offset = countBytes;
  while (block.Bytes.size() < size) {
    const uint32_t characters = Between(1, 120);
    block.Starts.push_back(static_cast<int32_t>(block.Bytes.size()));
    block.Lengths.push_back(2 * characters);
    // With at most 120 characters this high byte is 0: 120 is written as 00 78, then 240 bytes.
    if (countBytes == 2) block.Bytes += static_cast<char>(characters >> 8);
    block.Bytes += static_cast<char>(characters);
    for (uint32_t k = 0; k < 2 * characters; ++k) block.Bytes += static_cast<char>(Random());
  }
  return block;
}

TStringBlock MessageBlock(bool dense, size_t size) {
  TStringBlock block;
  while (block.Bytes.size() < size) {
    const size_t start = block.Bytes.size();
    block.Starts.push_back(static_cast<int32_t>(start));
    const uint32_t items = Between(20, 220);
    for (uint32_t i = 0; i < items; ++i) {
      if (dense && Random() % 10 == 0) {
        const TControlSequence& entry = ControlSequenceTable[Random() % ControlSequenceCount];
        block.Bytes.append(reinterpret_cast<const char*>(entry.Bytes), entry.Length);
        ++block.Sequences;
      } else if (dense && Random() % 100 == 0) {
        // With text after it no entry can match, not even across the message's end.
        block.Bytes += "\x1A\x05\x01";
        block.Bytes += TextByte();
      } else {
        block.Bytes += TextByte();
      }
    }
    block.Bytes += '\0';
    // Includes the closing zero.
    block.Lengths.push_back(static_cast<uint32_t>(block.Bytes.size() - start));
  }
  return block;
}

TListSet MakeLists(uint32_t nodes, uint32_t minBytes, uint32_t maxBytes, uint64_t total) {
  TListSet set;
  // Ends only if strings gain bytes, so nodes and maxBytes must be at least 1.
  while (set.NodeBytes < total) {
    std::vector<HostString> strings;
    std::string joined;
    for (uint32_t n = 0; n < nodes; ++n) {
      std::string bytes(Between(minBytes, maxBytes), '\0');
      for (char& c : bytes) c = static_cast<char>(Random());
      strings.push_back(HostMakeString(bytes));
      joined += bytes;
      set.NodeBytes += bytes.size();
    }
    set.Lists.push_back(HostMakeList(strings));
    set.Joined.push_back(std::move(joined));
  }
  return set;
}

void FreeLists(TListSet& set) {
  for (TTextStringList* list : set.Lists) HostFreeList(list);
  // Emptied so that a second call frees nothing twice.
  set.Lists.clear();
}
