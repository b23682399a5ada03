#include "Files.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include "Console.h"
#include "FileMetadata.h"
#include "TemporaryFile.h"
#include "ToolError.h"

namespace {

// Closes the handle when the scope ends.
struct THandle {
  HANDLE Value;
  ~THandle() {
    if (Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
  }
};

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Reads and writes go in calls of this size: in Wine, a call of many megabytes
// cost up to eight times what the same bytes cost in calls of a quarter of one.
const size_t CallBytes = 256 << 10;

bool WriteAll(HANDLE file, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, CallBytes)), put = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &put, nullptr)) return false;
    if (!put) return SetLastError(ERROR_WRITE_FAULT), false;
    done += put;
  }
  return true;
}

// Pieces wait here for the thread that writes them. Windows' own lock and
// condition, since the C++ ones cost Wine a call to its server at each piece.
struct TPieceQueue {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  std::deque<std::string> Pieces;
  bool Done = false;  // no more pieces come
  DWORD Error = 0;    // of the first write that failed; the pieces after it are dropped
};

// At most this many wait, so that making them runs ahead of the disk by no more.
const size_t WaitingPieces = 16;

// What `make` puts, written by a thread of its own while the next piece is made.
// False with GetLastError set when a write failed.
bool WritePieces(HANDLE file, const std::function<void(const TPutPiece&)>& make) {
  TPieceQueue queue;
  std::thread writer([&queue, file] {
    AcquireSRWLockExclusive(&queue.Lock);
    for (;;) {
      while (queue.Pieces.empty() && !queue.Done) SleepConditionVariableSRW(&queue.Changed, &queue.Lock, INFINITE, 0);
      if (queue.Pieces.empty()) break;
      std::string piece = std::move(queue.Pieces.front());
      queue.Pieces.pop_front();
      const bool write = !queue.Error;
      ReleaseSRWLockExclusive(&queue.Lock);
      WakeAllConditionVariable(&queue.Changed);
      const DWORD error = write && !WriteAll(file, piece) ? GetLastError() : 0;
      piece = std::string();
      AcquireSRWLockExclusive(&queue.Lock);
      if (error) queue.Error = error;
    }
    ReleaseSRWLockExclusive(&queue.Lock);
  });
  auto finish = [&] {
    AcquireSRWLockExclusive(&queue.Lock);
    queue.Done = true;
    ReleaseSRWLockExclusive(&queue.Lock);
    WakeAllConditionVariable(&queue.Changed);
    writer.join();
  };
  try {
    make([&queue](std::string&& piece) {
      AcquireSRWLockExclusive(&queue.Lock);
      while (queue.Pieces.size() >= WaitingPieces) SleepConditionVariableSRW(&queue.Changed, &queue.Lock, INFINITE, 0);
      queue.Pieces.push_back(std::move(piece));
      ReleaseSRWLockExclusive(&queue.Lock);
      WakeAllConditionVariable(&queue.Changed);
    });
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (queue.Error) SetLastError(queue.Error);
  return !queue.Error;
}

void WriteStraight(const std::string& path, HANDLE device, const std::function<bool(HANDLE)>& write) {
  if (!write(device))
    EndWith(OutputFailedExit, "tbx: cannot write " + path + ": " + WindowsError(GetLastError()) + "\n");
}

// The file the handle reaches: where a link points. The path as given when
// the system cannot say.
std::wstring FinalPath(HANDLE file, const std::wstring& given) {
  DWORD n = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED);
  if (!n) return given;
  std::vector<wchar_t> final(n + 1);
  n = GetFinalPathNameByHandleW(file, final.data(), n + 1, FILE_NAME_NORMALIZED);
  return n && n <= final.size() ? std::wstring(final.data(), n) : given;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, size_t room) {
  THandle file{CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.Value == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (IsFolder(Wide(path))) throw TToolError(path + " is a folder, not a file");
    throw TToolError("cannot open " + path + ": " + WindowsError(code));
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Value, &size)) throw TToolError("cannot read " + path + ": " + WindowsError(GetLastError()));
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
    DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, CallBytes)), got = 0;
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

namespace {

// WriteFileAtomically, where `write` puts the bytes into the file it is given:
// false with GetLastError set when that fails.
void Replace(const std::string& path, const std::function<bool(HANDLE)>& write) {
  std::wstring target = FullPath(Wide(path));
  if (IsFolder(target)) throw TToolError(path + " is a folder, not a file");
  TFileMetadata old;
  bool replaces = false;
  {
    // Opened for writing, through any link to the file it reaches.
    THandle existing{CreateFileW(target.c_str(), GENERIC_WRITE | READ_CONTROL,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                 nullptr)};
    DWORD code = GetLastError();
    if (existing.Value != INVALID_HANDLE_VALUE) {
      // A device or a pipe is no file to keep safe: the bytes go straight in.
      if (GetFileType(existing.Value) != FILE_TYPE_DISK) return WriteStraight(path, existing.Value, write);
      target = FinalPath(existing.Value, target);
      if (!ReadMetadata(target, old)) throw TToolError("cannot read the permissions of " + path + ": " + WindowsError(GetLastError()));
      replaces = true;
    } else if (IsReadOnly(target)) {
      throw TToolError(path + " is read-only; nothing was written");
    } else if (code == ERROR_PATH_NOT_FOUND || !IsFolder(FolderOf(target))) {
      throw TToolError("the folder " + Utf8(FolderOf(target)) + " does not exist; nothing was written");
    } else if (code != ERROR_FILE_NOT_FOUND) {
      throw TToolError("cannot write " + path + ": " + WindowsError(code) + "; nothing was written");
    }
  }
  if (replaces && (old.Attributes & FILE_ATTRIBUTE_READONLY))
    throw TToolError(path + " is read-only; nothing was written");

  TTemporaryFile temporary;
  if (!CreateTemporaryFor(target, temporary))
    throw TToolError("cannot write in the folder of " + path + ": " + WindowsError(GetLastError()) +
                     "; nothing was written");
  auto fail = [&](const char* what) {
    DiscardTemporary(temporary);
    EndWith(OutputFailedExit, std::string("tbx: cannot ") + what + " " + path + ": " + WindowsError(GetLastError()) +
                                  "; it was left as it was\n");
  };
  bool written;
  try {
    written = write(temporary.Handle);
  } catch (...) {
    DiscardTemporary(temporary);
    throw;
  }
  if (!written) fail("write");
  if (replaces && !ApplyMetadata(temporary.Handle, old)) fail("give the new file the permissions of");
  if (!FlushFileBuffers(temporary.Handle)) fail("write");
  if (!RenameTemporaryOver(temporary, target)) fail("replace");
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  Replace(path, [&bytes](HANDLE file) { return WriteAll(file, bytes); });
}

void WriteFileAtomically(const std::string& path, const std::function<void(const TPutPiece&)>& make) {
  Replace(path, [&make](HANDLE file) { return WritePieces(file, make); });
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
