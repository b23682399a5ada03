/*
 * Loads a borlndmm.dll, looks up its memory functions and optional accounting calls by export
 * name, and later tells whether plug-ins use that same module. LoadAllocator fills the
 * TBoundAllocator that both checks compare against, so it has to succeed first.
 * PluginBoundAllocator then reads the import slots of a plug-in that is already loaded.
 */
#include "BoundAllocator.h"

#include <vector>

#include "ImportTable.h"

template <typename T>
static T Lookup(HMODULE module, const char* name) {
  // A missing export comes back as null, which the callers test for.
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TAccounting AccountingOf(HMODULE allocator) {
  TAccounting accounting;
  accounting.State = Lookup<decltype(accounting.State)>(allocator, "StandinState");
  accounting.Reset = Lookup<decltype(accounting.Reset)>(allocator, "StandinReset");
  accounting.Owns = Lookup<decltype(accounting.Owns)>(allocator, "StandinOwns");
  // One missing call clears the other two, so callers see all three or none.
  if (!accounting.Present()) accounting = {};
  return accounting;
}

static std::wstring ModulePath(HMODULE module) {
  std::vector<wchar_t> path(32768);
  DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
  // If the call fails, n is 0 and the path comes out empty.
  return std::wstring(path.data(), n);
}

bool LoadAllocator(const std::wstring& path, TBoundAllocator* bound, std::string* reason) {
  size_t slash = path.find_last_of(L"\\/");
  std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
  if (_wcsicmp(name.c_str(), L"borlndmm.dll") != 0) {
    *reason = "the allocator must be a file named borlndmm.dll, as plug-ins import it by that name";
    return false;
  }
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) {
    *reason = "the allocator does not load (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  TAllocator functions = {Lookup<TSysGetMem>(module, "@Borlndmm@SysGetMem$qqri"),
                          Lookup<TSysFreeMem>(module, "@Borlndmm@SysFreeMem$qqrpv"),
                          Lookup<TSysReallocMem>(module, "@Borlndmm@SysReallocMem$qqrpvi")};
  if (!functions.GetMem || !functions.FreeMem || !functions.ReallocMem) {
    *reason = "the allocator lacks SysGetMem, SysFreeMem or SysReallocMem";
    FreeLibrary(module);
    return false;
  }
  // Written only once all three functions are found, so a failed load leaves the caller's struct
  // as it was.
  bound->Module = module;
  bound->Path = ModulePath(module);
  bound->Functions = functions;
  bound->Accounting = AccountingOf(module);
  return true;
}

bool IsTheBoundAllocator(const TBoundAllocator& bound) {
  // Without the first test, a null Module would equal the null returned when no borlndmm.dll is
  // loaded.
  return bound.Module && GetModuleHandleW(L"borlndmm.dll") == bound.Module;
}

bool PluginBoundAllocator(HMODULE plugin, const TBoundAllocator& bound) {
  if (!IsTheBoundAllocator(bound)) return false;
  // A plug-in that imports nothing from borlndmm.dll passes.
  for (const TImportSlot& import : ImportSlots(plugin)) {
    if (_stricmp(import.Library, "borlndmm.dll") != 0) continue;
    FARPROC own = import.Function ? GetProcAddress(bound.Module, import.Function)
                                  : GetProcAddress(bound.Module, MAKEINTRESOURCEA(import.Ordinal));
    if (!own || *import.Slot != static_cast<DWORD>(reinterpret_cast<uintptr_t>(own))) return false;
  }
  return true;
}
