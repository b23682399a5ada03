/*
 * Keeps a run's account of what is being tried up to date and passes verdicts and progress to its
 * record, so that a crash can be put down to the check, position and data set last.
 */
#include "CheckRun.h"

#include <cstring>

#include "CheckRecord.h"

void Running(TCheckRun& run, const char* name, int64_t position) {
  if (std::strcmp(run.Running, name) != 0) WriteRunning(run.Record, name);
  run.Running = name;
  run.Position = position;
}

void Verdict(const TCheckRun& run, const char* kind, const std::string& name, const std::string& reason) {
  WriteVerdict(run.Record, kind, name, reason);
}

void Progress(const TCheckRun& run, int64_t done, int64_t count, ULONGLONG& last) {
  ULONGLONG now = GetTickCount64();
  if (now - last < 200) return;
  last = now;
  WriteProgress(run.Record, done, count);
}

void Guard(TCheckRun& run, const GuardedData& data) {
  // The page is taken to begin right at the data's end: 100 bytes at 0x1F9C give 0x2000.
  run.GuardStart = reinterpret_cast<uintptr_t>(data.Data()) + static_cast<uint32_t>(data.Size());
  run.GuardEnd = run.GuardStart + 4096;
  run.DataSize = static_cast<uint32_t>(data.Size());
}
