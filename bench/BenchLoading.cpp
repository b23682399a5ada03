#include "BenchLoading.h"

namespace {

template <typename T>
T Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string LastError(const char* what, const std::wstring& path) {
  return std::string(what) + " " + Utf8(path) + " (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

std::string LoadAllocator(const std::wstring& path, TBenchAllocator& allocator) {
  if (GetModuleHandleW(L"borlndmm.dll")) return "a borlndmm.dll is already loaded";
  allocator.Module = LoadLibraryW(path.c_str());
  if (!allocator.Module) return LastError("cannot load the allocator", path);
  allocator.Functions = {Lookup<TSysGetMem>(allocator.Module, "@Borlndmm@SysGetMem$qqri"),
                         Lookup<TSysFreeMem>(allocator.Module, "@Borlndmm@SysFreeMem$qqrpv"),
                         Lookup<TSysReallocMem>(allocator.Module, "@Borlndmm@SysReallocMem$qqrpvi")};
  if (!allocator.Functions.GetMem || !allocator.Functions.FreeMem || !allocator.Functions.ReallocMem)
    return Utf8(path) + " lacks one of the three allocator functions";
  if (GetModuleHandleW(L"borlndmm.dll") != allocator.Module)
    return Utf8(path) + " does not answer to the name borlndmm.dll";
  return {};
}

std::string LoadPlugin(const std::wstring& path, const TBenchAllocator& allocator, TBenchPlugin& plugin) {
  plugin.Module = LoadLibraryW(path.c_str());
  if (!plugin.Module) return LastError("cannot load the plug-in", path);
  if (GetModuleHandleW(L"borlndmm.dll") != allocator.Module) return Utf8(path) + " bound another borlndmm.dll";
  plugin.GetStrings = Lookup<TGetStrings>(plugin.Module, "GetStrings");
  plugin.DisposeStrings = Lookup<TDisposeStrings>(plugin.Module, "DisposeStrings");
  plugin.GetData = Lookup<TGetData>(plugin.Module, "GetData");
  plugin.SetVariables = Lookup<TSetVariables>(plugin.Module, "SetVariables");
  if (!plugin.GetStrings || !plugin.DisposeStrings || !plugin.GetData || !plugin.SetVariables)
    return Utf8(path) + " lacks an export";
  return {};
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::wstring ProgramFolderW() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}
