/*
 * Reads whole files into memory, replaces files in one step and compares paths. Both forms of
 * WriteFileAtomically go through Replace, which opens a replacement, lets a callback fill it and
 * then finishes or abandons it. Reading reports its failures as TToolError, except for lack of
 * memory, which goes to EndWith with an exit code of its own. Names arrive as UTF-8 and are
 * widened just before the Windows calls.
 */
#include "Files.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Console.h"
#include "Replacement.h"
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

// `room` asks for spare capacity beyond the file's size, so that a caller can append without the
// string being moved. It does not change the length returned.
std::string ReadWholeFile(const std::string& path, size_t room) {
  THandle file{CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.Value == INVALID_HANDLE_VALUE) {
    // The code is saved first because IsFolder makes a Windows call that can overwrite it.
    DWORD code = GetLastError();
    if (IsFolder(Wide(path))) throw TToolError(path + " is a folder, not a file");
    throw TToolError("cannot open " + path + ": " + WindowsError(code));
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Value, &size)) throw TToolError("cannot read " + path + ": " + WindowsError(GetLastError()));
  // The limit also keeps the cast to size_t below exact in a 32-bit build.
  if (size.QuadPart > INT32_MAX)
    throw TToolError(path + " is " + std::to_string(size.QuadPart) +
                     " bytes; a host's data block holds at most 2147483647 bytes");
  std::string bytes;
  try {
    const size_t length = static_cast<size_t>(size.QuadPart);
    try {
      if (room) bytes.reserve(length + std::min(room, SIZE_MAX - length));
    } catch (const std::bad_alloc&) {
      // The room only saves a copy later.
    }
    bytes.resize(length);
  } catch (const std::bad_alloc&) {
    EndWith(OutOfMemoryExit, "tbx: not enough memory to read " + path + " (" + std::to_string(size.QuadPart) + " bytes)\n");
  }
  for (size_t done = 0; done < bytes.size();) {
    // One call asks for at most CallBytes, and `done` moves on by what really arrived, so short
    // reads are continued.
    DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, CallBytes)), got = 0;
    if (!ReadFile(file.Value, &bytes[done], chunk, &got, nullptr))
      throw TToolError("cannot read " + path + ": " + WindowsError(GetLastError()));
    // A successful read of zero bytes means the end of the file. Other writers are allowed by the
    // share mode, so the file can shrink after its size was taken; if it grows, the added bytes
    // are not read.
    if (!got) throw TToolError("cannot read " + path + ": it became shorter while being read");
    done += got;
  }
  return bytes;
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPath(const std::wstring& path) {
  // The first call counts the closing null and the second does not: for C:\a they give 5 and 4, so
  // the string is built without the null.
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (!n) return path;
  std::vector<wchar_t> full(n);
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  return std::wstring(full.data(), n);
}

std::wstring FolderOf(const std::wstring& fullPath) {
  size_t slash = fullPath.find_last_of(L"\\/");
  // The slash is kept, so a name can be appended directly: C:\a\b.txt gives C:\a\. A name without
  // any slash gives the current folder.
  return slash == std::wstring::npos ? L".\\" : fullPath.substr(0, slash + 1);
}

namespace {

// WriteFileAtomically, where `write` puts the bytes into the file it is given:
// false with GetLastError set when that fails.
void Replace(const std::string& path, const std::function<bool(HANDLE)>& write) {
  TReplacement replacement = StartReplacing(path);
  bool written;
  try {
    written = write(replacement.Handle);
  } catch (...) {
    // An exception from the callback must not leave the replacement open, so it is abandoned
    // before the exception goes on to the caller.
    AbandonReplacing(replacement);
    throw;
  }
  // The error code is read straight after the callback, before another Windows call can change it;
  // 0 stands for success.
  FinishReplacing(replacement, written ? 0 : GetLastError());
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  Replace(path, [&bytes](HANDLE file) { return WriteBytes(file, bytes); });
}

void WriteFileAtomically(const std::string& path, const std::function<void(const TPutPiece&)>& make) {
  Replace(path, [&make](HANDLE file) { return WritePieces(file, make); });
}

bool SameFile(const std::string& a, const std::string& b) {
  std::wstring fa = FullPath(Wide(a)), fb = FullPath(Wide(b));
  // Comparing names without regard to case settles the plain case and also works for files that do
  // not exist yet.
  if (CompareStringOrdinal(fa.c_str(), -1, fb.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
    // Access 0 asks for the file's attributes and not its contents, and the wide share mode avoids
    // getting in the way of other users of the file.
    THandle file{CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    return file.Value != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.Value, info);
  };
  BY_HANDLE_FILE_INFORMATION ia, ib;
  // Volume serial and file index together identify a file, so two hard links match. If either file
  // cannot be opened, the answer is false.
  return identity(fa, &ia) && identity(fb, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}
