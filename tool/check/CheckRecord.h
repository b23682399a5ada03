#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// What a check child leaves in its record file, one line each:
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

TChildRecord ParseChildRecord(const std::string& contents);
