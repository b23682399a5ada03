#pragma once
#include <windows.h>

#include <string>

#include "../allocators/accounting/StandinState.h"
#include "../runtime/Memory.h"

// The accounting calls of the stand-in allocator, looked up in whatever
// borlndmm.dll is loaded; all null for any other allocator (the host's own
// keeps no accounting that could be asked for).
struct TAccounting {
  TStandinState*(__cdecl* State)() = nullptr;
  void(__cdecl* Reset)() = nullptr;
  int32_t(__cdecl* Owns)(const void* block) = nullptr;

  bool Present() const { return State && Reset && Owns; }
};

// The borlndmm.dll that a host loaded before its plug-ins, so that they bind it.
// The module stays loaded for the rest of the process: plug-ins and every
// string they hand out depend on it.
struct TBoundAllocator {
  HMODULE Module = nullptr;
  std::wstring Path;  // full path of the loaded file
  TAllocator Functions = {};
  TAccounting Accounting;
};

// Loads the allocator by its full path. False, with a reason, when the file does
// not load, is not named borlndmm.dll, or lacks one of the three functions.
bool LoadAllocator(const std::wstring& path, TBoundAllocator* bound, std::string* reason);

// Whether a plug-in loaded now binds this very module: Windows resolves its
// import by base name to the borlndmm.dll already loaded.
bool IsTheBoundAllocator(const TBoundAllocator& bound);

// Whether the loaded plug-in bound it: it is the module the plug-in finds by
// name, and every function that the plug-in imports from borlndmm.dll is that
// module's own.
bool PluginBoundAllocator(HMODULE plugin, const TBoundAllocator& bound);

// The accounting calls of a loaded module, if it is the stand-in.
TAccounting AccountingOf(HMODULE allocator);
