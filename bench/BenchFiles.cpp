#include "BenchFiles.h"

#include <windows.h>

bool WriteAll(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size(); done += put)
    ok = WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr) && put;
  // Else the journal makes tbx's own flush of its output wait for these bytes too.
  ok = ok && FlushFileBuffers(file);
  CloseHandle(file);
  return ok;
}
