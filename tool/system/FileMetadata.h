#pragma once
#include <windows.h>

#include <string>
#include <vector>

// What a file that is replaced passes on to its replacement: its attributes
// and who may read and write it.
struct TFileMetadata {
  DWORD Attributes = 0;
  std::vector<unsigned char> Security;  // a self-relative descriptor with the DACL; empty: none to keep
};

// False with GetLastError set when the file's security cannot be read.
bool ReadMetadata(const std::wstring& path, TFileMetadata& metadata);

// Gives a file open with GENERIC_WRITE | WRITE_DAC the same. On Windows the
// DACL is copied as it is. Wine keeps permissions as Unix mode bits and shows
// only two of them through a DACL: whether others may read, and (as the
// read-only attribute) whether the owner may write. There a file that others
// may not read comes back as 600, one that they may as 644 (with the usual
// umask): group and execute bits cannot be seen, so they are not kept.
// False with GetLastError set.
bool ApplyMetadata(HANDLE file, const TFileMetadata& metadata);
