#pragma once
#include <stdint.h>

// 32-bit words at any byte address, in the processor's own byte order.
inline uint32_t LoadWord32(const uint8_t* at) {
  uint32_t word;
  __builtin_memcpy(&word, at, sizeof word);
  return word;
}

inline void StoreWord32(uint8_t* at, uint32_t word) { __builtin_memcpy(at, &word, sizeof word); }
