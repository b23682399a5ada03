/*
 * Runs a program to its end and reports its exit code, elapsed time and peak memory.
 * ChildOutputFile opens files whose handles can go into the launch as Out and Err. RunChildProcess
 * closes just the process and thread handles it got, so the caller still has to close Out and Err.
 */
#include "ChildProcess.h"

#include <psapi.h>

#include <algorithm>

#include "CommandLine.h"

namespace {

double Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

TChildEnd RunChildProcess(const TChildLaunch& launch) {
  std::wstring command = QuoteArgument(launch.Program);
  for (const std::wstring& argument : launch.Arguments) command += L" " + QuoteArgument(argument);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (!launch.SharesConsole) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = launch.Out;
    startup.hStdError = launch.Err;
  }
  TChildEnd end;
  PROCESS_INFORMATION process;
  const double start = Seconds();
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  if (!CreateProcessW(launch.Program.c_str(), &command[0], nullptr, nullptr, !launch.SharesConsole, 0, nullptr,
                      nullptr, &startup, &process))
    return end;
  end.Started = true;
  while (WaitForSingleObject(process.hProcess, launch.PollMs) == WAIT_TIMEOUT) {
    // Without a Waiting callback a timeout just starts the next wait; with PollMs at INFINITE
    // there is no timeout, so Waiting is not called.
    if (!launch.Waiting || launch.Waiting()) continue;
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess returns before the child is gone; without this wait the exit code could
    // still read STILL_ACTIVE.
    WaitForSingleObject(process.hProcess, INFINITE);
    end.Ended = true;
    break;
  }
  end.Seconds = Seconds() - start;
  GetExitCodeProcess(process.hProcess, &end.ExitCode);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory))
    end.PeakBytes = std::max(memory.PeakWorkingSetSize, memory.PeakPagefileUsage);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return end;
}

HANDLE ChildOutputFile(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}
