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

// The lookup at a 0x1A: an entry's first four bytes (Head) and the bytes
// after them up to its end, zero beyond it (Tail). Head ^ Tail, hashed, gives
// each entry a slot of its own; the factor was found by search, and building the
// index while compiling checks it and every table property the lookup relies on.
const uint32_t ControlSequenceSlotBits = 10;
const uint32_t ControlSequenceHashFactor = 0x928D73BBu;

struct TControlSequenceKey {
  uint32_t Head, Tail;
};

struct TControlSequenceIndex {
  // One more than the table: all zero, so that it matches no bytes that begin with 0x1A.
  TControlSequenceKey Key[ControlSequenceCount + 1];
  uint8_t Slot[1u << ControlSequenceSlotBits];  // an entry, or ControlSequenceCount for none
};
extern const TControlSequenceIndex ControlSequenceIndex;

constexpr uint32_t ControlSequenceSlot(uint32_t head, uint32_t tail) {
  return ((head ^ tail) * ControlSequenceHashFactor) >> (32 - ControlSequenceSlotBits);
}

// The entry with this Head and Tail, or ControlSequenceCount.
inline uint32_t ControlSequenceNumber(uint32_t head, uint32_t tail) {
  const uint32_t number = ControlSequenceIndex.Slot[ControlSequenceSlot(head, tail)];
  const TControlSequenceKey& key = ControlSequenceIndex.Key[number];
  return ((key.Head ^ head) | (key.Tail ^ tail)) == 0 ? number : ControlSequenceCount;
}

// The entry whose bytes all lie in `at[0 .. available)` and equal them, or null.
// Same answer as trying the entries in table order: at most one can match, and
// since each entry's second byte is its length, that byte tells which bytes to
// compare; data whose second byte is not 5, 6 or 7 matches none.
inline const TControlSequence* FindControlSequence(const uint8_t* at, uint32_t available) {
  if (available < 5 || at[0] != 0x1A) return nullptr;
  const uint32_t length = at[1];
  if (length - 5 > 2 || length > available) return nullptr;
  // The last four bytes, shifted down to those after the first four.
  const uint32_t tail = LoadWord32(at + length - 4) >> (8 * (8 - length));
  const uint32_t number = ControlSequenceNumber(LoadWord32(at), tail);
  return number < ControlSequenceCount ? &ControlSequenceTable[number] : nullptr;
}

// The length of the entry that begins at `at` (see FindControlSequence), or 0.
// Taken from the data's second byte, which a match has shown to be the
// entry's length: the scan can move on before the entry's own bytes arrive.
inline uint32_t ControlSequenceLengthAt(const uint8_t* at, uint32_t available) {
  return FindControlSequence(at, available) ? at[1] : 0;
}

// Bits 1 to Length - 1 of the entry that begins at `at`, the bytes it covers
// after its first, or 0 for none; where at least 8 bytes from `at` lie in the
// data, whatever they hold. No test of the bounds, the first byte or the
// length, and no branch, so that the lookups of a scan need not wait for one
// another. A second byte other than 5, 6 or 7 masks the tail wrongly, but then
// the Head matches no entry; bytes that meet the all-zero key are of length 0.
constexpr uint32_t ControlSequenceTailMask[4] = {0, 0xFF, 0xFFFF, 0xFFFFFF};  // by length % 4
constexpr uint32_t ControlSequenceInterior[4] = {0, 0x1E, 0x3E, 0x7E};
inline uint32_t ControlSequenceSpanWithin(const uint8_t* at) {
  const uint32_t head = LoadWord32(at);
  const uint32_t length = head >> 8 & 3;
  const uint32_t tail = LoadWord32(at + 4) & ControlSequenceTailMask[length];
  const TControlSequenceKey& key = ControlSequenceIndex.Key[ControlSequenceIndex.Slot[ControlSequenceSlot(head, tail)]];
  const uint32_t differ = (key.Head ^ head) | (key.Tail ^ tail);
  return ControlSequenceInterior[length] & (0u - static_cast<uint32_t>(differ == 0));
}
