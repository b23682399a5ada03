/*
 * Keeps a child's progress as lines of text, each a kind word followed by its details. The writers
 * append one line per event, and ParseChildRecord folds the lines into one record: verdicts pile
 * up in file order, while for the other details the last line of a kind wins.
 */
#include "CheckRecord.h"

#include <sstream>

#include "host/WideText.h"

namespace {

// The newline goes out in the same call as the text, so a line is appended in one piece.
void WriteLine(HANDLE record, const std::string& line) {
  DWORD written;
  std::string text = line + "\n";
  WriteFile(record, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

TChildRecord ParseChildRecord(const std::string& contents) {
  TChildRecord record;
  std::istringstream in(contents);
  for (std::string line; std::getline(in, line);) {
    // With no space the whole line is the kind, as in "done", and the rest is empty.
    size_t space = line.find(' ');
    std::string kind = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    // A tab ends the name because names contain spaces: "fail one-node list<TAB>two nodes" gives
    // the name "one-node list" and the reason "two nodes".
    size_t tab = rest.find('\t');
    std::string name = rest.substr(0, tab), reason = tab == std::string::npos ? "" : rest.substr(tab + 1);
    if (kind == "pass") record.Lines.push_back({"PASS", name, reason});
    if (kind == "fail") record.Lines.push_back({"FAIL", name, reason});
    if (kind == "skip") record.Lines.push_back({"skipped", name, reason});
    // Each new line replaces the last, so after a crash this still names the check that was under
    // way.
    if (kind == "running") record.Running = rest;
    if (kind == "progress") std::istringstream(rest) >> record.ProgressDone >> record.ProgressCount;
    if (kind == "crash") record.CrashName = name, record.CrashDetail = reason;
    if (kind == "done") record.Done = true;
    if (kind == "text") record.BoxText = rest;
    if (kind == "caption") record.BoxCaption = rest;
  }
  return record;
}

HANDLE OpenRecord(const std::string& path) {
  // Append access puts each write at the end of the file, and OPEN_ALWAYS keeps what is already
  // there. Sharing for write lets another handle add lines meanwhile.
  return CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The name must hold no tab and neither part a newline, since the parser splits there.
void WriteVerdict(HANDLE record, const char* kind, const std::string& name, const std::string& reason) {
  WriteLine(record, std::string(kind) + " " + name + "\t" + reason);
}

void WriteRunning(HANDLE record, const std::string& name) { WriteLine(record, "running " + name); }

void WriteProgress(HANDLE record, int64_t done, int64_t count) {
  WriteLine(record, "progress " + std::to_string(done) + " " + std::to_string(count));
}

void WriteCrash(HANDLE record, const std::string& name, const std::string& detail) {
  WriteLine(record, "crash " + name + "\t" + detail);
}

void WriteDone(HANDLE record) { WriteLine(record, "done"); }
