/*
 * Starts a copy of the running program and waits for it in slices of pollMs, asking `waiting`
 * after each slice whether to go on.
 */
#include "ChildProcess.h"

#include "output/Console.h"
#include "host/CommandLine.h"

bool RunSelf(const std::vector<std::string>& arguments, DWORD pollMs, const std::function<bool()>& waiting,
             DWORD* exitCode, bool* ended) {
  std::vector<wchar_t> program(32768);
  DWORD n = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  std::wstring command = QuoteArgument(std::wstring(program.data(), n));
  for (const std::string& argument : arguments) command += L" " + QuoteArgument(Wide(argument));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  *exitCode = 0;
  *ended = false;
  // CreateProcessW may write into the command line, so it is given the string's own buffer.
  if (!CreateProcessW(program.data(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  while (WaitForSingleObject(process.hProcess, pollMs) == WAIT_TIMEOUT) {
    if (waiting()) continue;
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only starts the end; this wait makes sure the child is gone on return.
    WaitForSingleObject(process.hProcess, INFINITE);
    *ended = true;
    break;
  }
  if (!*ended) GetExitCodeProcess(process.hProcess, exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
