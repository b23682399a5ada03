#include "Files.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Console.h"
#include "ToolError.h"

namespace {

// Closes the handle when the scope ends.
struct THandle {
  HANDLE Value;
  ~THandle() {
    if (Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
  }
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  THandle file{CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.Value == INVALID_HANDLE_VALUE) throw TToolError("cannot open " + path + ": " + WindowsError(GetLastError()));
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Value, &size)) throw TToolError("cannot read " + path + ": " + WindowsError(GetLastError()));
  if (size.QuadPart > INT32_MAX)
    throw TToolError(path + " is " + std::to_string(size.QuadPart) +
                     " bytes; a host's data block holds at most 2147483647 bytes");
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    throw TToolError("not enough memory to read " + path + " (" + std::to_string(size.QuadPart) + " bytes)");
  }
  for (size_t done = 0; done < bytes.size();) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24)), got = 0;
    if (!ReadFile(file.Value, &bytes[done], chunk, &got, nullptr))
      throw TToolError("cannot read " + path + ": " + WindowsError(GetLastError()));
    if (!got) throw TToolError("cannot read " + path + ": it became shorter while being read");
    done += got;
  }
  return bytes;
}

std::wstring FullPath(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (!n) return path;
  std::vector<wchar_t> full(n);
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  return std::wstring(full.data(), n);
}

std::wstring FolderOf(const std::wstring& fullPath) {
  size_t slash = fullPath.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L".\\" : fullPath.substr(0, slash + 1);
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::wstring target = FullPath(Wide(path));
  wchar_t temporary[MAX_PATH + 1];
  std::wstring folder = FolderOf(target);
  if (!GetTempFileNameW(folder.c_str(), L"tbx", 0, temporary))
    throw TToolError("cannot write in the folder of " + path + ": " + WindowsError(GetLastError()));
  auto fail = [&]() {
    DWORD code = GetLastError();
    DeleteFileW(temporary);
    throw TToolError("cannot write " + path + ": " + WindowsError(code));
  };
  {
    THandle file{CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.Value == INVALID_HANDLE_VALUE) fail();
    for (size_t done = 0; done < bytes.size();) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24)), put = 0;
      if (!WriteFile(file.Value, bytes.data() + done, chunk, &put, nullptr) || !put) {
        CloseHandle(file.Value);
        file.Value = INVALID_HANDLE_VALUE;
        fail();
      }
      done += put;
    }
    if (!FlushFileBuffers(file.Value)) {
      CloseHandle(file.Value);
      file.Value = INVALID_HANDLE_VALUE;
      fail();
    }
  }
  if (!MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) fail();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::wstring fa = FullPath(Wide(a)), fb = FullPath(Wide(b));
  if (CompareStringOrdinal(fa.c_str(), -1, fb.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
    THandle file{CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    return file.Value != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.Value, info);
  };
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return identity(fa, &ia) && identity(fb, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}
