#pragma once
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "check/CheckChild.h"
#include "plugin/PluginOptions.h"
#include "translation/Job.h"

// Each command returns the process exit code; bad input throws TToolError.

int RunInfo(const TPluginOptions& options);
int RunRead(const TPluginOptions& options, const std::string& file, const std::vector<std::string>& positions);
int RunWalk(const TPluginOptions& options, const std::string& file, const std::string& from, const std::string& to);
int RunEncode(const TPluginOptions& options, const std::vector<std::string>& pieces, const std::string& output);

struct TPatchOptions {
  std::string File, Position, Output;
  std::vector<std::string> Pieces;
  std::optional<std::string> Fill;  // none: old bytes after shorter new ones stay
  bool InPlace = false;
};
int RunPatch(const TPluginOptions& options, const TPatchOptions& patch);

int RunCheck(const TPluginOptions& options, const TCheckOptions& check);


struct TFindOptions {
  std::string File;
  std::optional<std::string> Text;      // --text: shown text to look for
  std::vector<std::string> PointersTo;  // --pointers-to positions
  std::optional<int> Size;              // and the pointers' layout
  std::string Order, Base;
  bool Tables = false;
  std::string Table;  // --table: a character table in place of the view
  bool All = false;   // --text: every position, tails and strings that do not write back too
  int64_t Most = 20;  // --tables: how many to show
};
int RunFind(const TPluginOptions& options, const TFindOptions& find);

// dump and insert: the strings of a job out to a PO or CSV file, and their
// translations back in. The settings come from a job file under the command line.
struct TTranslateOptions {
  std::vector<std::string> Arguments;  // [PLUGIN FILE], and for insert the dump last
  std::string Job;                     // --job: a job file
  TJob Given;                          // what the command line gave
  std::string Output;                  // -o
  std::string Allocator;
  bool InPlace = false;  // insert: OUT may be FILE
  bool Force = false;    // insert: a dump of other data, or through another view
  bool Fuzzy = false;    // insert: fuzzy entries count as translated
  bool Json = false;     // the closing report as JSON
};
int RunDump(const TTranslateOptions& options);
int RunInsert(const TTranslateOptions& options);
