#pragma once
#include <future>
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

// Who calls the plug-in once it is loaded.
enum class TPluginUse {
  Command,  // a command in tbx's own process: every export needed, a runtime-error stop reported (StopReport.h)
  Check,    // a check's child: a plug-in that lacks exports still loads, and stops are the child's to record
};

// Loads the allocator, then the plug-in by its full path, and makes sure the
// plug-in bound that same allocator. Throws TToolError, also for a file that
// is not a 32-bit Windows library.
void OpenSession(TSession& session, const std::string& pluginPath, const std::string& allocatorPath,
                 TPluginUse use = TPluginUse::Command);

// OpenSession on a thread of its own, for a command that reads its data
// meanwhile: Wine takes tens of milliseconds to load a plug-in and the system
// libraries it imports. The future's get() throws what OpenSession threw.
std::future<void> StartSession(TSession& session, const std::string& pluginPath, const std::string& allocatorPath);

// Loads the allocator at `path` (LoadAllocator); throws TToolError when it
// does not load, saying why.
void LoadNamedAllocator(const std::wstring& path, TBoundAllocator* bound);

// Throws TToolError when the file (`what`: "plug-in" or "allocator") is not a
// 32-bit Windows library.
void RequireLibrary(const std::wstring& path, const std::string& what);
