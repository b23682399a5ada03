#pragma once
#include <stdint.h>
#include <windows.h>

#include <string>

#include "../needs/Needs.h"
#include "../runtime/Memory.h"

#include "host/BoundAllocator.h"
#include "host/WideText.h"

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
std::string LoadPlugin(const std::wstring& path, const TBoundAllocator& allocator, TBenchPlugin& plugin);
