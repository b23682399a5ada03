#include "CrashReport.h"

#include <windows.h>

#include <cstdio>

#include "output/Console.h"
#include "system/TemporaryFile.h"

namespace {

// Runs on the crashed thread with an unknown heap: format on the stack only.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  char line[200];
  int n = std::snprintf(line, sizeof line,
                        "tbx: crashed with exception 0x%08lX at 0x%08lX, most likely in the plug-in; "
                        "tbx check runs each call in a child process and says which\n",
                        static_cast<unsigned long>(record->ExceptionCode),
                        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record->ExceptionAddress)));
  FlushOut();  // the rows before the crash
  DWORD written;
  if (n > 0) WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
  RemovePendingTemporary();
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashesOnStderr() { SetUnhandledExceptionFilter(ReportCrash); }
