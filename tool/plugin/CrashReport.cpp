/*
 * Sets a process-wide filter for exceptions that nothing else handles. It formats the code and
 * address in stack buffers, flushes the rows so far, writes its line and removes the pending
 * temporary file.
 */
#include "CrashReport.h"

#include <windows.h>

#include <cstdio>

#include "base/Numbers.h"
#include "output/Console.h"
#include "system/TemporaryFile.h"

namespace {

// Runs on the crashed thread with an unknown heap: format on the stack only.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  // One character more than the digits, for the zero written where PutHex stopped.
  char code[MostHexChars + 1], address[MostHexChars + 1];
  *PutHex(code, record->ExceptionCode, THexCase::Upper) = 0;
  *PutHex(address, reinterpret_cast<uintptr_t>(record->ExceptionAddress), THexCase::Upper) = 0;
  char line[200];
  int n = std::snprintf(line, sizeof line,
                        "tbx: crashed with exception %s at %s, most likely in the plug-in; "
                        "tbx check runs each call in a child process and says which\n",
                        code, address);
  FlushOut();  // the rows before the crash
  DWORD written;
  if (n > 0) WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
  RemovePendingTemporary();
  // Ends the process with the exception's code and without the system's own error dialog.
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashesOnStderr() { SetUnhandledExceptionFilter(ReportCrash); }
