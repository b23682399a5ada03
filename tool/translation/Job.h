#pragma once
#include <string>
#include <vector>

// The settings that dump and insert share, from a job file (JSON) or from the
// command line; keys in docs/translating.md. Values are the strings the command
// line takes, which the commands parse. Empty: not given.
struct TJob {
  std::string Plugin;
  std::string File;
  std::vector<std::string> Walk;      // A..B
  std::vector<std::string> At;        // positions, or @FILE
  std::vector<std::string> Pointers;  // START,COUNT|..END,SIZE,ORDER[,STEP][,BASE|base=...|map=...]
  std::vector<std::string> PointerList;  // files of pointers one by one (PointerList.h)
  std::string Text;                   // the text view; a job gives it or Table
  std::string Table;                  // the character table's file
  std::string Fill;                   // the fill byte in hex
  std::vector<std::string> Space;     // A..B or end

  bool operator==(const TJob&) const = default;
};

// A job file's JSON, // and /* */ comments allowed. False, with *error saying
// why, for JSON that does not parse (with its line), an unknown key or a value
// of the wrong type (naming the key), and for a text view beside a table.
bool ReadJob(const std::string& json, TJob* job, std::string* error);

// The job as a job file.
std::string JobJson(const TJob& job);

// Paths in a job file are taken from the job file's folder: the plug-in, the
// data file, the table, the pointer lists and the @FILE of `at`. `jobPath` is the job file's path
// (with / or \ between folders).
void TakePathsFromJobFolder(TJob* job, const std::string& jobPath);

// The job under the command line: what `given` holds replaces the job's. The
// blocks (walk, at, pointers, pointer lists) go together, and so do the text view and table:
// the command line's replace all of the job's.
TJob MergeJob(const TJob& job, const TJob& given);
