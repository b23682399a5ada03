#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A program run as a user runs it, a child process: its stdout into a file,
// its stderr to ours.
struct TChildRun {
  DWORD ExitCode = ~0u;
  double Seconds = 0;  // from its start to its end
  size_t PeakBytes = 0;  // the most memory it held; 0 where the system does not say
  std::string Out;     // what it wrote to stdout
};

// `output` is the file its stdout goes to; it is left there.
TChildRun RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                   const std::wstring& output);

// RunChild `rounds` times, each run timed from a small process of our own:
// `launcher` is this program, which passes argv to LaunchChildren when it
// starts with "--launch". Wine's cost of starting a process grows with the
// memory of the process that starts it (500 MB held there made each run of
// `tbx --version` take about 100 ms longer), so a benchmark that holds its
// data would add its own size to every run it times. The fastest run's time, and
// the exit code and stdout of the last; the runs stop at one that fails
// (exit code 2 or more: 1 is a run that was done but not all of it).
TChildRun BestChildRun(const std::wstring& launcher, int rounds, const std::wstring& program,
                       const std::vector<std::wstring>& arguments, const std::wstring& output);

// The launcher's side: argv[0] "--launch", ROUNDS, OUTPUT, PROGRAM, then the
// program's arguments. Prints the fastest time in seconds and the last exit
// code; exits non-zero for arguments it cannot take.
int LaunchChildren(int argc, wchar_t** argv);
