#pragma once
#include <emmintrin.h>
#include <stdint.h>

#include "../runtime/Processor.h"
#include "ControlSequenceTable.h"

// The length of the sequence that begins at `at`, or 0 for none.
using TSequenceLength = uint32_t (*)(const uint8_t* at, uint32_t available);

// Bytes from `at` up to and including the closing zero byte, or all `available`
// bytes when none closes the message. A sequence counts only when it lies
// whole inside the data; otherwise its bytes are text like any other. Only a
// zero byte or a 0x1A can end the run of text, so both scans hunt for those
// two; they differ in how many bytes they look at per step. The search is a
// parameter so that a benchmark can time this very loop against other ways of
// finding an entry.

// One byte at a time: for any processor.
template <TSequenceLength SequenceLength>
uint32_t MessageLengthBytes(const uint8_t* at, uint32_t available) {
  uint32_t cursor = 0;
  while (cursor < available) {
    uint8_t b = at[cursor];
    if (b == 0) return cursor + 1;
    const uint32_t length = b == 0x1A ? SequenceLength(at + cursor, available - cursor) : 0;
    cursor += length ? length : 1;
  }
  return available;
}

// The bytes that the sequence at `at` covers after its first, as bits 1 to
// length - 1, where at least 8 bytes from `at` lie in the data: the table's own
// lookup needs no bounds; any other is asked as if those 8 were all.
template <TSequenceLength SequenceLength>
inline uint32_t SequenceSpanWithin(const uint8_t* at) {
  return ((1u << SequenceLength(at, 8)) - 1) & ~1u;
}
template <>
inline uint32_t SequenceSpanWithin<ControlSequenceLengthAt>(const uint8_t* at) {
  return ControlSequenceSpanWithin(at);
}

// Bit k set where byte k of the 32 at `at` equals `value`.
__attribute__((target("sse2"))) inline uint32_t EqualBytes(const uint8_t* at, char value) {
  const __m128i* words = reinterpret_cast<const __m128i*>(at);
  const __m128i bytes = _mm_set1_epi8(value);
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(words), bytes))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(words + 1), bytes))) << 16;
}

// Bit k set where byte k of the 32 at `at` is a zero byte or 0x1A.
__attribute__((target("sse2"))) inline uint32_t StopBytes(const uint8_t* at) {
  const __m128i* words = reinterpret_cast<const __m128i*>(at);
  const __m128i zero = _mm_setzero_si128(), sub = _mm_set1_epi8(0x1A);
  const __m128i low = _mm_loadu_si128(words), high = _mm_loadu_si128(words + 1);
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(low, zero), _mm_cmpeq_epi8(low, sub)))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(high, zero), _mm_cmpeq_epi8(high, sub))))
             << 16;
}

// Adds to `covered` (this step's 32 bytes) and `spill` (the next step's) the
// bytes that the sequences beginning at `starts` cover after their first byte.
// Exact only where no start lies in bytes already covered.
template <TSequenceLength SequenceLength>
__attribute__((target("sse2"))) inline void CoverSequences(const uint8_t* block, uint32_t starts, uint32_t& covered,
                                                           uint32_t& spill) {
  for (; starts; starts &= starts - 1) {
    const uint32_t k = static_cast<uint32_t>(__builtin_ctz(starts));
    const uint64_t span = static_cast<uint64_t>(SequenceSpanWithin<SequenceLength>(block + k)) * (starts & (0u - starts));
    covered |= static_cast<uint32_t>(span);
    spill |= static_cast<uint32_t>(span >> 32);
  }
}

// Many bytes at a time, with SSE2: 32 bytes a step, while a lookup at any of
// them has 8 bytes to read; the last few bytes of the data one by one. A step
// looks up every 0x1A among its bytes, marks the bytes that the sequences
// found cover, and ends the message at the first zero byte left unmarked. The
// lookups of a step do not wait for one another nor for the step before: a
// 0x1A is looked up even where an earlier sequence covers it, and only then,
// which takes one of the two entries that end in 0x1A, is the step done again
// one sequence after another.
template <TSequenceLength SequenceLength>
__attribute__((target("sse2"))) uint32_t MessageLengthWide(const uint8_t* at, uint32_t available) {
  const uint8_t* block = at;
  uint32_t carried = 0;  // bit k: byte k of the step lies inside a sequence begun before it
  if (available >= 32 + 7) {
    const uint8_t* const last = at + (available - 32 - 7);
    for (;;) {
      // Text: 32 bytes a step until a zero byte or a 0x1A.
      uint32_t stops = StopBytes(block);
      if (!stops) {
        // Nothing carried reaches past a step without a zero byte or 0x1A.
        carried = 0;
        do {
          block += 32;
          if (block > last) goto rest;
        } while (!(stops = StopBytes(block)));
      }
      stops &= ~carried;
      if (stops) {
        // A zero byte before any 0x1A of the step, as plain text ends, lies in no sequence.
        const uint32_t first = static_cast<uint32_t>(__builtin_ctz(stops));
        if (block[first] == 0) return static_cast<uint32_t>(block - at) + first + 1;
      }
      const uint32_t zeros = EqualBytes(block, 0), starts = EqualBytes(block, 0x1A);
      uint32_t covered = carried, spill = 0;
      CoverSequences<SequenceLength>(block, starts, covered, spill);
      if (__builtin_expect((starts & covered) != 0, 0)) {
        covered = carried;
        spill = 0;
        for (uint32_t left = starts; left; left &= left - 1)
          if (!(covered & (left & (0u - left)))) CoverSequences<SequenceLength>(block, left & (0u - left), covered, spill);
      }
      const uint32_t ends = zeros & ~covered;
      if (ends) return static_cast<uint32_t>(block - at) + static_cast<uint32_t>(__builtin_ctz(ends)) + 1;
      carried = spill;
      block += 32;
      if (block > last) break;
    }
  }
rest:
  // The carried bits are the low ones: those of the one sequence that crossed.
  const uint32_t cursor = static_cast<uint32_t>(block - at) + static_cast<uint32_t>(__builtin_ctz(~carried));
  return cursor + MessageLengthBytes<SequenceLength>(at + cursor, available - cursor);
}

template <TSequenceLength SequenceLength>
uint32_t MessageLength(const uint8_t* at, uint32_t available) {
  return ProcessorHasSse2 ? MessageLengthWide<SequenceLength>(at, available)
                           : MessageLengthBytes<SequenceLength>(at, available);
}
