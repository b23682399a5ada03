/*
 * Swaps two of the plug-in's imports so that its message boxes and its exit end up as lines on
 * stderr. KeepMessageBox stores a box in the one shared Box, and Box.Pending says that it still
 * has to be written. Whichever comes first writes it and clears the flag: the next box,
 * ReportStop, or FlushBox at exit.
 */
#include "StopReport.h"

#include <cstdlib>
#include <cwchar>

#include "system/TemporaryFile.h"
#include "base/ToolError.h"
#include "host/StopRecorder.h"

namespace {

// The replacements get no context, and a stop for want of memory must not
// need the heap: what they keep and write sits in fixed buffers.
struct TBox {
  wchar_t Text[512];
  wchar_t Caption[128];
  bool Pending;  // shown, not yet on stderr
};
TBox Box;

void Append(wchar_t* line, size_t size, const wchar_t* text) {
  // `size` counts characters with the terminator, and text that does not fit is cut silently. The
  // longest report, with a 127-character caption and a 511-character text, stays below 1024, so
  // its newline fits.
  size_t used = std::wcslen(line);
  for (; *text && used + 1 < size; ++text) line[used++] = *text;
  line[used] = 0;
}

// The box's ANSI text as one line.
void Keep(wchar_t* to, int size, const char* text) {
  to[0] = 0;
  // Zero also means that the text did not fit, and the buffer may then lack a terminator. A null
  // text leaves the empty string set above.
  if (text && !MultiByteToWideChar(CP_ACP, 0, text, -1, to, size)) to[size - 1] = 0;
  for (wchar_t* c = to; *c; ++c)
    if (*c < L' ') *c = L' ';
}

// Through WriteConsoleW on a console, else as UTF-8, as the tool's own output.
void WriteErr(const wchar_t* line) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode, written, length = static_cast<DWORD>(std::wcslen(line));
  // Fails when stderr is a file or a pipe, which selects the UTF-8 branch.
  if (GetConsoleMode(err, &mode)) {
    WriteConsoleW(err, line, length, &written, nullptr);
    return;
  }
  // A UTF-16 unit takes at most 3 bytes in UTF-8, so 1023 units need at most 3069.
  char bytes[4 * 1024];
  int n = WideCharToMultiByte(CP_UTF8, 0, line, static_cast<int>(length), bytes, sizeof bytes, nullptr, nullptr);
  if (n > 0) WriteFile(err, bytes, static_cast<DWORD>(n), &written, nullptr);
}

const wchar_t* ErrorName(UINT code) {
  if (code == 203) return L" (out of memory)";
  if (code == 204) return L" (invalid pointer operation)";
  return L"";
}

void AppendBox(wchar_t* line, size_t size) {
  Append(line, size, L"its message box \"");
  Append(line, size, Box.Caption);
  Append(line, size, L"\" said: ");
  Append(line, size, Box.Text);
}

void FlushBox() {
  if (!Box.Pending) return;
  Box.Pending = false;
  wchar_t line[1024] = L"tbx: the plug-in showed a message box and went on; ";
  AppendBox(line, 1024);
  Append(line, 1024, L"\n");
  WriteErr(line);
}

int WINAPI KeepMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
  // Box holds one box, so an unwritten one must go out before Keep overwrites it.
  FlushBox();
  Keep(Box.Text, 512, text);
  Keep(Box.Caption, 128, caption);
  Box.Pending = true;
  return IDOK;
}

void WINAPI ReportStop(UINT code) {
  wchar_t number[16];
  _ultow(code, number, 10);
  // The code alone cannot tell an error from an ordinary exit; the box shown before it does. After
  // "Runtime error 203 at 0040ABCD", code 203 is written as "runtime error 203 (out of memory)";
  // without such a box it is "exit code 203".
  bool runtimeError = Box.Pending && std::wcsncmp(Box.Text, L"Runtime error ", 14) == 0;
  wchar_t line[1024] = L"tbx: the plug-in stopped the process with ";
  Append(line, 1024, runtimeError ? L"runtime error " : L"exit code ");
  Append(line, 1024, number);
  if (runtimeError) Append(line, 1024, ErrorName(code));
  if (Box.Pending) {
    Append(line, 1024, L"; ");
    AppendBox(line, 1024);
    Box.Pending = false;
  }
  Append(line, 1024, L"\n");
  WriteErr(line);
  // Must come before ExitProcess, which does not return.
  RemovePendingTemporary();
  ExitProcess(PluginStoppedExit);
}

}  // namespace

void ReportStopsOnStderr(HMODULE plugin) {
  ReplaceImport(plugin, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&KeepMessageBox));
  ReplaceImport(plugin, "KERNEL32.dll", "ExitProcess", reinterpret_cast<void*>(&ReportStop));
  std::atexit(FlushBox);
}
