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

// Bit k set where at[k] is a zero byte or 0x1A, for the 16 bytes at `at`.
__attribute__((target("sse2"))) inline uint32_t StopMask(const uint8_t* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1A)));
  return static_cast<uint32_t>(_mm_movemask_epi8(stops));
}

// The first zero byte or 0x1A at or after `cursor`, or `available` when none:
// 32 and then 16 bytes at a time while that many remain in the data, so that
// no load reaches past its end; the rest one by one.
__attribute__((target("sse2"))) inline uint32_t NextStop(const uint8_t* at, uint32_t cursor, uint32_t available) {
  while (available - cursor >= 32) {
    const uint32_t mask = StopMask(at + cursor) | StopMask(at + cursor + 16) << 16;
    if (mask) return cursor + static_cast<uint32_t>(__builtin_ctz(mask));
    cursor += 32;
  }
  if (available - cursor >= 16) {
    const uint32_t mask = StopMask(at + cursor);
    if (mask) return cursor + static_cast<uint32_t>(__builtin_ctz(mask));
    cursor += 16;
  }
  while (cursor < available && at[cursor] != 0 && at[cursor] != 0x1A) ++cursor;
  return cursor;
}

// Many bytes at a time, with SSE2.
template <TSequenceLength SequenceLength>
__attribute__((target("sse2"))) uint32_t MessageLengthWide(const uint8_t* at, uint32_t available) {
  uint32_t cursor = 0;
  for (;;) {
    cursor = NextStop(at, cursor, available);
    if (cursor == available) return available;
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
