/*
 * Brings whole files into memory and answers questions about paths. ReadWholeFile and
 * ReadFileBytes both open through OpenToRead, which also checks the size; ReadFileBytes then tries
 * to map the file and falls back on ReadOpened, the loop that ReadWholeFile uses directly.
 * Failures to open or read throw TToolError, while Reserve ends the process when memory runs out.
 * THandle closes the handles on the way out, exceptions included.
 */
#include "Files.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "output/Console.h"
#include "base/ToolError.h"

namespace {

// Closes the handle when the scope ends.
struct THandle {
  HANDLE Value;
  ~THandle() {
    if (Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
  }
};

// The file opened for reading, and its size; throws ReadWholeFile's errors.
HANDLE OpenToRead(const std::string& path, LARGE_INTEGER* size) {
  // Others may go on reading and writing the file, but deletion is not shared, so it cannot be
  // deleted or renamed while this handle is open.
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Saved first, because the calls in IsFolder can overwrite the last error.
    DWORD code = GetLastError();
    if (IsFolder(Wide(path))) throw TToolError(path + " is a folder, not a file");
    throw TToolError("cannot open " + path + ": " + WindowsError(code));
  }
  THandle closing{file};
  if (!GetFileSizeEx(file, size)) throw TToolError("cannot read " + path + ": " + WindowsError(GetLastError()));
  if (size->QuadPart > INT32_MAX)
    throw TToolError(path + " is " + std::to_string(size->QuadPart) +
                     " bytes; a host's data block holds at most 2147483647 bytes");
  // Takes the handle back from the guard, which up to here closes it on a throw; the caller now
  // owns it.
  closing.Value = INVALID_HANDLE_VALUE;
  return file;
}

// Room in `bytes` for `length`, and for `room` more where memory allows.
void Reserve(std::string& bytes, size_t length, size_t room, const std::string& what) {
  try {
    try {
      // The min keeps length + room from wrapping round to a small number.
      bytes.reserve(length + std::min(room, SIZE_MAX - length));
    } catch (const std::bad_alloc&) {
      // The room only saves a copy later.
      bytes.reserve(length);
    }
  } catch (const std::bad_alloc&) {
    EndWith(OutOfMemoryExit, "tbx: not enough memory to " + what + " (" + std::to_string(length) + " bytes)\n");
  }
}

// The rest of the open file, of `length` bytes, with `room` (ReadWholeFile).
std::string ReadOpened(HANDLE file, size_t length, size_t room, const std::string& path) {
  std::string bytes;
  Reserve(bytes, length, room, "read " + path);
  bytes.resize(length);
  // A file of 600 KiB is read in calls of 256, 256 and 88 KiB. Bytes added to the file after its
  // size was taken are not read.
  for (size_t done = 0; done < bytes.size();) {
    DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, CallBytes)), got = 0;
    if (!ReadFile(file, &bytes[done], chunk, &got, nullptr))
      throw TToolError("cannot read " + path + ": " + WindowsError(GetLastError()));
    // A successful read of 0 bytes means the end of the file; without this test the loop would
    // never finish.
    if (!got) throw TToolError("cannot read " + path + ": it became shorter while being read");
    done += got;
  }
  return bytes;
}

}  // namespace

std::string CopyWithRoom(std::string_view bytes, size_t room, const std::string& path) {
  std::string copy;
  // Reserving first lets assign fill the block in place and keep the room behind the bytes.
  Reserve(copy, bytes.size(), room, "copy " + path);
  copy.assign(bytes);
  return copy;
}

void TFileBytes::Close() {
  if (view_) UnmapViewOfFile(view_);
  view_ = nullptr;
  // Assigning a new string gives the memory back, which clear() would not. bytes_ pointed into the
  // view or into this string, so it is emptied too, and a second Close finds nothing to do.
  read_ = std::string();
  bytes_ = {};
}

// *bytes must be empty because view_ is overwritten without being unmapped.
bool ReadFileBytes(const std::string& path, TFileBytes* bytes, size_t mostBytes) {
  LARGE_INTEGER size;
  THandle file{OpenToRead(path, &size)};
  if (static_cast<uint64_t>(size.QuadPart) > mostBytes) return false;
  // An empty file has no mapping; a device or a pipe may have none either.
  if (size.QuadPart > 0 && GetFileType(file.Value) == FILE_TYPE_DISK) {
    // The view keeps the mapping, whose handle can go at once.
    const HANDLE mapping = CreateFileMappingW(file.Value, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // If either step fails, control falls through to ReadOpened. Mapping does not move the file
    // position, so that read still starts at the first byte.
    const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (mapping) CloseHandle(mapping);
    if (view) {
      bytes->view_ = view;
      bytes->bytes_ = std::string_view(static_cast<const char*>(view), static_cast<size_t>(size.QuadPart));
      return true;
    }
  }
  bytes->read_ = ReadOpened(file.Value, static_cast<size_t>(size.QuadPart), 0, path);
  // The view points into the object's own read_, one reason why TFileBytes must not be copied.
  bytes->bytes_ = bytes->read_;
  return true;
}

std::string ReadWholeFile(const std::string& path, size_t room) {
  LARGE_INTEGER size;
  THandle file{OpenToRead(path, &size)};
  return ReadOpened(file.Value, static_cast<size_t>(size.QuadPart), room, path);
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the folder bit alone would make a missing path
  // look like a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPath(const std::wstring& path) {
  // This call returns the size with the terminator, the second one the length without it: 5 and
  // then 4 for "C:\a". On failure the name comes back as given.
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (!n) return path;
  std::vector<wchar_t> full(n);
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  return std::wstring(full.data(), n);
}

std::wstring FolderOf(const std::wstring& fullPath) {
  // Either slash counts, and it is kept: "C:\data\x.bin" gives "C:\data\". A bare name gives the
  // current folder.
  size_t slash = fullPath.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L".\\" : fullPath.substr(0, slash + 1);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::wstring fa = FullPath(Wide(a)), fb = FullPath(Wide(b));
  // Comparing the names without regard to case needs no file, so it also works for an output that
  // does not exist yet.
  if (CompareStringOrdinal(fa.c_str(), -1, fb.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  // Access 0 asks for the file's information only, not its contents.
  auto identity = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
    THandle file{CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    return file.Value != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.Value, info);
  };
  BY_HANDLE_FILE_INFORMATION ia, ib;
  // Volume serial and file index together identify a file, so two hard links to it match. If
  // either name cannot be opened, the answer is false.
  return identity(fa, &ia) && identity(fb, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}
