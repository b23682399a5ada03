#pragma once
#include <stdint.h>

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

// The entry whose bytes all lie in `at[0 .. available)` and equal them, or null.
// Same answer as trying the entries in table order, without walking all of them.
const TControlSequence* FindControlSequence(const uint8_t* at, uint32_t available);
