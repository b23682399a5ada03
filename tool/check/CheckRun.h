#pragma once
#include <stdint.h>
#include <windows.h>

#include <string>

#include "host/GuardedData.h"

// One group's run in the check child: where its lines go, and what a crash is
// reported from. Plain values only, each name a string that lives as long as
// the program: a fault as the process unloads the plug-in is reported from it
// after the program's own strings are gone.
struct TCheckRun {
  HANDLE Record = INVALID_HANDLE_VALUE;
  const char* Running = "";  // the check under way
  int64_t Position = -1;     // and where, when it runs at a position
  uintptr_t GuardStart = 0, GuardEnd = 0;  // the inaccessible page after the data
  uint32_t DataSize = 0;
  const char* GuardCheck = nullptr;  // the check a read of that page fails; null: the one running
};

// `name` is under way now, at `position` if any; its `running` line is
// written when it is another check than before.
void Running(TCheckRun& run, const char* name, int64_t position = -1);

void Verdict(const TCheckRun& run, const char* kind, const std::string& name, const std::string& reason);

// A few times a second, so that the parent can show how far a long group has
// come and tell it from one that hangs; `last` is when it last wrote.
void Progress(const TCheckRun& run, int64_t done, int64_t count, ULONGLONG& last);

// The data the plug-in reads now, so that a read of its guard page is told
// from other faults.
void Guard(TCheckRun& run, const GuardedData& data);
