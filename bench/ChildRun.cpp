/*
 * Runs a program with its stdout in a file and reads that file back. For timing, BestChildRun
 * starts the launcher, whose LaunchChildren repeats RunChild and prints one line, the time and
 * exit code, for BestChildRun to parse. The program's own stdout travels through the output file
 * instead.
 */
#include "ChildRun.h"

#include <stdio.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "host/ChildProcess.h"

TChildRun RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                   const std::wstring& output) {
  HANDLE out = ChildOutputFile(output);
  const TChildEnd end = RunChildProcess(
      {.Program = program, .Arguments = arguments, .Out = out, .Err = GetStdHandle(STD_ERROR_HANDLE)});
  CloseHandle(out);
  TChildRun run;
  run.ExitCode = end.ExitCode;
  run.Seconds = end.Seconds;
  run.PeakBytes = end.PeakBytes;
  std::ifstream in(output.c_str(), std::ios::binary);
  run.Out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

TChildRun BestChildRun(const std::wstring& launcher, int rounds, const std::wstring& program,
                       const std::vector<std::wstring>& arguments, const std::wstring& output) {
  std::vector<std::wstring> launch = {L"--launch", std::to_wstring(rounds), output, program};
  launch.insert(launch.end(), arguments.begin(), arguments.end());
  // The launcher's line goes to a file of its own, so it cannot mix with what the program writes
  // to `output`.
  const TChildRun told = RunChild(launcher, launch, output + L".launch");
  DeleteFileW((output + L".launch").c_str());
  TChildRun best;
  double seconds = 0;
  unsigned long code = 0;
  // A launcher that fails or prints anything else yields the default result, whose exit code is
  // ~0u.
  if (told.ExitCode != 0 || sscanf(told.Out.c_str(), "%lf %lu", &seconds, &code) != 2) return best;
  best.Seconds = seconds;
  best.ExitCode = code;
  std::ifstream in(output.c_str(), std::ios::binary);
  best.Out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return best;
}

int LaunchChildren(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const int rounds = _wtoi(argv[1]);
  const std::vector<std::wstring> arguments(argv + 4, argv + argc);
  double best = 1e30;
  TChildRun run;
  for (int round = 0; round < rounds; ++round) {
    run = RunChild(argv[3], arguments, argv[2]);
    // 1 is tbx's "done, but not all of it": a whole run, which the caller judges.
    if (run.ExitCode > 1) break;
    // A failed round breaks out before this: 0.30 s, 0.25 s, then exit code 2 prints "0.250000 2".
    best = std::min(best, run.Seconds);
  }
  printf("%.6f %lu\n", best, static_cast<unsigned long>(run.ExitCode));
  return 0;
}
