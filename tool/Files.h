#pragma once
#include <string>

// Paths are UTF-8 inside the tool and wide at the Windows calls.

// The whole file. Throws TToolError when it cannot be read, or when it is larger
// than a host's data block can say (a 32-bit signed size).
std::string ReadWholeFile(const std::string& path);

// Writes `bytes` to a temporary file in the folder of `path` and renames it over
// `path`, so a failure never leaves a half-written file there. Throws TToolError.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// Whether the two names reach the same file (the same full path, or the same
// file on disk through another name).
bool SameFile(const std::string& a, const std::string& b);

// The full path of a name, and the folder of a full path (with its backslash).
std::wstring FullPath(const std::wstring& path);
std::wstring FolderOf(const std::wstring& fullPath);
