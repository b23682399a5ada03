#include "ChildCrash.h"

#include "CheckGroups.h"
#include "CheckRecord.h"
#include "base/Numbers.h"

namespace {

// The filters are given no context, and the one at unloading runs after
// RunCheckChild has returned: this is the one thing they hold. Set once, in
// WatchCrashes, and never cleared: each filter ends the process.
const TCheckRun* Watched = nullptr;

std::string Hex32(uintptr_t value) { return Hex(value, THexCase::Upper); }

// `running` is the check that failed, and fails at a read of the guard page
// where no other check is named for it.
void WriteCrashOf(const EXCEPTION_POINTERS* e, const std::string& running, const char* guardCheck) {
  const TCheckRun& run = *Watched;
  const EXCEPTION_RECORD& r = *e->ExceptionRecord;
  std::string where = run.Position >= 0 ? " at position " + std::to_string(run.Position) : "";
  if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2) {
    uintptr_t address = r.ExceptionInformation[1];
    if (address >= run.GuardStart && address < run.GuardEnd) {
      WriteCrash(run.Record, guardCheck ? guardCheck : running,
                 "read offset " + std::to_string(run.DataSize + (address - run.GuardStart)) + " of data " +
                     std::to_string(run.DataSize) + " bytes long" + where);
    } else {
      WriteCrash(run.Record, running,
                 "access violation " + std::string(r.ExceptionInformation[0] ? "writing " : "reading ") +
                     Hex32(address) + where);
    }
  } else {
    WriteCrash(run.Record, running, "exception " + Hex32(r.ExceptionCode) + where);
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* e) {
  WriteCrashOf(e, Watched->Running, Watched->GuardCheck);
  ExitProcess(e->ExceptionRecord->ExceptionCode);
}

// The loader may swallow a fault at unloading (Wine's does), so it is seen
// first, and it ends the process at once: ExitProcess is already under way.
LONG WINAPI OnFaultAtUnload(EXCEPTION_POINTERS* e) {
  DWORD code = e->ExceptionRecord->ExceptionCode;
  if ((code & 0xF0000000u) != 0xC0000000u) return EXCEPTION_CONTINUE_SEARCH;  // not an error
  WriteCrashOf(e, UnloadingCheck, nullptr);
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void WatchCrashes(const TCheckRun* run) {
  Watched = run;
  SetUnhandledExceptionFilter(OnCrash);
}

void WatchUnloading() { AddVectoredExceptionHandler(1, OnFaultAtUnload); }
