/*
 * Converts between text and numbers. ReadNumber does the parsing: it strips the minus and the 0x,
 * gathers an unsigned magnitude and holds it against the caller's range, and ParsePosition turns
 * its outcome into a value or an error. In the other direction PutHex fills a caller's buffer, and
 * Hex wraps that in a string.
 */
#include "Numbers.h"

#include <cstdio>

#include "ToolError.h"

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

TNumberRead ReadNumber(std::string_view text, int64_t least, int64_t most, int64_t* value) {
  // Where negatives are not allowed the minus stays in the text and fails as a digit, giving
  // NotNumber rather than OutOfRange.
  const bool negative = least < 0 && !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  unsigned radix = 10;
  // A bare "0x" is too short for the prefix, so it is read as decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return TNumberRead::NotNumber;
  // The whole text must be digits before its size counts.
  const uint64_t limit = negative ? 0 - static_cast<uint64_t>(least) : most < 0 ? 0 : static_cast<uint64_t>(most);
  uint64_t magnitude = 0;
  bool beyond = false;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return TNumberRead::NotNumber;
    // Digits are still checked past the limit, so a huge number ending in "z" is NotNumber.
    if (beyond) continue;
    // Dividing first keeps the multiplication from overflowing. With limit 127 in decimal, 12
    // passes because 127 / 10 is 12; a following 8 makes 128, which the second test catches.
    beyond = magnitude > limit / radix;
    if (!beyond) magnitude = magnitude * radix + static_cast<unsigned>(digit);
    beyond = beyond || magnitude > limit;
  }
  // Negating while unsigned lets the lowest 64-bit value through, whose magnitude has no positive
  // signed form.
  const int64_t number = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  // The limit covers only one end of the range; this also catches 3 where the least is 5. The
  // output is not written on failure.
  if (beyond || number < least || number > most) return TNumberRead::OutOfRange;
  *value = number;
  return TNumberRead::Number;
}

// "0x80000000" is 2147483648 and so out of range; it does not wrap to a negative position.
int32_t ParsePosition(const std::string& argument) {
  int64_t value = 0;
  switch (ReadNumber(argument, INT32_MIN, INT32_MAX, &value)) {
    case TNumberRead::Number: return static_cast<int32_t>(value);
    case TNumberRead::OutOfRange: throw TToolError("bad position '" + argument + "': beyond 32 bits signed");
    case TNumberRead::NotNumber: break;
  }
  throw TToolError("bad position '" + argument + "': decimal or 0x hex, with a minus if need be");
}

bool ParseByteOrder(std::string_view text, bool* bigEndian) {
  std::string order(text);
  for (char& c : order) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (order == "le" || order == "little") *bigEndian = false;
  else if (order == "be" || order == "big") *bigEndian = true;
  else return false;
  return true;
}

char* PutHex(char* out, uint64_t value, THexCase letters) {
  const char* digits = letters == THexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Starts at eight digits and grows as needed: 0x123456789 takes nine. Stopping at 16 also keeps
  // the shift below 64 bits.
  int count = 8;
  while (count < 16 && value >> (4 * count)) ++count;
  *out++ = '0';
  *out++ = 'x';
  for (int i = count - 1; i >= 0; --i) *out++ = digits[value >> (4 * i) & 15];
  return out;
}

std::string Hex(uint64_t value, THexCase letters) {
  char text[MostHexChars];
  // PutHex writes no terminator, so the returned end sets the length.
  return std::string(text, PutHex(text, value, letters));
}

std::string HexNumber(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%s0x%llx", value < 0 ? "-" : "",
                static_cast<unsigned long long>(value < 0 ? -value : value));
  return text;
}
