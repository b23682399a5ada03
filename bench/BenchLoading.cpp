/*
 * Loads one plug-in, confirms which allocator it bound, then resolves its exports; the first
 * failing step returns its message.
 */
#include "BenchLoading.h"

namespace {

template <typename T>
T Lookup(HMODULE module, const char* name) {
  // A missing export comes back null; LoadPlugin tests the four together after the last lookup.
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string LastError(const char* what, const std::wstring& path) {
  return std::string(what) + " " + Utf8(path) + " (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

std::string LoadPlugin(const std::wstring& path, const TBoundAllocator& allocator, TBenchPlugin& plugin) {
  plugin.Module = LoadLibraryW(path.c_str());
  if (!plugin.Module) return LastError("cannot load the plug-in", path);
  // Checked before any export can be called: the benchmark frees some plug-in results through
  // `allocator`, which must be the one that made them.
  if (!PluginBoundAllocator(plugin.Module, allocator)) return Utf8(path) + " bound another borlndmm.dll";
  plugin.GetStrings = Lookup<TGetStrings>(plugin.Module, "GetStrings");
  plugin.DisposeStrings = Lookup<TDisposeStrings>(plugin.Module, "DisposeStrings");
  plugin.GetData = Lookup<TGetData>(plugin.Module, "GetData");
  plugin.SetVariables = Lookup<TSetVariables>(plugin.Module, "SetVariables");
  if (!plugin.GetStrings || !plugin.DisposeStrings || !plugin.GetData || !plugin.SetVariables)
    return Utf8(path) + " lacks an export";
  return {};
}
