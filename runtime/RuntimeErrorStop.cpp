/*
 * Formats into a stack buffer, needing no allocation after memory ran out, then shows it and
 * exits.
 */
#include "RuntimeError.h"

#include <windows.h>

[[noreturn]] void RuntimeErrorStop(uint32_t error, uintptr_t address) {
  char text[RuntimeErrorTextSize];
  FormatRuntimeError(text, error, address);
  MessageBoxA(nullptr, text, "Error", MB_OK);
  ExitProcess(error);
}
