// tbx check: what a host relies on, one PASS or FAIL line each. Every group of
// checks runs in a child process, so a plug-in that crashes or stops the
// process fails a check instead of ending tbx.
#include <set>

#include "check/CheckChild.h"
#include "check/CheckGroups.h"
#include "check/CheckRecord.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "output/Console.h"
#include "system/Files.h"
#include "output/Progress.h"
#include "plugin/Session.h"
#include "base/Numbers.h"
#include "base/ToolError.h"
#include "host/ChildProcess.h"

namespace {

// A child that writes nothing for this long hangs: a long group writes its
// progress a few times a second.
const ULONGLONG ChildSilenceMs = 120000;
const DWORD PollMs = 250;

std::string ExitText(DWORD code) {
  std::string out = Hex(code, THexCase::Upper);
  if (code == 0xC0000005) out += " (access violation)";
  if (code == 0xC00000FD) out += " (stack overflow)";
  if (code < 0x10000) out = std::to_string(code);
  return out;
}

std::string TemporaryRecord() {
  wchar_t folder[MAX_PATH + 1], path[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, folder);
  if (!GetTempFileNameW(folder, L"tbc", 0, path)) return {};
  return Utf8(path);
}

std::string ReadRecord(const std::string& record) {
  try {
    return ReadWholeFile(record);
  } catch (const TToolError&) {
    return {};
  }
}

std::string ProgressText(const TChildRecord& seen) {
  if (seen.ProgressCount <= 0) return {};
  return "check: position " + std::to_string(seen.ProgressDone) + " of " + std::to_string(seen.ProgressCount) + " (" +
         std::to_string(seen.ProgressDone * 100 / seen.ProgressCount) + "%)";
}

// Runs one group's child and gives every line it is to show: the child's own,
// and a FAIL when the child did not end well.
std::vector<TCheckLine> RunGroup(const TCheckGroup& group, const std::vector<std::string>& arguments,
                                 TProgressLine& progress) {
  std::string record = TemporaryRecord();
  std::vector<std::string> childArguments = arguments;
  childArguments.insert(childArguments.begin() + 2, {group.Word, record});
  size_t seenSize = 0;
  ULONGLONG changed = GetTickCount64();
  auto waiting = [&] {
    std::string contents = ReadRecord(record);
    if (contents.size() != seenSize) {
      seenSize = contents.size();
      changed = GetTickCount64();
      ShowProgress(progress, ProgressText(ParseChildRecord(contents)));
    }
    return GetTickCount64() - changed < ChildSilenceMs;
  };
  TChildLaunch launch;
  launch.Program = ProgramFileW();
  for (const std::string& argument : childArguments) launch.Arguments.push_back(Wide(argument));
  launch.SharesConsole = true;
  launch.PollMs = PollMs;
  launch.Waiting = waiting;
  const TChildEnd child = RunChildProcess(launch);
  const bool started = child.Started, silent = child.Ended;
  const DWORD exitCode = silent ? 0 : child.ExitCode;  // one ended for its silence is judged by its record
  ClearProgress(progress);
  TChildRecord seen = ParseChildRecord(ReadRecord(record));
  DeleteFileW(Wide(record).c_str());
  if (!started) seen.Lines.push_back({"FAIL", group.Checks[0], "the check's child process did not start"});
  if (started && (!seen.Done || exitCode != 0)) {
    std::string name = !seen.CrashName.empty() ? seen.CrashName : !seen.Running.empty() ? seen.Running : group.Checks[0];
    std::string reason = silent ? "gave no sign of progress for " + std::to_string(ChildSilenceMs / 1000) + " s"
                                : "the process ended with exit code " + ExitText(exitCode);
    if (!seen.CrashDetail.empty()) reason = seen.CrashDetail + "; " + reason;
    if (!seen.BoxText.empty()) reason += "; message box \"" + seen.BoxCaption + "\": " + seen.BoxText;
    seen.Lines.push_back({"FAIL", name, reason});
  }
  // Checks that the end of the child left without a line of their own.
  for (const char* check : group.Checks) {
    bool named = false;
    for (const TCheckLine& line : seen.Lines) named = named || line.Name == check;
    if (!named && !seen.Done) seen.Lines.push_back({"skipped", check, "not run to its end: the process ended first"});
  }
  return seen.Lines;
}

int RunCheck(const TPluginOptions& options, const TCheckOptions& check) {
  // Bad input is found here, once, before any child starts.
  if (!check.File.empty() && ReadWholeFile(check.File).empty())
    throw TToolError(check.File + " is empty: there is nothing to read");
  std::wstring plugin = FullPath(Wide(options.Plugin));
  std::wstring allocator = AllocatorPathFor(plugin, options.Allocator);
  // Only the children run the plug-in's own code; here it is looked at as a file.
  if (GetFileAttributesW(plugin.c_str()) == INVALID_FILE_ATTRIBUTES) throw TToolError("no plug-in file " + options.Plugin);
  RequireLibrary(plugin, "plug-in");
  TBoundAllocator bound;
  LoadNamedAllocator(allocator, &bound);
  bool standIn = bound.Accounting.Present();
  if (options.Style.Json)
    Out(JsonLine({{"allocator", Utf8(bound.Path)}, {"stand_in", standIn}}));
  else
    Out("allocator " + Utf8(bound.Path) + (standIn ? " (the accounting stand-in)" : " (block accounting: skipped)") + "\n");

  // The child's arguments; RunGroup puts the group's word and record after the plug-in.
  std::vector<std::string> arguments = {CheckChildCommand, Utf8(plugin), "--allocator", Utf8(allocator)};
  if (!check.File.empty()) arguments.insert(arguments.end(), {"--file", Utf8(FullPath(Wide(check.File)))});
  if (check.Positions > 0) arguments.insert(arguments.end(), {"--positions", std::to_string(check.Positions)});
  TProgressLine progress = ProgressLine();
  bool allPass = true;
  std::set<std::pair<std::string, std::string>> shown;  // a fault at unloading fails every group alike: once
  for (const TCheckGroup& group : CheckGroups) {
    bool loaded = true;
    for (const TCheckLine& line : RunGroup(group, arguments, progress)) {
      loaded = loaded && line.Name != LoadingCheck;
      if (line.Verdict == "FAIL" && !shown.insert({line.Name, line.Reason}).second) continue;
      allPass = allPass && line.Verdict != "FAIL";
      if (options.Style.Json)
        Out(JsonLine({{"check", line.Name}, {"verdict", line.Verdict}, {"reason", line.Reason}}));
      else
        Out(line.Verdict + " " + line.Name + ": " + line.Reason + "\n");
    }
    if (!loaded) break;
  }
  if (options.Style.Json) Out(JsonLine({{"passed", allPass}}));
  else Out(allPass ? "all checks pass\n" : "some checks FAIL\n");
  return allPass ? DoneExit : IncompleteExit;
}

// CLI11's own checks of a number say "not in range 0 to 1.8e308".
const CLI::Validator PositionCount(
    [](std::string& text) -> std::string {
      int64_t n = 0;
      const bool decimal = text.find_first_not_of("0123456789") == std::string::npos;
      return decimal && ParseNumber(text, 1, INT32_MAX, &n) ? "" : "wants a count from 1 to 2147483647, not '" + text + "'";
    },
    "N");

}  // namespace

TCommand AddCheckCommand(CLI::App& app) {
  auto options = std::make_shared<TWithPlugin<TCheckOptions>>();
  CLI::App* command = AddPluginCommand(app, "check", "what a host relies on, one PASS or FAIL line each",
                                       options->Plugin);
  command->add_option("FILE", options->Own.File, "data to read at every position (default: built-in sample)");
  command->add_option("--positions", options->Own.Positions, "sample this many positions evenly")->check(PositionCount);
  return {command, [options] { return RunCheck(options->Plugin, options->Own); }};
}
