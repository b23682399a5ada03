/*
 * Makes the byte strings that tests use as data, from hexadecimal text or by rule, and turns bytes
 * back into text.
 */
#include "Bytes.h"

#include <cstdlib>

std::string Hex(const char* text) {
  std::string bytes;
  for (char* end; *text;) {
    long value = std::strtol(text, &end, 16);
    // strtol leaves `end` at `text` when it finds no number, as after trailing spaces; without
    // this the loop would not end.
    if (end == text) break;
    bytes.push_back(static_cast<char>(value));
    text = end;
  }
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

std::string Pattern(size_t n, unsigned seed) {
  std::string bytes(n, '\0');
  // 7 and 256 share no factor, so a value comes back only after 256 positions.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 13 + 1) & 0xFF);
  return bytes;
}

std::string WideRun(size_t characters, char c) {
  std::string bytes;
  for (size_t i = 0; i < characters; ++i) bytes += {c, '\0'};
  return bytes;
}

std::string LongerThanTheCap() { return Hex("01 2C") + WideRun(300, 'x') + Hex("00 02 41 00 42 00"); }
