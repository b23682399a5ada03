#pragma once
#include <stdint.h>

#include <string>
#include <string_view>

// Paths are UTF-8 inside the tool and wide at the Windows calls.

// The whole file. Throws TToolError when it cannot be read (a folder is named
// as one), or when it is larger than a host's data block can say (a 32-bit
// signed size); ends the process with OutOfMemoryExit when it does not fit.
// `room`: bytes more that the string can then grow by without moving, which
// cost nothing until they are used.
std::string ReadWholeFile(const std::string& path, size_t room = 0);

// A whole file's bytes in memory, for large data that is only read: mapped
// where the system can, so that its pages come straight from the system's
// file cache as they are touched (reading into a buffer first fills a fresh
// one with zeros, which costs Wine more than the reading), else read as
// ReadWholeFile reads. Bytes stays valid until Close or the end of its
// scope; while it is mapped, Windows lets no one shorten or replace the file.
class TFileBytes {
 public:
  TFileBytes() = default;
  TFileBytes(const TFileBytes&) = delete;
  TFileBytes& operator=(const TFileBytes&) = delete;
  ~TFileBytes() { Close(); }
  std::string_view Bytes() const { return bytes_; }
  void Close();

 private:
  friend bool ReadFileBytes(const std::string& path, TFileBytes* bytes, size_t mostBytes);
  std::string_view bytes_;
  const void* view_ = nullptr;  // the mapped view, or null
  std::string read_;            // the bytes, where the file could not be mapped
};

// The file's bytes into *bytes, which must be empty: the same errors as
// ReadWholeFile. False, with nothing read, for a file of more than
// `mostBytes`.
bool ReadFileBytes(const std::string& path, TFileBytes* bytes, size_t mostBytes = SIZE_MAX);

// A copy of `bytes` with room to grow by `room` bytes without moving, as
// far as memory allows; ends the process with OutOfMemoryExit, naming the
// file they are of, when even the copy does not fit.
std::string CopyWithRoom(std::string_view bytes, size_t room, const std::string& path);

// Reads and writes go in calls of this size: in Wine, a call of many megabytes
// cost up to eight times what the same bytes cost in calls of a quarter of one.
const size_t CallBytes = 256 << 10;

// Whether the two names reach the same file (the same full path, or the same
// file on disk through another name).
bool SameFile(const std::string& a, const std::string& b);

// Whether the path names a folder that exists.
bool IsFolder(const std::wstring& path);

// The full path of a name, and the folder of a full path (with its backslash).
std::wstring FullPath(const std::wstring& path);
std::wstring FolderOf(const std::wstring& fullPath);
