#pragma once
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "text/TextCoding.h"
#include "translation/Blocks.h"
#include "translation/Entry.h"
#include "translation/Job.h"
#include "translation/Packing.h"

// The settings of dump and insert, parsed: a job file under the command line.
struct TJobSettings {
  std::string Plugin, File;
  std::vector<TBlock> Blocks;
  TTextCoding Text;
  bool TextGiven = false;  // a view or table was given; else the view is latin1
  std::string TableSha256; // of the table file's bytes, which dumps record
  std::optional<uint8_t> Fill;
  TSpace Space;
};

// The job file at `jobPath` (none when empty), its paths taken from its
// folder, under what the command line gave. Throws TToolError naming the job
// file for one that does not read or parse.
TJob MergedJob(const std::string& jobPath, const TJob& given);

// Parses every value and reads the --at lists and the character table. Throws
// TToolError for a bad value, a missing PLUGIN or FILE, or no block.
TJobSettings SettingsOf(const TJob& job);

// --fill XX, for patch too: one byte as two hex digits. Throws TToolError otherwise.
uint8_t ParseFill(const std::string& fill);

// The name of a path without its folders.
std::string BaseName(const std::string& path);

// PLUGIN and FILE from the command line's words: none (from the job) or both.
// Throws TToolError for any other number.
void TakePluginAndFile(const std::vector<std::string>& words, TJob* given);

// The blocks a dump's header records, into a job that gives none; a job's or
// command line's own blocks win. Throws TToolError, naming the dump
// (`dumpName`), for a header that records none or records them badly.
void TakeDumpBlocks(const TDumpHeader& header, const std::string& dumpName, TJob* job);

// Throws TToolError, unless `force`, for a dump made from other data than the
// job's file (whose SHA-256 is `sha`), and even so for one made through
// another view or table than the job's, which would write other bytes: a
// table by its content, where the dump gives its SHA-256. A job that gives
// neither takes the dump's view. `dumpName` names the dump.
void TakeDumpHeader(const TDumpHeader& header, const std::string& sha, bool force, const std::string& dumpName,
                    TJobSettings* job);
