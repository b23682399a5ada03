#pragma once
#include <stdint.h>

#include "../../formats/ControlSequenceTable.h"

// The plain search that FindControlSequence must agree with: entries in table
// order, entry 0 first, stopping at the first whose bytes all lie inside
// at[0 .. available) and equal them.
inline const TControlSequence* FindControlSequenceByWalk(const uint8_t* at, uint32_t available) {
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const TControlSequence& entry = ControlSequenceTable[i];
    if (entry.Length > available) continue;
    uint32_t k = 0;
    while (k < entry.Length && at[k] == entry.Bytes[k]) ++k;
    if (k == entry.Length) return &entry;
  }
  return nullptr;
}

inline uint32_t ControlSequenceLengthByWalk(const uint8_t* at, uint32_t available) {
  const TControlSequence* entry = FindControlSequenceByWalk(at, available);
  return entry ? entry->Length : 0;
}
