#include "Replacement.h"

#include <deque>
#include <thread>
#include <vector>

#include "Files.h"
#include "output/Console.h"
#include "base/ToolError.h"

namespace {

bool IsReadOnly(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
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

// Written bytes between the flushes of WritePieces.
const size_t FlushBytes = 16 << 20;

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

bool WriteBytes(HANDLE file, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, CallBytes)), put = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &put, nullptr)) return false;
    if (!put) return SetLastError(ERROR_WRITE_FAULT), false;
    done += put;
  }
  return true;
}

bool WritePieces(HANDLE file, const std::function<void(const TPutPiece&)>& make) {
  TPieceQueue queue;
  std::thread writer([&queue, file] {
    // A file on disk is flushed as it goes, while what makes the pieces is
    // the slower, so that the flush before its rename waits for little.
    const bool flushes = GetFileType(file) == FILE_TYPE_DISK;
    size_t unflushed = 0;
    AcquireSRWLockExclusive(&queue.Lock);
    for (;;) {
      while (queue.Pieces.empty() && !queue.Done) SleepConditionVariableSRW(&queue.Changed, &queue.Lock, INFINITE, 0);
      if (queue.Pieces.empty()) break;
      std::string piece = std::move(queue.Pieces.front());
      queue.Pieces.pop_front();
      const bool write = !queue.Error;
      ReleaseSRWLockExclusive(&queue.Lock);
      WakeAllConditionVariable(&queue.Changed);
      DWORD error = write && !WriteBytes(file, piece) ? GetLastError() : 0;
      unflushed += piece.size();
      if (!error && flushes && unflushed >= FlushBytes) {
        unflushed = 0;
        if (!FlushFileBuffers(file)) error = GetLastError();
      }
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

TReplacement StartReplacing(const std::string& path) {
  TReplacement r;
  r.Path = path;
  r.Target = FullPath(Wide(path));
  if (IsFolder(r.Target)) throw TToolError(path + " is a folder, not a file");
  // Opened for writing, through any link to the file it reaches.
  HANDLE existing = CreateFileW(r.Target.c_str(), GENERIC_WRITE | READ_CONTROL,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
  DWORD code = GetLastError();
  if (existing != INVALID_HANDLE_VALUE) {
    // A device or a pipe is no file to keep safe: the bytes go straight in.
    if (GetFileType(existing) != FILE_TYPE_DISK) {
      r.Handle = existing;
      r.Straight = true;
      return r;
    }
    r.Target = FinalPath(existing, r.Target);
    CloseHandle(existing);
    if (!ReadMetadata(r.Target, r.Old))
      throw TToolError("cannot read the permissions of " + path + ": " + WindowsError(GetLastError()));
    r.Replaces = true;
  } else if (IsReadOnly(r.Target)) {
    throw TToolError(path + " is read-only; nothing was written");
  } else if (code == ERROR_PATH_NOT_FOUND || !IsFolder(FolderOf(r.Target))) {
    throw TToolError("the folder " + Utf8(FolderOf(r.Target)) + " does not exist; nothing was written");
  } else if (code != ERROR_FILE_NOT_FOUND) {
    throw TToolError("cannot write " + path + ": " + WindowsError(code) + "; nothing was written");
  }
  if (r.Replaces && (r.Old.Attributes & FILE_ATTRIBUTE_READONLY))
    throw TToolError(path + " is read-only; nothing was written");
  if (!CreateTemporaryFor(r.Target, r.Temporary))
    throw TToolError("cannot write in the folder of " + path + ": " + WindowsError(GetLastError()) +
                     "; nothing was written");
  r.Handle = r.Temporary.Handle;
  return r;
}

void FinishReplacing(TReplacement& r, DWORD writeError) {
  if (r.Straight) {
    CloseHandle(r.Handle);
    r.Handle = INVALID_HANDLE_VALUE;
    if (writeError) EndWith(OutputFailedExit, "tbx: cannot write " + r.Path + ": " + WindowsError(writeError) + "\n");
    return;
  }
  auto fail = [&](const char* what, DWORD error) {
    DiscardTemporary(r.Temporary);
    EndWith(OutputFailedExit, std::string("tbx: cannot ") + what + " " + r.Path + ": " + WindowsError(error) +
                                  "; it was left as it was\n");
  };
  if (writeError) fail("write", writeError);
  if (r.Replaces && !ApplyMetadata(r.Temporary.Handle, r.Old)) fail("give the new file the permissions of", GetLastError());
  if (!FlushFileBuffers(r.Temporary.Handle)) fail("write", GetLastError());
  if (!RenameTemporaryOver(r.Temporary, r.Target)) fail("replace", GetLastError());
  r.Handle = INVALID_HANDLE_VALUE;
}

void AbandonReplacing(TReplacement& r) {
  if (r.Straight) CloseHandle(r.Handle);
  else DiscardTemporary(r.Temporary);
  r.Handle = INVALID_HANDLE_VALUE;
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
    AbandonReplacing(replacement);
    throw;
  }
  FinishReplacing(replacement, written ? 0 : GetLastError());
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  Replace(path, [&bytes](HANDLE file) { return WriteBytes(file, bytes); });
}
