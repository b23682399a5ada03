#pragma once
#include <stdint.h>

#include <string>
#include <string_view>

// Numbers as users and files write them. Portable: no Windows.

// 0 to 15 for the hex digits 0-9, a-f and A-F; -1 for any other character.
int HexDigitValue(char c);

enum class TNumberRead { Number, NotNumber, OutOfRange };

// Decimal or 0x (0X) hex digits, leading zeros allowed, with a leading minus
// only where `least` is below 0; no plus, no space. OutOfRange for a number
// outside least..most, NotNumber for any other text. Callers word the message.
TNumberRead ReadNumber(std::string_view text, int64_t least, int64_t most, int64_t* value);
inline bool ParseNumber(std::string_view text, int64_t least, int64_t most, int64_t* value) {
  return ReadNumber(text, least, most, value) == TNumberRead::Number;
}

// A position on the command line: a number within 32 bits signed. Throws
// TToolError otherwise.
int32_t ParsePosition(const std::string& argument);

// le or be, little or big, in any case.
bool ParseByteOrder(std::string_view text, bool* bigEndian);

// "0x" and the hex digits of `value`, at least eight, as printf's "0x%08llx"
// (Upper: "0x%08llX"). PutHex writes them at `out`, MostHexChars at most, and
// returns their end: it allocates nothing, for the crash report.
enum class THexCase { Lower, Upper };
const size_t MostHexChars = 18;
char* PutHex(char* out, uint64_t value, THexCase letters = THexCase::Lower);
std::string Hex(uint64_t value, THexCase letters = THexCase::Lower);

// A number as the forms of the command line write it: "0x1f", "-0x10".
std::string HexNumber(int64_t value);
