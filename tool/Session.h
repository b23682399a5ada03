#pragma once
#include <string>

#include "host/BoundAllocator.h"
#include "host/HostPlugin.h"

// The allocator and the plug-in a command works with, loaded in that order.
// Both stay loaded until the process ends: strings handed out live in them.
struct TSession {
  TBoundAllocator Allocator;
  THostPlugin Plugin;
  std::wstring PluginPath;  // full path
};

// Which borlndmm.dll a plug-in gets: `chosen` when given, else the one in the
// plug-in's own folder, else the one beside tbx.exe.
std::wstring AllocatorPathFor(const std::wstring& pluginPath, const std::string& chosen);

// Loads the allocator, then the plug-in by its full path, and makes sure the
// plug-in bound that same allocator. Throws TToolError. With `needExports`
// false a plug-in that lacks exports still loads (Module set), for `check`.
void OpenSession(TSession& session, const std::string& pluginPath, const std::string& allocatorPath,
                 bool needExports = true);
