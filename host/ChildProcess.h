#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A program to run as a child process, and how.
struct TChildLaunch {
  std::wstring Program;                 // its path
  std::vector<std::wstring> Arguments;  // each reaches it as it is (QuoteArgument)
  // Its stdout and stderr: these inheritable handles, with no stdin; or, when
  // it shares the console, this process's own, and it inherits no handle.
  HANDLE Out = nullptr, Err = nullptr;
  bool SharesConsole = false;
  // While it runs, Waiting is called every PollMs; when it returns false the
  // child is ended.
  DWORD PollMs = INFINITE;
  std::function<bool()> Waiting;
};

struct TChildEnd {
  bool Started = false;
  bool Ended = false;    // by Waiting, not of itself
  DWORD ExitCode = ~0u;  // ~0u when it did not start
  double Seconds = 0;    // from its start to its end
  size_t PeakBytes = 0;  // the most memory it held; 0 where the system does not say (Wine)
};

TChildEnd RunChildProcess(const TChildLaunch& launch);

// A new file to take a child's output, its handle inheritable.
HANDLE ChildOutputFile(const std::wstring& path);
