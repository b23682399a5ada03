#pragma once
#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

// What a check child leaves in its record file, one line each, written and
// read here so that both sides keep to one form:
//   pass NAME<TAB>REASON, fail ..., skip ...   a finished check
//   running NAME                                the check under way
//   progress DONE COUNT                         how far it has come, now and then
//   crash NAME<TAB>DETAIL                       what the crash filter saw
//   done                                        the group ran to its end
//   text / caption / type                       the stop recorder's box
struct TCheckLine {
  std::string Verdict;  // "PASS", "FAIL" or "skipped"
  std::string Name, Reason;
};

struct TChildRecord {
  std::vector<TCheckLine> Lines;
  std::string Running;
  int64_t ProgressDone = 0, ProgressCount = 0;  // of the last progress line
  std::string CrashName, CrashDetail;
  std::string BoxText, BoxCaption;
  bool Done = false;
};

// The parent's side.
TChildRecord ParseChildRecord(const std::string& contents);

// The child's side: each line is on the file as soon as it is written, so that
// a crash loses none of what came before it. OpenRecord gives
// INVALID_HANDLE_VALUE when the file does not open.
HANDLE OpenRecord(const std::string& path);
// `kind`: "pass", "fail" or "skip".
void WriteVerdict(HANDLE record, const char* kind, const std::string& name, const std::string& reason);
void WriteRunning(HANDLE record, const std::string& name);
void WriteProgress(HANDLE record, int64_t done, int64_t count);
void WriteCrash(HANDLE record, const std::string& name, const std::string& detail);
void WriteDone(HANDLE record);
