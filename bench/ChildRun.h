#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A program run as a user runs it, a child process: its stdout into a file,
// its stderr to ours.
struct TChildRun {
  DWORD ExitCode = ~0u;
  double Seconds = 0;  // from its start to its end
  std::string Out;     // what it wrote to stdout
};

// `output` is the file its stdout goes to; it is left there.
TChildRun RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                   const std::wstring& output);
