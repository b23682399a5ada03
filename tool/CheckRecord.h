#pragma once
#include <string>
#include <vector>

// What a check child leaves in its record file, one line each:
//   pass NAME<TAB>REASON, fail ..., skip ...   a finished check
//   running NAME                                the check under way
//   crash NAME<TAB>DETAIL                       what the crash filter saw
//   done                                        the group ran to its end
//   text / caption / type                       the stop recorder's box
// The check a child fails when the plug-in does not load; then no other runs.
const char LoadingCheck[] = "loading the plug-in";

struct TCheckLine {
  std::string Verdict;  // "PASS", "FAIL" or "skipped"
  std::string Name, Reason;
};

struct TChildRecord {
  std::vector<TCheckLine> Lines;
  std::string Running;
  std::string CrashName, CrashDetail;
  std::string BoxText, BoxCaption;
  bool Done = false;
};

TChildRecord ParseChildRecord(const std::string& contents);
