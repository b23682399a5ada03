#include "Memory.h"
#include "Processor.h"

#include <windows.h>

// The image must import the allocator so that loading the plug-in loads it too;
// the linker keeps an import only when something refers to it.
extern "C" void* const BorlndmmGetMemImport __asm__("__imp_@Borlndmm@SysGetMem$qqri");
__attribute__((used)) static const void* const KeepBorlndmmImport = &BorlndmmGetMemImport;

template <typename T>
static T Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Without all three functions nothing of the plug-in can work, so the load fails.
static bool BindAllocator() {
  HMODULE module = GetModuleHandleA("borlndmm.dll");
  if (!module) return false;
  auto getMem = Lookup<TSysGetMem>(module, "@Borlndmm@SysGetMem$qqri");
  auto freeMem = Lookup<TSysFreeMem>(module, "@Borlndmm@SysFreeMem$qqrpv");
  auto reallocMem = Lookup<TSysReallocMem>(module, "@Borlndmm@SysReallocMem$qqrpvi");
  if (!getMem || !freeMem || !reallocMem) return false;
  Allocator = {getMem, freeMem, reallocMem};
  return true;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  ProcessorHasSse2 = DetectSse2();
  ProcessorHasFastShortCopy = DetectFastShortCopy();
  return BindAllocator();
}
