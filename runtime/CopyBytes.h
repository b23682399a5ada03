#pragma once
#include <emmintrin.h>
#include <stdint.h>

#include "Processor.h"
#include "Words.h"

// Copies between blocks that do not overlap, reading only from[0 .. n).
// Most strings are short, and on most processors a short rep movsb costs more
// in starting than in moving; there, up to ShortCopyBytes they move in
// overlapping words.
const uint32_t ShortCopyBytes = 256;

// 16 <= n <= ShortCopyBytes.
__attribute__((target("sse2"))) inline void CopyShortWide(uint8_t* to, const uint8_t* from, uint32_t n) {
  const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
  for (uint32_t k = 0; k + 16 < n; k += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), last);
}

// n < 16.
inline void CopyTiny(uint8_t* to, const uint8_t* from, uint32_t n) {
  if (n >= 4) {
    const uint32_t last = LoadWord32(from + n - 4);
    for (uint32_t k = 0; k + 4 < n; k += 4) StoreWord32(to + k, LoadWord32(from + k));
    StoreWord32(to + n - 4, last);
  } else if (n) {
    // 1 to 3 bytes: the first, the middle and the last cover them all.
    const uint8_t first = from[0], middle = from[n / 2], end = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = end;
  }
}

inline void CopyRepMovsb(uint8_t* to, const uint8_t* from, uint32_t n) {
  __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
}

enum TCopyPath { CopyPathRepMovsb, CopyPathTiny, CopyPathShortWide, CopyPathBuiltin };

// How a copy of n bytes goes on a processor with these features; apart from
// CopyBytes so that processors other than this one can be tried.
inline TCopyPath CopyPathFor(TProcessorFeatures features, uint32_t n) {
  if (features.FastShortCopy) return CopyPathRepMovsb;
  if (n < 16) return CopyPathTiny;
  if (n <= ShortCopyBytes && features.Sse2) return CopyPathShortWide;
  return CopyPathBuiltin;
}

inline void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t n) {
  switch (CopyPathFor({ProcessorHasSse2, ProcessorHasFastShortCopy}, n)) {
    case CopyPathRepMovsb:
      CopyRepMovsb(to, from, n);
      return;
    case CopyPathTiny:
      CopyTiny(to, from, n);
      return;
    case CopyPathShortWide:
      CopyShortWide(to, from, n);
      return;
    case CopyPathBuiltin:
      __builtin_memcpy(to, from, n);  // inline rep movsb in the images
      return;
  }
}
