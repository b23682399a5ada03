#pragma once
#include <stdint.h>
#include <windows.h>

#include <string>

#include "../needs/Needs.h"
#include "../runtime/Memory.h"

// Windows binds a DLL's import by base name to a module already loaded, so the
// allocator loaded here first is the one every plug-in loaded later shares.
struct TBenchAllocator {
  HMODULE Module = nullptr;
  TAllocator Functions = {};
};

// Empty on success, else what went wrong.
std::string LoadAllocator(const std::wstring& path, TBenchAllocator& allocator);

using TGetStrings = TTextStringList*(__stdcall*)(int32_t, int32_t);
using TDisposeStrings = void(__stdcall*)(TTextStringList*);
using TGetData = void(__stdcall*)(HostString*, const TTextStringList*);
using TSetVariables = void(__stdcall*)(const uint8_t*, int32_t, int32_t, int32_t, int32_t);

// The exports the benchmark times, called directly as a host does.
struct TBenchPlugin {
  HMODULE Module = nullptr;
  TGetStrings GetStrings = nullptr;
  TDisposeStrings DisposeStrings = nullptr;
  TGetData GetData = nullptr;
  TSetVariables SetVariables = nullptr;
};

// Empty on success; fails too when the plug-in bound another borlndmm.dll.
std::string LoadPlugin(const std::wstring& path, const TBenchAllocator& allocator, TBenchPlugin& plugin);

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// The folder of the running program, with a trailing backslash.
std::wstring ProgramFolderW();
