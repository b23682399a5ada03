#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "FileMetadata.h"
#include "TemporaryFile.h"

// Replaces the file at `path` with `bytes`, or makes it, so that a failure
// never leaves a half-written file there: the bytes go to a temporary file in
// the same folder, which is then renamed over it. Through a link, the file it
// points to is replaced and the link kept. The new file keeps the old one's
// attributes and permissions (see FileMetadata.h). A device or a pipe is
// written straight.
// Throws TToolError, with nothing written, for a read-only file, a folder, a
// missing folder or a place it may not write; ends the process with
// OutputFailedExit, after one line on stderr and with the temporary file gone,
// when a write, the permissions or the rename fail.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// WriteFileAtomically in steps, for bytes that are made while other work goes
// on. StartReplacing makes the checks and opens where the bytes go, throwing
// as WriteFileAtomically does before anything is written. The bytes go into
// Handle, from any one thread. FinishReplacing puts the file in place; when
// `writeError` (GetLastError of the write that failed) is not 0 it ends the
// process as WriteFileAtomically does. AbandonReplacing leaves the file as it
// was, for work that failed elsewhere. Each replacement is finished or
// abandoned once, and that closes its handle.
struct TReplacement {
  std::string Path;      // as given, for messages
  std::wstring Target;   // the file replaced: where a link points
  HANDLE Handle = INVALID_HANDLE_VALUE;
  bool Straight = false;  // a device or a pipe: Handle is its own, written straight
  bool Replaces = false;  // a file stands there, and Old is its metadata
  TFileMetadata Old;
  TTemporaryFile Temporary;
};

TReplacement StartReplacing(const std::string& path);
void FinishReplacing(TReplacement& replacement, DWORD writeError);
void AbandonReplacing(TReplacement& replacement);

// Writing into an open file. False with GetLastError set when a write fails.
bool WriteBytes(HANDLE file, const std::string& bytes);
// What `make` puts, written by a thread of its own while the next piece is
// made, and flushed to the disk every few megabytes. What `make` throws goes
// on, once the writing thread is done.
using TPutPiece = std::function<void(std::string&& piece)>;
bool WritePieces(HANDLE file, const std::function<void(const TPutPiece&)>& make);
