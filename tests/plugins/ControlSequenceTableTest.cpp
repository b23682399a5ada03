/*
 * Checks the control sequence table and the two searches that read it. The first tests establish
 * what the searches may rely on: lengths by index range, strict order, and no entry that begins
 * another. The later ones give FindControlSequence whole entries, near misses and entries cut
 * short, and finally compare it with the plain walk on generated bytes. The generator starts from
 * a fixed state, so a failing round can be repeated.
 */
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/ControlSequenceTable.h"
#include "tests/support/ControlSequenceWalk.h"
#include "tests/support/XorShift.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes EntryBytes(uint32_t index) {
  const TControlSequence& entry = ControlSequenceTable[index];
  return Bytes(entry.Bytes, entry.Bytes + entry.Length);
}

// Spells bytes for failure messages, high half first: 0x1A, 0x05 becomes "1A 05".
std::string Hex(const uint8_t* bytes, uint32_t count) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint32_t k = 0; k < count; ++k) {
    if (k) text += ' ';
    text += Digits[bytes[k] >> 4];
    text += Digits[bytes[k] & 15];
  }
  return text;
}

// The first `available` bytes in a block of exactly that size, so that a read
// past them is caught by address-sanitised builds.
Bytes Exact(const uint8_t* bytes, uint32_t available) { return Bytes(bytes, bytes + available); }

// `End` is exclusive and each run starts where the one before ended, so every entry is checked
// once: 138 of five bytes, 9 of six and 42 of seven.
TEST(ControlSequenceTable, EachLengthFillsItsIndexRange) {
  struct Run {
    uint32_t First, End;
    uint8_t Length;
  };
  const Run runs[] = {{0, 138, 5}, {138, 147, 6}, {147, 189, 7}};
  // Stops here on another count, because the runs below index up to entry 188.
  ASSERT_EQ(ControlSequenceCount, 189u);
  for (const Run& run : runs) {
    for (uint32_t i = run.First; i < run.End; ++i) {
      const TControlSequence& entry = ControlSequenceTable[i];
      SCOPED_TRACE("entry " + std::to_string(i));
      EXPECT_EQ(entry.Length, run.Length);
      EXPECT_EQ(entry.Bytes[0], 0x1A);
      // The second byte of an entry states its whole length, the leading 0x1A included.
      EXPECT_EQ(entry.Bytes[1], entry.Length);
      for (uint32_t k = entry.Length; k < sizeof(entry.Bytes); ++k) EXPECT_EQ(entry.Bytes[k], 0) << "room byte " << k;
    }
  }
}

// Comparing neighbours is enough for the order, and because it is strict, a duplicate fails as
// well.
TEST(ControlSequenceTable, StrictlyAscendingAndNoEntryBeginsAnother) {
  for (uint32_t i = 1; i < ControlSequenceCount; ++i) {
    const Bytes previous = EntryBytes(i - 1), current = EntryBytes(i);
    EXPECT_TRUE(std::lexicographical_compare(previous.begin(), previous.end(), current.begin(), current.end()))
        << "entries " << i - 1 << " and " << i;
  }
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    for (uint32_t j = i + 1; j < ControlSequenceCount; ++j) {
      const TControlSequence &a = ControlSequenceTable[i], &b = ControlSequenceTable[j];
      // Equality over the shorter length would mean that one entry begins the other, and two
      // entries could then match at the same place.
      EXPECT_NE(memcmp(a.Bytes, b.Bytes, std::min(a.Length, b.Length)), 0) << "entries " << i << " and " << j;
    }
  }
}

// A zero byte inside a listed sequence does not end a message, so it matters which entries hold
// one. Entry 106 is 1A 05 01 01 00; from 107, which ends in 03, to 124, which ends in 15, all
// bytes are nonzero.
TEST(ControlSequenceTable, OnlyEntries107To124LackAZeroByte) {
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const Bytes bytes = EntryBytes(i);
    const bool hasZero = std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
    EXPECT_EQ(hasZero, i < 107 || i > 124) << "entry " << i;
  }
}

TEST(ControlSequenceTable, NamedEntriesHoldTheirBytes) {
  struct Named {
    uint32_t Index;
    Bytes Expected;
  };
  // Places where a slipped index would show. Entry 3 ends in 08 because the values 03 to 07 are
  // not listed, and entry 135 ends in 0x1A, the byte that also begins a sequence.
  const Named cases[] = {
      {0, {0x1A, 0x05, 0x00, 0x00, 0x00}},
      {3, {0x1A, 0x05, 0x00, 0x00, 0x08}},
      {106, {0x1A, 0x05, 0x01, 0x01, 0x00}},
      {130, {0x1A, 0x05, 0x03, 0x00, 0x00}},
      {135, {0x1A, 0x05, 0x03, 0x00, 0x1A}},
      {160, {0x1A, 0x07, 0x00, 0x00, 0x04, 0x03, 0xE8}},
      {188, {0x1A, 0x07, 0xFF, 0x00, 0x01, 0x01, 0x2C}},
  };
  for (const Named& c : cases) EXPECT_EQ(EntryBytes(c.Index), c.Expected) << "entry " << c.Index;
}

TEST(FindControlSequence, NearMissesAreNotFound) {
  // Mostly values just outside a run or in its gaps: entry 2 ends in 02 and entry 3 in 08, so 03
  // to 07 must miss, as must 4B after the last listed 4A.
  const Bytes misses[] = {
      {0x1A, 0x05, 0x00, 0x00, 0x03},
      {0x1A, 0x05, 0x00, 0x00, 0x04},
      {0x1A, 0x05, 0x00, 0x00, 0x05},
      {0x1A, 0x05, 0x00, 0x00, 0x06},
      {0x1A, 0x05, 0x00, 0x00, 0x07},
      {0x1A, 0x05, 0x00, 0x00, 0x4B},
      {0x1A, 0x05, 0x01, 0x00, 0x00},
      {0x1A, 0x05, 0x01, 0x00, 0x09},
      {0x1A, 0x05, 0x01, 0x01, 0x01},
      {0x1A, 0x05, 0x01, 0x01, 0x13},
      {0x1A, 0x05, 0x02, 0x00, 0x00},
      {0x1A, 0x05, 0x03, 0x00, 0x01},
      {0x1A, 0x06, 0xFF, 0x00, 0x00, 0x09},
      {0x1A, 0x07, 0x00, 0x00, 0x03, 0x00, 0x00},
      {0x1A, 0x07, 0x00, 0x00, 0x04, 0x00, 0x00},
      {0x1A, 0x07, 0x00, 0x00, 0x07, 0x00, 0x03},
      {0x1A, 0x07, 0xFF, 0x00, 0x01, 0x00, 0x00},
      // The second byte disagrees with the length.
      {0x1A, 0x06, 0x00, 0x00, 0x00},
      {0x1A, 0x05, 0xFF, 0x00, 0x00, 0x00},
      // Entry 0 but for its first byte: the search must not take 0x1A for granted.
      {0x1B, 0x05, 0x00, 0x00, 0x00},
  };
  for (const Bytes& miss : misses) {
    Bytes padded = miss;
    // The zero bytes give the search enough room for the longest entry, so that a miss cannot be
    // owed merely to the data ending early.
    padded.resize(9, 0x00);
    SCOPED_TRACE(Hex(miss.data(), miss.size()));
    EXPECT_EQ(FindControlSequence(miss.data(), miss.size()), nullptr);
    EXPECT_EQ(FindControlSequence(padded.data(), padded.size()), nullptr);
    EXPECT_EQ(FindControlSequenceByWalk(padded.data(), padded.size()), nullptr);
  }
}

TEST(FindControlSequence, FindsEveryEntryAtEveryOffset) {
  const uint32_t size = 32;
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const TControlSequence* entry = &ControlSequenceTable[i];
    // A five-byte entry is placed at offsets 0 to 27; at the last one it ends exactly with the
    // buffer.
    for (uint32_t offset = 0; offset + entry->Length <= size; ++offset) {
      uint8_t buffer[size];
      // Filling with 0x1A surrounds the entry with bytes that look like the start of another one,
      // which must not distract the search.
      memset(buffer, 0x1A, size);
      memcpy(buffer + offset, entry->Bytes, entry->Length);
      // Compares addresses: the result must be the table's own element, not just equal bytes.
      ASSERT_EQ(FindControlSequence(buffer + offset, size - offset), entry) << "entry " << i << " offset " << offset;
      ASSERT_EQ(FindControlSequenceByWalk(buffer + offset, size - offset), entry) << "entry " << i << " offset " << offset;
    }
    // A block of exactly the entry's length: it must be found without reading a byte more.
    const Bytes tight = EntryBytes(i);
    ASSERT_EQ(FindControlSequence(tight.data(), entry->Length), entry) << "entry " << i << " with no byte to spare";
  }
}

TEST(FindControlSequence, EntryCutShortIsNotFound) {
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const Bytes whole = EntryBytes(i);
    // Runs from 0, where nothing may be read, to one byte less than the entry.
    for (uint32_t available = 0; available < whole.size(); ++available) {
      // With the rest of the entry right behind, ignoring `available` would find it.
      ASSERT_EQ(FindControlSequence(whole.data(), available), nullptr) << "entry " << i << " available " << available;
      ASSERT_EQ(FindControlSequenceByWalk(whole.data(), available), nullptr) << "entry " << i << " available " << available;
      // Here the missing bytes are not in the block at all, so a search that reads them before
      // checking `available` is caught too.
      const Bytes cut = Exact(whole.data(), available);
      ASSERT_EQ(FindControlSequence(cut.data(), available), nullptr) << "entry " << i << " available " << available;
    }
  }
}

TEST(FindControlSequence, AgreesWithWalkOnTableLikeBytes) {
  uint32_t state = 0x2545F491;
  auto next = [&state] { return XorShift(state); };
  // Bytes that the entries are made of, so that changed ones stay near the table.
  const uint8_t common[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x1A, 0xFF};
  // Half of the draws come from the common bytes, the other half from all 256 values.
  auto someByte = [&] { return next() % 2 ? common[next() % sizeof(common)] : static_cast<uint8_t>(next()); };

  // Which entries the sweep has matched, by index.
  bool met[ControlSequenceCount] = {};
  for (uint32_t round = 0; round < 200000; ++round) {
    uint8_t s[9];
    switch (next() % 4) {
      case 0:
      case 1: {  // an entry, as is or with one or two bytes changed
        // Copies beyond the entry's own length, so the room after a short entry becomes the data
        // that follows it. No byte is redrawn in about a third of these rounds.
        memcpy(s, ControlSequenceTable[next() % ControlSequenceCount].Bytes, sizeof(s));
        for (uint32_t changes = next() % 3; changes > 0; --changes) s[next() % sizeof(s)] = someByte();
        break;
      }
      case 2:  // a table-like head over arbitrary bytes
        s[0] = 0x1A;
        // Gives 5, 6 or 7, the lengths that occur in the table.
        s[1] = static_cast<uint8_t>(5 + next() % 3);
        s[2] = next() % 2 ? 0x00 : someByte();
        for (uint32_t k = 3; k < sizeof(s); ++k) s[k] = someByte();
        break;
      default:
        for (uint8_t& b : s) b = someByte();
        // Without this, few of the arbitrary samples would get past the first byte.
        if (next() % 2) s[0] = 0x1A;
        break;
    }
    // Tries every length from 0 to 9, so one sample covers both the cut and the complete form of
    // whatever it holds.
    for (uint32_t available = 0; available <= sizeof(s); ++available) {
      const Bytes at = Exact(s, available);
      const TControlSequence* found = FindControlSequence(at.data(), available);
      ASSERT_EQ(found, FindControlSequenceByWalk(at.data(), available)) << Hex(s, sizeof(s)) << " available " << available;
      // The distance from the table's start is the entry's index.
      if (found) met[found - ControlSequenceTable] = true;
    }
  }
  // Guards the sweep itself: matches in every run must have been compared.
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) EXPECT_TRUE(met[i]) << "entry " << i << " never met";
}

}  // namespace
