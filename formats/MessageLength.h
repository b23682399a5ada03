#pragma once
#include <stdint.h>

#include "ControlSequenceTable.h"

using TFindControlSequence = const TControlSequence* (*)(const uint8_t* at, uint32_t available);

// Bytes from `at` up to and including the closing zero byte, or all `available`
// bytes when none closes the message. A sequence counts only when it lies
// whole inside the data; otherwise its bytes are text like any other. The
// search is a parameter so that a benchmark can time this very loop against
// other ways of finding an entry.
template <TFindControlSequence Find>
uint32_t MessageLength(const uint8_t* at, uint32_t available) {
  uint32_t cursor = 0;
  while (cursor < available) {
    uint8_t b = at[cursor];
    if (b == 0) return cursor + 1;
    const TControlSequence* sequence = b == 0x1A ? Find(at + cursor, available - cursor) : nullptr;
    cursor += sequence ? sequence->Length : 1;
  }
  return available;
}
