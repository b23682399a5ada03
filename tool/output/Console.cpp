#include "Console.h"

#include <windows.h>

#include "base/ToolError.h"

namespace {

const size_t OutBlock = 64 << 10;

// What stdout holds until it goes out. Written out when the process exits.
struct TOutBuffer {
  std::string Bytes;
  TOutBuffer() { Bytes.reserve(OutBlock * 2); }
  ~TOutBuffer() { FlushOut(); }
};
TOutBuffer OutBuffer;

// Asked once per handle: in Wine each GetConsoleMode is a trip to the server.
bool IsConsole(HANDLE handle) {
  static HANDLE asked = nullptr;
  static bool console = false;
  if (handle != asked) {
    DWORD mode;
    console = GetConsoleMode(handle, &mode) != 0;
    asked = handle;
  }
  return console;
}

// False with GetLastError set when the handle takes less than all of it.
bool WriteAll(HANDLE handle, const char* text, size_t size) {
  if (IsConsole(handle)) {
    std::wstring wide = Wide(std::string(text, size));
    for (size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(wide.size() - done), &written, nullptr))
        return false;
      if (!written) return SetLastError(ERROR_WRITE_FAULT), false;
      done += written;
    }
    return true;
  }
  for (size_t done = 0; done < size;) {
    DWORD written = 0;
    if (!WriteFile(handle, text + done, static_cast<DWORD>(size - done), &written, nullptr)) return false;
    if (!written) return SetLastError(ERROR_WRITE_FAULT), false;
    done += written;
  }
  return true;
}

HANDLE Stream(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// A failed write to stderr cannot be told; the exit code still says it.
void WriteErr(const char* text, size_t size) {
  HANDLE handle = Stream(STD_ERROR_HANDLE);
  if (handle && !WriteAll(handle, text, size)) ExitProcess(OutputFailedExit);
}

[[noreturn]] void StdoutFailed(DWORD code) {
  OutBuffer.Bytes.clear();
  std::string line = code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED
                         ? "tbx: stdout was closed (the reading end of the pipe went away); stopped\n"
                         : "tbx: cannot write to stdout: " + WindowsError(code) + "; stopped\n";
  WriteErr(line.data(), line.size());
  ExitProcess(OutputFailedExit);
}

}  // namespace

void FlushOut() {
  if (OutBuffer.Bytes.empty()) return;
  HANDLE handle = Stream(STD_OUTPUT_HANDLE);
  if (handle && !WriteAll(handle, OutBuffer.Bytes.data(), OutBuffer.Bytes.size())) StdoutFailed(GetLastError());
  OutBuffer.Bytes.clear();
}

void Out(const std::string& text) {
  HANDLE handle = Stream(STD_OUTPUT_HANDLE);
  if (!handle) return;
  // A console shows each line as it comes; a file or a pipe takes blocks.
  if (IsConsole(handle)) {
    if (!WriteAll(handle, text.data(), text.size())) StdoutFailed(GetLastError());
    return;
  }
  OutBuffer.Bytes += text;
  if (OutBuffer.Bytes.size() >= OutBlock) FlushOut();
}

void Err(const std::string& text) {
  FlushOut();
  WriteErr(text.data(), text.size());
}

void EndWith(int exitCode, const std::string& line) {
  Err(line);
  ExitProcess(static_cast<UINT>(exitCode));
}

std::string WindowsError(unsigned long code) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text ? Utf8(text) : "Windows error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}
