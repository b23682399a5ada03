/*
 * Sends UTF-8 text to a standard stream, as wide text for a console and as bytes otherwise; a
 * missing stream drops it silently.
 */
#include "Console.h"

#include <windows.h>

static void Write(DWORD which, const std::string& text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || !handle) return;
  DWORD mode, written;
  if (GetConsoleMode(handle, &mode)) {
    std::wstring wide = Wide(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // A pipe may take fewer bytes than offered, so the rest is offered again; a write of zero bytes
  // ends the loop.
  for (size_t done = 0; done < text.size(); done += written)
    if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) || !written)
      return;
}

void Out(const std::string& text) { Write(STD_OUTPUT_HANDLE, text); }
void Err(const std::string& text) { Write(STD_ERROR_HANDLE, text); }
