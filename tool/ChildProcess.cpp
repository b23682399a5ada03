/*
 * Starts a second copy of the running program with a quoted command line, waits for it under a
 * time limit and hands back its exit code.
 */
#include "ChildProcess.h"

#include "Console.h"
#include "host/CommandLine.h"

bool RunSelf(const std::vector<std::string>& arguments, DWORD timeoutMs, DWORD* exitCode, bool* timedOut) {
  std::vector<wchar_t> program(32768);
  DWORD n = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  std::wstring command = QuoteArgument(std::wstring(program.data(), n));
  for (const std::string& argument : arguments) command += L" " + QuoteArgument(Wide(argument));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  *exitCode = 0;
  *timedOut = false;
  // CreateProcessW may write into the command line, so it gets the string's own modifiable buffer.
  if (!CreateProcessW(program.data(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess returns before the child is gone; this wait lets the caller then read and
    // delete files the child had open.
    WaitForSingleObject(process.hProcess, INFINITE);
    *timedOut = true;
  } else {
    GetExitCodeProcess(process.hProcess, exitCode);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return !*timedOut;
}
