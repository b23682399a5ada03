#pragma once
#include <stdint.h>

// The same figures from the same seed every run, so that a failure or a
// timing repeats: Marsaglia's 32-bit xorshift. `state` must not be 0.
inline uint32_t XorShift(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
