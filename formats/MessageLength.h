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

// Sixteen bytes at a time while that many remain in the data, so that no load
// reaches past its end; the rest one by one.
template <TSequenceLength SequenceLength>
__attribute__((target("sse2"))) uint32_t MessageLengthWide(const uint8_t* at, uint32_t available) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lead = _mm_set1_epi8(0x1A);
  uint32_t cursor = 0;
  for (;;) {
    uint32_t mask = 0;
    while (available - cursor >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + cursor));
      mask = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, lead))));
      if (mask) break;
      cursor += 16;
    }
    if (mask) {
      cursor += static_cast<uint32_t>(__builtin_ctz(mask));
    } else {
      while (cursor < available && at[cursor] != 0 && at[cursor] != 0x1A) ++cursor;
      if (cursor == available) return available;
    }
    if (at[cursor] == 0) return cursor + 1;
    // A branch, not a select: the next step need not wait for the lookup.
    const uint32_t length = SequenceLength(at + cursor, available - cursor);
    if (__builtin_expect(length != 0, 1))
      cursor += length;
    else
      ++cursor;
  }
}

template <TSequenceLength SequenceLength>
uint32_t MessageLength(const uint8_t* at, uint32_t available) {
  return ProcessorHasSse2 ? MessageLengthWide<SequenceLength>(at, available)
                           : MessageLengthBytes<SequenceLength>(at, available);
}
