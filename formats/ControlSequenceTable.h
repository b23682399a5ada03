#pragma once
#include <stdint.h>

#include "../runtime/Words.h"

// One control sequence of a message: 5 to 7 bytes that begin with 0x1A and may
// hold zero bytes; only the first Length bytes of Bytes belong to it.
struct TControlSequence {
  uint8_t Length;
  uint8_t Bytes[9];
};

const uint32_t ControlSequenceCount = 189;

// Constant data in the image, in ascending byte order; no entry is the beginning
// of another, and each entry's second byte equals its length.
extern const TControlSequence ControlSequenceTable[ControlSequenceCount];

// The lookup at a 0x1A: each entry's bytes after the first, read as two
// words that overlap for entries of 6 and 7 bytes, hash to a slot of their own.
// The hash and its factor were chosen so that no two entries share a slot;
// building the slots while compiling checks that, and every table property
// the lookup relies on.
const uint32_t ControlSequenceSlotBits = 11;
const uint32_t ControlSequenceHashFactor = 0xE7A3516Fu;
const uint8_t NoControlSequence = 0xFF;

struct TControlSequenceSlots {
  uint8_t Entry[1u << ControlSequenceSlotBits];  // table index, or NoControlSequence
};
extern const TControlSequenceSlots ControlSequenceSlots;

constexpr uint32_t ControlSequenceSlot(uint32_t low, uint32_t high) {
  return ((low ^ (high >> 8) ^ (high << 5)) * ControlSequenceHashFactor) >> (32 - ControlSequenceSlotBits);
}

// The entry whose bytes all lie in `at[0 .. available)` and equal them, or null.
// Same answer as trying the entries in table order: at most one can match, and
// since each entry's second byte is its length, that byte tells which bytes to
// compare; data whose second byte is not 5, 6 or 7 matches none.
inline const TControlSequence* FindControlSequence(const uint8_t* at, uint32_t available) {
  if (available < 5 || at[0] != 0x1A) return nullptr;
  const uint32_t low = LoadWord32(at + 1);
  const uint32_t length = low & 0xFF;
  if (length - 5 > 2 || length > available) return nullptr;
  const uint32_t high = LoadWord32(at + length - 4);
  const uint8_t slot = ControlSequenceSlots.Entry[ControlSequenceSlot(low, high)];
  if (slot == NoControlSequence) return nullptr;
  const TControlSequence& entry = ControlSequenceTable[slot];
  return LoadWord32(entry.Bytes + 1) == low && LoadWord32(entry.Bytes + length - 4) == high ? &entry : nullptr;
}

// The length of the entry that begins at `at` (see FindControlSequence), or 0.
// Taken from the data's second byte, which a match has shown to be the
// entry's length: the scan can move on before the entry's own bytes arrive.
inline uint32_t ControlSequenceLengthAt(const uint8_t* at, uint32_t available) {
  return FindControlSequence(at, available) ? at[1] : 0;
}
