#pragma once
#include <string>

// "02 41 00" as the three bytes it names.
std::string Hex(const char* text);

// The bytes as "02 41 00", for readable failures.
std::string ToHex(const std::string& bytes);

// `n` bytes of a pattern that differs from one position to the next.
std::string Pattern(size_t n, unsigned seed = 0);

// `characters` 16-bit characters `c`, low byte first.
std::string WideRun(size_t characters, char c);

// A two-byte count of 300 characters, more than writing back keeps, then the
// one-byte-count string "AB" that a walk must still reach.
std::string LongerThanTheCap();
