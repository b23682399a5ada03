#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "translation/Entry.h"

// Dump files by their extension: .po for gettext, .csv for spreadsheets.

enum class TDumpFormat { Po, Csv };

// Throws TToolError for a name that ends in neither (in any case).
TDumpFormat DumpFormatOf(const std::string& path);

// How many of a dump's entries can be made, told by the thread that reads
// the strings to those that make the entries: the first Ready, and no more
// once Done. Abandoned: the strings could not all be read, and the dump stops.
struct TEntriesReady {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  size_t Ready = 0;
  bool Done = false;
  bool Abandoned = false;
};
void TellReady(TEntriesReady& ready, size_t count, bool done);
void TellAbandoned(TEntriesReady& ready);

// Writes a dump into `file` while its entries are read: header() once, on
// the calling thread, and entryAt(i, &entry), which fills the i-th entry
// into one whose storage it may reuse, once for each i below the count that
// `ready` comes to, from several other threads at once. Returns 0, or GetLastError
// of the write that failed. Abandoned, it stops at an entry's end.
DWORD WriteDump(HANDLE file, TDumpFormat format, const std::function<TDumpHeader()>& header, TEntriesReady& ready,
                const std::function<void(size_t, TEntry*)>& entryAt);

// Throws TToolError "NAME line N: what is wrong" for a file that does not parse.
TDump ReadDumpFile(const std::string& path, TEntryTexts texts = TEntryTexts::Kept);

struct TJobSettings;

// Throws TToolError, unless `force`, for a dump made from other data than the
// job's file (whose SHA-256 is `sha`) or through another view or table than
// the job's. A job that gives neither takes the dump's view. `dumpName` names
// the dump.
void TakeDumpHeader(const TDumpHeader& header, const std::string& sha, bool force, const std::string& dumpName,
                    TJobSettings* job);
