#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "DumpFormat.h"
#include "EntriesReady.h"
#include "translation/Entry.h"

// Writes a dump into `file` while its entries are read: header() once, on
// the calling thread, and entryAt(i, &entry), which fills the i-th entry
// into one whose storage it may reuse, once for each i below the count that
// `ready` comes to, from several other threads at once. Returns 0, or GetLastError
// of the write that failed. Abandoned, it stops at an entry's end. `source`,
// the data file's name, is what a PO's references name. tail(), where given,
// is the text after every entry, made once they all are.
DWORD WriteDump(HANDLE file, TDumpFormat format, const std::function<TDumpHeader()>& header, TEntriesReady& ready,
                const std::function<void(size_t, TEntry*)>& entryAt, const std::string& source,
                const std::function<std::string()>& tail = nullptr);
