#include "TemporaryFile.h"

namespace {

// The path the console handler removes; Pending says whether it stands.
// The handler runs on a thread of its own, so Pending is set only after the
// path is in place and cleared before it changes.
wchar_t PendingPath[32768];
volatile LONG Pending = 0;

// Ends the process itself, with the code Windows gives an interrupted
// program: Wine's default handler would end it with 0, as if it had finished.
BOOL WINAPI RemovePending(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  RemovePendingTemporary();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void Guard(const std::wstring& path) {
  static bool installed = SetConsoleCtrlHandler(RemovePending, TRUE);
  (void)installed;
  InterlockedExchange(&Pending, 0);
  if (path.size() >= sizeof PendingPath / sizeof *PendingPath) return;
  path.copy(PendingPath, path.size());
  PendingPath[path.size()] = 0;
  InterlockedExchange(&Pending, 1);
}

void Unguard() { InterlockedExchange(&Pending, 0); }

}  // namespace

void RemovePendingTemporary() {
  if (InterlockedCompareExchange(&Pending, 0, 0)) DeleteFileW(PendingPath);
}

bool CreateTemporaryFor(const std::wstring& target, TTemporaryFile& file) {
  const std::wstring stem = target + L".tbx-" + std::to_wstring(GetCurrentProcessId());
  for (int attempt = 0; attempt < 100; ++attempt) {
    file.Path = stem + (attempt ? L"-" + std::to_wstring(attempt) : L"") + L".tmp";
    // Shared for deletion, so that the console handler can remove it while open.
    file.Handle = CreateFileW(file.Path.c_str(), GENERIC_WRITE | WRITE_DAC, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.Handle != INVALID_HANDLE_VALUE) {
      Guard(file.Path);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool RenameTemporaryOver(TTemporaryFile& file, const std::wstring& target) {
  if (file.Handle != INVALID_HANDLE_VALUE) {
    CloseHandle(file.Handle);
    file.Handle = INVALID_HANDLE_VALUE;
  }
  if (!MoveFileExW(file.Path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return false;
  Unguard();
  return true;
}

void DiscardTemporary(TTemporaryFile& file) {
  DWORD code = GetLastError();
  if (file.Handle != INVALID_HANDLE_VALUE) {
    CloseHandle(file.Handle);
    file.Handle = INVALID_HANDLE_VALUE;
  }
  DeleteFileW(file.Path.c_str());
  Unguard();
  SetLastError(code);
}
