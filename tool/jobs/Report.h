#pragma once
#include <stdint.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "translation/Placement.h"

// What dump and insert say when they are done: a few lines, or one JSON
// object.

struct TDumpReport {
  std::string Output;
  int64_t Strings = 0;          // entries written
  int64_t Pointers = 0;         // pointers that lead to them
  int64_t Shared = 0;           // strings that more than one pointer reaches
  int64_t SkippedPointers = 0;  // pointers that lead outside the data
  int64_t Missing = 0;          // positions of --at and pointers where the plug-in read no string
  int64_t Cut = 0;              // strings cut by the end of the data
  int64_t Differ = 0;           // strings that would not write back the same
  // With a dump of an earlier version: its name, and what its entries gave.
  std::string Previous;
  int64_t Carried = 0;   // the same text: the translation as it was
  int64_t Fuzzy = 0;     // the same string with other text: fuzzy
  int64_t New = 0;       // nothing to carry
  int64_t Obsolete = 0;  // old translations whose text is gone, kept at the end
};
std::string DumpReportText(const TDumpReport& report);
nlohmann::json DumpReportJson(const TDumpReport& report);

// A string that insert did not write as its translation says.
struct TInsertProblem {
  int64_t Position = 0;
  std::string Kind;  // "not written", "cut", "runs on"
  std::string Why;
};

struct TInsertReport {
  std::string Output;
  int64_t Size = 0;         // bytes of the output
  int64_t OldSize = 0;      // of FILE
  int64_t Strings = 0;      // of the job
  int64_t Translated = 0;   // entries whose translation was taken
  int64_t FuzzySkipped = 0; // fuzzy translations left out, without --fuzzy
  int64_t Unchanged = 0;    // translations that give the bytes already there
  int64_t InPlace = 0;
  int64_t Moved = 0;
  int64_t NotWritten = 0;
  int64_t Cut = 0;          // written, but the plug-in kept less than the translation
  int64_t ControlCodesDiffer = 0;  // translations warned of
  int64_t Pointers = 0;     // pointers rewritten
  int64_t FreeBytes = 0;    // free space no string took
  int64_t LargestFree = 0;
  int64_t Vacated = 0;      // old bytes no string takes any more
  bool Filled = false;      // and the fill byte took them
  bool DryRun = false;      // nothing was written; Output may be empty
  bool SourceChecked = true;  // the dump's header was checked against FILE
  std::vector<TInsertProblem> Problems;  // in order of position
  std::vector<TInsertProblem> Warnings;  // written all the same; in order of position
};

// The counts of the plan's outcomes, the free space and what was vacated.
void CountPlan(const TPlan& plan, const std::vector<TStringToPlace>& strings, TInsertReport* report);

// "tbx: 0x00000010: not written: needs 14 bytes, and its place has 11"
std::string ProblemLine(const TInsertProblem& problem);
// "tbx: warning: 0x00000010: control codes: ..."
std::string WarningLine(const TInsertProblem& warning);
std::string InsertReportText(const TInsertReport& report);
nlohmann::json InsertReportJson(const TInsertReport& report);
