// The frame's portable code, linked into the test program, allocates from the
// same stand-in as the plug-ins; a stop there ends the test program loudly.
#include <cstdio>

#include <windows.h>

#include "runtime/Memory.h"
#include "runtime/RuntimeError.h"
#include "host/HostMemory.h"

[[noreturn]] void RuntimeErrorStop(uint32_t error, uintptr_t address) {
  char text[RuntimeErrorTextSize];
  FormatRuntimeError(text, error, address);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  ExitProcess(error);
}

void BindInHostAllocator() { Allocator = SharedAllocator(); }
