#pragma once
#include <stdint.h>

const uint32_t ErrorOutOfMemory = 203;
const uint32_t ErrorInvalidPointer = 204;

// Room for "Runtime error NNNN at XXXXXXXX" and its zero byte.
const uint32_t RuntimeErrorTextSize = 30;

// Fills `text` from the template "Runtime error     at 00000000": the number
// right-aligned to end at the 17th character, the address as 8 hex digits.
void FormatRuntimeError(char (&text)[RuntimeErrorTextSize], uint32_t error, uintptr_t address);

// Shows the error and ends the process with `error` as exit code. Never returns.
[[noreturn]] void RuntimeErrorStop(uint32_t error, uintptr_t address);
