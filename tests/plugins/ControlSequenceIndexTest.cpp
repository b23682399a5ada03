// The index built from the control sequence table while compiling, the
// branch-free lookup that reads it, and the 32-byte scan that relies on both.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "../../formats/MessageLength.h"
#include "host/GuardedData.h"
#include "tests/support/Bytes.h"
#include "tests/support/ControlSequenceWalk.h"
#include "tests/support/XorShift.h"

namespace {

uint32_t Word(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }

// Bits 1 to length - 1: what the span of a match of that length must be.
uint32_t Interior(uint32_t length) { return length ? ((1u << length) - 1) & ~1u : 0; }

std::string Entry(uint32_t index) {
  const TControlSequence& entry = ControlSequenceTable[index];
  return std::string(reinterpret_cast<const char*>(entry.Bytes), entry.Length);
}

TEST(ControlSequenceIndex, EveryEntryAndOnlyTheEntriesHaveASlot) {
  std::vector<uint32_t> named(ControlSequenceCount, 0);
  for (uint32_t slot = 0; slot < (1u << ControlSequenceSlotBits); ++slot) {
    const uint32_t number = ControlSequenceIndex.Slot[slot];
    ASSERT_LE(number, ControlSequenceCount) << "slot " << slot;
    if (number == ControlSequenceCount) continue;
    ++named[number];
    const TControlSequenceKey& key = ControlSequenceIndex.Key[number];
    EXPECT_EQ(ControlSequenceSlot(key.Head, key.Tail), slot) << "entry " << number << " is in a slot not its own";
  }
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const TControlSequence& entry = ControlSequenceTable[i];
    EXPECT_EQ(named[i], 1u) << "entry " << i;
    EXPECT_EQ(ControlSequenceIndex.Key[i].Head, Word(entry.Bytes)) << "entry " << i;
    EXPECT_EQ(ControlSequenceIndex.Key[i].Tail, Word(entry.Bytes + 4)) << "entry " << i;
  }
  // The key of empty slots: no bytes that begin with 0x1A can equal it.
  EXPECT_EQ(ControlSequenceIndex.Key[ControlSequenceCount].Head, 0u);
  EXPECT_EQ(ControlSequenceIndex.Key[ControlSequenceCount].Tail, 0u);
}

// Whatever follows an entry, within the 8 bytes the lookup may read, it is found
// with the span of its own length; near misses give 0.
TEST(ControlSequenceSpanWithin, EntryFoundWhateverFollowsIt) {
  const uint8_t after[] = {0x00, 0x01, 0x05, 0x07, 0x1A, 0x41, 0xFF};
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const TControlSequence& entry = ControlSequenceTable[i];
    for (uint8_t fill : after) {
      uint8_t bytes[8];
      memset(bytes, fill, sizeof bytes);
      memcpy(bytes, entry.Bytes, entry.Length);
      ASSERT_EQ(ControlSequenceSpanWithin(bytes), Interior(entry.Length))
          << "entry " << i << " followed by " << ToHex(std::string(1, static_cast<char>(fill)));
    }
  }
  const char* misses[] = {"1A 05 00 00 03 00 00 00", "1A 05 01 00 00 00 00 00", "1A 05 01 01 13 00 00 00",
                          "1A 06 FF 00 00 09 00 00", "1A 07 00 00 04 00 00 00", "1A 07 FF 00 01 00 00 00",
                          "1A 06 00 00 00 00 00 00", "1A 05 FF 00 00 00 00 00", "1B 05 00 00 00 00 00 00",
                          "00 00 00 00 00 00 00 00", "1A 00 00 00 00 00 00 00", "1A 1D 00 00 00 00 00 00"};
  for (const char* miss : misses) {
    const std::string bytes = Hex(miss);
    EXPECT_EQ(ControlSequenceSpanWithin(reinterpret_cast<const uint8_t*>(bytes.data())), 0u) << miss;
  }
}

TEST(ControlSequenceSpanWithin, AgreesWithWalkOnTableLikeBytes) {
  uint32_t state = 0x9E3779B9;
  auto next = [&state] { return XorShift(state); };
  const uint8_t common[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x1A, 0xFF};
  auto someByte = [&] { return next() % 2 ? common[next() % sizeof(common)] : static_cast<uint8_t>(next()); };
  bool met[ControlSequenceCount] = {};
  for (uint32_t round = 0; round < 300000; ++round) {
    uint8_t bytes[8];
    if (next() % 2) {
      // An entry with up to two of its bytes, or of those after it, changed.
      memcpy(bytes, ControlSequenceTable[next() % ControlSequenceCount].Bytes, sizeof bytes);
      for (uint32_t changes = next() % 3; changes > 0; --changes) bytes[1 + next() % 7] = someByte();
    } else {
      for (uint8_t& b : bytes) b = someByte();
      bytes[0] = 0x1A;
      if (next() % 2) bytes[1] = static_cast<uint8_t>(5 + next() % 3);
    }
    const TControlSequence* entry = FindControlSequenceByWalk(bytes, sizeof bytes);
    ASSERT_EQ(ControlSequenceSpanWithin(bytes), Interior(entry ? entry->Length : 0))
        << ToHex(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    if (entry) met[entry - ControlSequenceTable] = true;
  }
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) EXPECT_TRUE(met[i]) << "entry " << i << " never met";
}

// The message at the start of `bytes` by the plain walk of the table.
size_t Walk(const std::string& bytes) {
  const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t cursor = 0;
  while (cursor < bytes.size()) {
    if (at[cursor] == 0) return cursor + 1;
    const TControlSequence* entry = FindControlSequenceByWalk(at + cursor, static_cast<uint32_t>(bytes.size() - cursor));
    cursor += entry ? entry->Length : 1;
  }
  return bytes.size();
}

// The 32-byte scan looks up every 0x1A of a step at once and marks what the
// sequences cover, into the next step too. Each case stands after 0 to 40 text
// bytes, so that it meets every place in a step and every step boundary, and
// has text after it, so that the steps, not the byte loop at the data's end,
// read it.
TEST(MessageScans, SixteenByteScanAtEveryPlaceInAStep) {
  ASSERT_TRUE(DetectSse2()) << "this machine cannot run the 16-byte scan";
  const std::string cases[] = {
      // The 0x1A that closes entries 21 and 135 would begin entry 0.
      Entry(21) + Hex("05 00 00 00 00 41 00"),
      Entry(135) + Hex("05 00 00 00 00 41 00"),
      // ... or begins nothing, or a sequence of 7 whose zero bytes then end the message.
      Entry(21) + Hex("07 00 00 03 00 14 00"),
      Entry(135) + Entry(21) + Entry(0) + Hex("41 00"),
      // Zero bytes inside sequences, back to back, one of them the last.
      Entry(0) + Entry(138) + Entry(147) + Entry(106) + Hex("00"),
      Entry(188) + Entry(130) + Hex("00"),
      // Unlisted runs: their zero byte ends the message.
      Hex("1A 05 00 00 03 00") + Entry(0),
      Hex("1A 06 00 00 00 00 00"),
      Hex("1A 05 01 41 42 00"),
      // Text first, then a zero byte before any 0x1A of the step.
      Hex("41 42 00") + Entry(0),
  };
  const std::string text = Pattern(80);
  for (const std::string& shape : cases) {
    for (size_t before = 0; before <= 40; ++before) {
      std::string bytes;
      for (size_t k = 0; k < before; ++k) bytes += static_cast<char>(0x20 + (text[k] & 0x3F));
      bytes += shape;
      bytes += std::string(48, 'z');
      GuardedData data(bytes);
      const uint32_t size = static_cast<uint32_t>(data.Size());
      ASSERT_EQ(MessageLengthWide<ControlSequenceLengthAt>(data.Data(), size), Walk(bytes))
          << ToHex(shape) << " after " << before << " bytes";
      ASSERT_EQ(MessageLengthWide<ControlSequenceLengthByWalk>(data.Data(), size), Walk(bytes))
          << ToHex(shape) << " after " << before << " bytes, table walked";
    }
  }
}

}  // namespace
