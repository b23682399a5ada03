#pragma once
#include <functional>
#include <string>

#include "../translation/Entry.h"

// Dump files by their extension: .po for gettext, .csv for spreadsheets.

enum class TDumpFormat { Po, Csv };

// Throws TToolError for a name that ends in neither (in any case).
TDumpFormat DumpFormatOf(const std::string& path);

// Writes a dump of `count` entries into `path`, as WriteFileAtomically writes,
// while it is made: entryAt(i, &entry) fills the i-th into an entry whose
// storage it may reuse. It is called once for each i, from several threads at
// once.
void WriteDump(const std::string& path, TDumpFormat format, const TDumpHeader& header, size_t count,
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
