// The frame's portable code, linked into the test program, allocates from the
// same stand-in as the plug-ins; a stop there ends the test program loudly.
#include <cstdio>

#include <windows.h>

#include "../runtime/Memory.h"
#include "../runtime/RuntimeError.h"

[[noreturn]] void RuntimeErrorStop(uint32_t error, uintptr_t address) {
  char text[RuntimeErrorTextSize];
  FormatRuntimeError(text, error, address);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  ExitProcess(error);
}

void BindInHostAllocator() {
  HMODULE module = GetModuleHandleA("borlndmm.dll");
  auto lookup = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
  Allocator = {reinterpret_cast<TSysGetMem>(lookup("@Borlndmm@SysGetMem$qqri")),
               reinterpret_cast<TSysFreeMem>(lookup("@Borlndmm@SysFreeMem$qqrpv")),
               reinterpret_cast<TSysReallocMem>(lookup("@Borlndmm@SysReallocMem$qqrpvi"))};
}
