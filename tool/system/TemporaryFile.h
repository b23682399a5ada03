#pragma once
#include <windows.h>

#include <string>

// A file written beside the one it will replace and renamed over it once
// complete. Its name says what it is for: OUT.tbx-PID.tmp. Ctrl+C, Ctrl+Break
// and a plug-in's crash or stop remove it (RemovePendingTemporary); a process
// that is killed leaves it, under that name.
// One at a time: the console handler knows only the latest.
struct TTemporaryFile {
  std::wstring Path;
  HANDLE Handle = INVALID_HANDLE_VALUE;  // open for writing and for its security
};

// Creates the file for `target` (a full path) in target's folder. False with
// GetLastError set when it cannot be created there.
bool CreateTemporaryFor(const std::wstring& target, TTemporaryFile& file);

// Closes it and renames it over `target`. False with GetLastError set; the
// file is then still there for DiscardTemporary.
bool RenameTemporaryOver(TTemporaryFile& file, const std::wstring& target);

// Closes it if open and deletes it, keeping GetLastError as it was.
void DiscardTemporary(TTemporaryFile& file);

// Deletes the latest file still being written, for a process that ends at
// once: on Ctrl+C, or when the plug-in crashes or stops it. The handle that
// writes it may stay open; the file goes when the process ends.
void RemovePendingTemporary();
