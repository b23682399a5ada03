// tbx check: what a host relies on, one PASS or FAIL line each. Every group of
// checks runs in a child process, so a plug-in that crashes or stops the
// process fails a check instead of ending tbx.
#include <cstdio>

#include "CheckRecord.h"
#include "ChildProcess.h"
#include "Commands.h"
#include "Console.h"
#include "Files.h"
#include "Session.h"
#include "ToolError.h"

namespace {

// The names go to the child as its group argument and run in this order. A group that reports the
// plug-in as not loading ends the loop, so the groups after it are not run.
const char* const Groups[] = {"exports", "calls", "description", "outside", "positions", "getdata"};
const DWORD ChildTimeoutMs = 120000;

// Codes below 0x10000 replace the hex text with plain decimal, so 3 gives "3", while 0xC0000005
// stays hex and gains its meaning in words.
std::string ExitText(DWORD code) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  std::string out = text;
  if (code == 0xC0000005) out += " (access violation)";
  if (code == 0xC00000FD) out += " (stack overflow)";
  if (code < 0x10000) out = std::to_string(code);
  return out;
}

// Passing 0 as the unique number makes GetTempFileNameW create the file as well as name it, so the
// name is taken until the caller deletes it. Failure gives an empty string.
std::string TemporaryRecord() {
  wchar_t folder[MAX_PATH + 1], path[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, folder);
  if (!GetTempFileNameW(folder, L"tbc", 0, path)) return {};
  return Utf8(path);
}

}  // namespace

int RunCheck(const TPluginOptions& options, const TCheckOptions& check) {
  // Bad input is found here, once, before any child starts.
  if (!check.File.empty()) ReadWholeFile(check.File);
  std::wstring plugin = FullPath(Wide(options.Plugin));
  std::wstring allocator = AllocatorPathFor(plugin, options.Allocator);
  // Only the children run the plug-in's own code; here it is looked at as a file.
  if (GetFileAttributesW(plugin.c_str()) == INVALID_FILE_ATTRIBUTES) throw TToolError("no plug-in file " + options.Plugin);
  // Mapping as a data file runs no entry point and resolves no imports, so this shows just that
  // Windows accepts the file as an image. A missing dependency first shows up in a child.
  HMODULE image = LoadLibraryExW(plugin.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!image) throw TToolError("the plug-in " + options.Plugin + " does not load (Windows error " + std::to_string(GetLastError()) + ")");
  FreeLibrary(image);
  // The parent loads the allocator to name it and to see whether it has block accounting. A bad
  // one ends the command here with one error instead of a failure per group.
  TBoundAllocator bound;
  std::string reason;
  if (!LoadAllocator(allocator, &bound, &reason)) throw TToolError(Utf8(allocator) + ": " + reason);
  bool standIn = bound.Accounting.Present();
  if (options.Style.Json)
    Out(JsonLine({{"allocator", Utf8(bound.Path)}, {"stand_in", standIn}}));
  else
    Out("allocator " + Utf8(bound.Path) + (standIn ? " (the accounting stand-in)" : " (block accounting: skipped)") + "\n");

  bool allPass = true;
  for (const char* group : Groups) {
    std::string record = TemporaryRecord();
    std::vector<std::string> arguments = {CheckChildCommand, Utf8(plugin), group, record, "--allocator",
                                          Utf8(allocator)};
    if (!check.File.empty()) arguments.insert(arguments.end(), {"--file", Utf8(FullPath(Wide(check.File)))});
    if (check.Positions > 0) arguments.insert(arguments.end(), {"--positions", std::to_string(check.Positions)});
    DWORD exitCode = 0;
    bool timedOut = false;
    // RunSelf returns false both for a child that did not start and for one that ran out of time.
    // The second operand, read after the call has set it, counts the latter as started, so it gets
    // the time limit as its reason.
    bool started = RunSelf(arguments, ChildTimeoutMs, &exitCode, &timedOut) || timedOut;
    std::string contents;
    // A record that cannot be read is treated as an empty one, so the group is still judged by how
    // its process ended.
    try {
      contents = ReadWholeFile(record);
    } catch (...) {
    }
    DeleteFileW(Wide(record).c_str());
    TChildRecord seen = ParseChildRecord(contents);
    if (!started) seen.Lines.push_back({"FAIL", group, "the check's child process did not start"});
    // Both signs are needed: a child can write its last line and still crash while shutting down,
    // and one that exits with 0 may have been stopped halfway by the plug-in.
    if (started && (!seen.Done || exitCode != 0)) {
      // The most exact name wins: the check named by the crash filter, else the check that was
      // under way, else the whole group.
      std::string name = !seen.CrashName.empty() ? seen.CrashName : !seen.Running.empty() ? seen.Running : group;
      std::string reason = timedOut ? "did not finish within " + std::to_string(ChildTimeoutMs / 1000) + " s"
                                    : "the process ended with exit code " + ExitText(exitCode);
      if (!seen.CrashDetail.empty()) reason = seen.CrashDetail + "; " + reason;
      if (!seen.BoxText.empty()) reason += "; message box \"" + seen.BoxCaption + "\": " + seen.BoxText;
      seen.Lines.push_back({"FAIL", name, reason});
    }
    bool loaded = true;
    for (const TCheckLine& line : seen.Lines) {
      // Just "FAIL" counts against the result; a skipped check leaves it as it was.
      allPass = allPass && line.Verdict != "FAIL";
      // This line is written when the plug-in does not load, so its name is enough and the verdict
      // is not looked at.
      loaded = loaded && line.Name != LoadingCheck;
      if (options.Style.Json)
        Out(JsonLine({{"check", line.Name}, {"verdict", line.Verdict}, {"reason", line.Reason}}));
      else
        Out(line.Verdict + " " + line.Name + ": " + line.Reason + "\n");
    }
    // The break waits until the lines are printed, so the loading failure is shown before the
    // other groups are dropped.
    if (!loaded) break;
  }
  if (options.Style.Json) Out(JsonLine({{"passed", allPass}}));
  else Out(allPass ? "all checks pass\n" : "some checks FAIL\n");
  return allPass ? 0 : 1;
}
