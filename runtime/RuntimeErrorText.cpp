/*
 * Copies a fixed template with its zero byte, then overwrites the number and address from their
 * last digits backwards. Error 203 fills indexes 16, 15 and 14 and leaves 13 blank; error 0 still
 * prints one digit.
 */
#include "RuntimeError.h"

void FormatRuntimeError(char (&text)[RuntimeErrorTextSize], uint32_t error, uintptr_t address) {
  const char pattern[] = "Runtime error     at 00000000";
  static_assert(sizeof(pattern) == RuntimeErrorTextSize, "text size");
  for (uint32_t i = 0; i < RuntimeErrorTextSize; ++i) text[i] = pattern[i];
  // Right-aligned so the last digit is the 17th character (index 16).
  for (int i = 16; i >= 13 && (error != 0 || i == 16); --i, error /= 10) text[i] = static_cast<char>('0' + error % 10);
  const char hex[] = "0123456789ABCDEF";
  for (int i = 28; i >= 21; --i, address >>= 4) text[i] = hex[address & 0xF];
}
