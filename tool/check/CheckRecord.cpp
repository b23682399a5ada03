#include "CheckRecord.h"

#include <sstream>

TChildRecord ParseChildRecord(const std::string& contents) {
  TChildRecord record;
  std::istringstream in(contents);
  for (std::string line; std::getline(in, line);) {
    size_t space = line.find(' ');
    std::string kind = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    size_t tab = rest.find('\t');
    std::string name = rest.substr(0, tab), reason = tab == std::string::npos ? "" : rest.substr(tab + 1);
    if (kind == "pass") record.Lines.push_back({"PASS", name, reason});
    if (kind == "fail") record.Lines.push_back({"FAIL", name, reason});
    if (kind == "skip") record.Lines.push_back({"skipped", name, reason});
    if (kind == "running") record.Running = rest;
    if (kind == "progress") std::istringstream(rest) >> record.ProgressDone >> record.ProgressCount;
    if (kind == "crash") record.CrashName = name, record.CrashDetail = reason;
    if (kind == "done") record.Done = true;
    if (kind == "text") record.BoxText = rest;
    if (kind == "caption") record.BoxCaption = rest;
  }
  return record;
}
