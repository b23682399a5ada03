/*
 * Settles the two paths, loads both modules and checks each step before the next, so that a
 * failure throws with a message naming the file concerned. The allocator has to be in the process
 * before the plug-in loads, because Windows satisfies an import by name from a module already
 * loaded under that name. A throw part way leaves the session filled up to that step.
 */
#include "Session.h"

#include "Console.h"
#include "Files.h"
#include "ToolError.h"

// A folder counts as absent, so a directory given as a path is refused before anything loads.
static bool Exists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Only the file beside the plug-in is tested here. A chosen path that does not exist is returned
// all the same, and OpenSession then throws rather than falling back to another allocator.
std::wstring AllocatorPathFor(const std::wstring& pluginPath, const std::string& chosen) {
  if (!chosen.empty()) return FullPath(Wide(chosen));
  std::wstring beside = FolderOf(pluginPath) + L"borlndmm.dll";
  if (Exists(beside)) return beside;
  return ProgramFolderW() + L"borlndmm.dll";
}

void OpenSession(TSession& session, const std::string& pluginPath, const std::string& allocatorPath, bool needExports) {
  session.PluginPath = FullPath(Wide(pluginPath));
  if (!Exists(session.PluginPath)) throw TToolError("no plug-in file " + pluginPath);
  std::wstring allocator = AllocatorPathFor(session.PluginPath, allocatorPath);
  if (!Exists(allocator)) throw TToolError("no allocator " + Utf8(allocator));
  std::string reason;
  if (!LoadAllocator(allocator, &session.Allocator, &reason)) throw TToolError(Utf8(allocator) + ": " + reason);
  SetLastError(0);
  session.Plugin.Module = LoadLibraryW(session.PluginPath.c_str());
  if (!session.Plugin.Module)
    throw TToolError("the plug-in " + pluginPath + " does not load (Windows error " + std::to_string(GetLastError()) +
                     ")");
  if (!PluginBoundAllocator(session.Plugin.Module, session.Allocator))
    throw TToolError("the plug-in " + pluginPath + " did not bind " + Utf8(session.Allocator.Path));
  // FindExports stands first in the condition so that it runs even when needExports is false. The
  // loop names the first export lacking by name or by ordinal.
  if (!session.Plugin.FindExports() && needExports) {
    for (int i = 0; i < ExportCount; ++i)
      if (!session.Plugin.ByName[i] || !session.Plugin.ByOrdinal[i])
        throw TToolError("the plug-in " + pluginPath + " lacks the export " + ExportTable[i].Name + " (ordinal " +
                         std::to_string(ExportTable[i].Ordinal) + ")");
  }
}
