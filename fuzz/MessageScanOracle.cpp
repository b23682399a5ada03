#include "../formats/ControlSequenceTable.h"
#include "../formats/MessageLength.h"
#include "../tests/support/ControlSequenceWalk.h"
#include "FuzzRuntime.h"
#include "Oracle.h"

// Up to and including the first zero byte outside a listed sequence, the table
// walked in its order at every byte; an entry counts only when it lies whole in
// the data. No closing zero byte: every byte to the end, and nothing to give back.
namespace {

// Bytes at which some entry may begin: its first byte, or any byte for an
// entry of no bytes. At any other byte the walk finds nothing, so it is taken
// only at these; walked at every byte, it cost a hundred times the scan.
struct TFirstBytes {
  bool May[256];
};

TFirstBytes FirstBytes() {
  TFirstBytes first{};
  for (const TControlSequence& entry : ControlSequenceTable)
    for (uint32_t b = 0; b < 256; ++b) first.May[b] |= entry.Length == 0 || entry.Bytes[0] == b;
  return first;
}

// Flattened, so that the walk and the lookups it is checked against are
// inlined and go untraced with it.
FUZZ_NO_COVERAGE __attribute__((flatten)) TExpectedRead WalkMessage(const uint8_t* at, uint32_t available) {
  static const TFirstBytes first = FirstBytes();
  uint32_t cursor = 0;
  while (cursor < available) {
    if (at[cursor] == 0) return {0, cursor + 1, cursor + 1};
    const TControlSequence* entry =
        first.May[at[cursor]] ? FindControlSequenceByWalk(at + cursor, available - cursor) : nullptr;
    // The keyed lookup must give the walk's answer wherever the scan stands.
    FUZZ_CHECK(FindControlSequence(at + cursor, available - cursor) == entry);
    FUZZ_CHECK(ControlSequenceLengthAt(at + cursor, available - cursor) == (entry ? entry->Length : 0u));
    cursor += entry ? entry->Length : 1;
  }
  return {0, available, 0};
}

}  // namespace

// Both scans are checked here, whichever the processor makes the plug-in use.
TExpectedRead ExpectedRead(const uint8_t* data, uint32_t size, uint32_t position) {
  const uint8_t* at = data + position;
  const uint32_t available = size - position;
  const TExpectedRead expected = WalkMessage(at, available);
  FUZZ_CHECK(MessageLengthBytes<ControlSequenceLengthAt>(at, available) == expected.Length);
  FUZZ_CHECK(MessageLengthWide<ControlSequenceLengthAt>(at, available) == expected.Length);
  return expected;
}

std::vector<uint8_t> ExpectedEncoding(std::vector<uint8_t> joined) { return joined; }

const bool EncodingMayShareOnlyNode = true;
