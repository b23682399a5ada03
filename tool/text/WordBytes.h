#pragma once
#include <stdint.h>

#include <cstring>
#include <string_view>

// Tests of a machine word's bytes at once, for the loops that pass over runs
// of plain text: each is exact for the word as a whole, whatever it holds. A
// word is the register's size, so that a 32-bit build keeps the loop in its
// registers.

using TWordBytes = uintptr_t;
const size_t WordBytes = sizeof(TWordBytes);
const TWordBytes EachByteOne = ~TWordBytes{0} / 0xFF;
const TWordBytes EachByteHigh = EachByteOne * 0x80;

inline TWordBytes WordAt(const char* bytes) {
  TWordBytes word;
  std::memcpy(&word, bytes, WordBytes);
  return word;
}

inline bool AnyHighByte(TWordBytes word) { return (word & EachByteHigh) != 0; }

// A byte below `bound` (at most 0x80): a borrow runs on only from a byte that is.
inline bool AnyByteBelow(TWordBytes word, uint8_t bound) {
  return ((word - EachByteOne * bound) & ~word & EachByteHigh) != 0;
}

inline bool AnyByteIs(TWordBytes word, uint8_t value) { return AnyByteBelow(word ^ (EachByteOne * value), 1); }

// The first `a` or `b` in `text` from `from`, else npos: a word at a time,
// where Wine's C library and find_first_of look at each byte in turn.
inline size_t FindEither(std::string_view text, char a, char b, size_t from = 0) {
  size_t at = from;
  for (TWordBytes word; at + WordBytes <= text.size(); at += WordBytes) {
    word = WordAt(text.data() + at);
    if (AnyByteIs(word, static_cast<uint8_t>(a)) || AnyByteIs(word, static_cast<uint8_t>(b))) break;
  }
  for (; at < text.size(); ++at)
    if (text[at] == a || text[at] == b) return at;
  return std::string_view::npos;
}

inline size_t FindByte(std::string_view text, char value, size_t from = 0) {
  return FindEither(text, value, value, from);
}
