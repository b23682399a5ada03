/*
 * Finds, checks and loads the allocator and the plug-in, in that order, and throws at the first
 * step that fails. The allocator comes first so that the plug-in's import of borlndmm.dll is met
 * by the module already loaded; PluginBoundAllocator then confirms it. StartSession runs the same
 * steps on another thread.
 */
#include "Session.h"

#include "output/Console.h"
#include "system/Files.h"
#include "LibraryFile.h"
#include "StopReport.h"
#include "base/ToolError.h"

static bool Exists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // A folder of that name does not count as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring AllocatorPathFor(const std::wstring& pluginPath, const std::string& chosen) {
  if (!chosen.empty()) return FullPath(Wide(chosen));
  std::wstring beside = FolderOf(pluginPath) + L"borlndmm.dll";
  if (Exists(beside)) return beside;
  // Returned without a look at whether it exists; LoadNamedAllocator tests that.
  return ProgramFolderW() + L"borlndmm.dll";
}

void RequireLibrary(const std::wstring& path, const std::string& what) {
  std::string reason = NotA32BitLibrary(path);
  if (!reason.empty()) throw TToolError("the " + what + " " + Utf8(path) + " is not a 32-bit Windows library: " + reason);
}

void LoadNamedAllocator(const std::wstring& path, TBoundAllocator* bound) {
  if (!Exists(path)) throw TToolError("no allocator " + Utf8(path));
  // LoadAllocator says it when the name is wrong; a file of the right name that
  // is no library would get only "Windows error 193" from it.
  size_t slash = path.find_last_of(L"\\/");
  // Compares the last part of the path without regard to case; a path with no slash is compared
  // from its start.
  if (_wcsicmp(path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1), L"borlndmm.dll") == 0)
    RequireLibrary(path, "allocator");
  std::string reason;
  if (!LoadAllocator(path, bound, &reason)) throw TToolError(Utf8(path) + ": " + reason);
}

void OpenSession(TSession& session, const std::string& pluginPath, const std::string& allocatorPath, TPluginUse use) {
  session.PluginPath = FullPath(Wide(pluginPath));
  if (!Exists(session.PluginPath)) throw TToolError("no plug-in file " + pluginPath);
  std::wstring allocator = AllocatorPathFor(session.PluginPath, allocatorPath);
  // Checked before any loading, so a file of the wrong kind gets a reason in words.
  RequireLibrary(session.PluginPath, "plug-in");
  LoadNamedAllocator(allocator, &session.Allocator);
  SetLastError(0);
  session.Plugin.Module = LoadLibraryW(session.PluginPath.c_str());
  if (!session.Plugin.Module)
    throw TToolError("the plug-in " + pluginPath + " does not load (Windows error " + std::to_string(GetLastError()) +
                     ")");
  if (!PluginBoundAllocator(session.Plugin.Module, session.Allocator))
    throw TToolError("the plug-in " + pluginPath + " did not bind " + Utf8(session.Allocator.Path));
  if (use == TPluginUse::Command) ReportStopsOnStderr(session.Plugin.Module);
  // A command stops at the first export missing by name or by ordinal, either being enough. A
  // check carries on with what was found.
  if (!session.Plugin.FindExports() && use == TPluginUse::Command) {
    for (int i = 0; i < ExportCount; ++i)
      if (!session.Plugin.ByName[i] || !session.Plugin.ByOrdinal[i])
        throw TToolError("the plug-in " + pluginPath + " lacks the export " + ExportTable[i].Name + " (ordinal " +
                         std::to_string(ExportTable[i].Ordinal) + ")");
  }
}

std::future<void> StartSession(TSession& session, const std::string& pluginPath, const std::string& allocatorPath) {
  // The strings are copied into the task, but the session is held by reference: it must outlive
  // the task and be left alone until get() returns. Destroying the future also waits for the task,
  // so a future declared after its session is safely gone first.
  return std::async(std::launch::async, [&session, pluginPath, allocatorPath] { OpenSession(session, pluginPath, allocatorPath); });
}
