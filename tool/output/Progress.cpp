#include "Progress.h"

#include <windows.h>

#include "Console.h"

TProgressLine ProgressLine() {
  DWORD mode;
  return {GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0, 0};
}

void ShowProgress(TProgressLine& line, const std::string& text) {
  if (!line.Console) return;
  std::string shown = "\r" + text;
  if (text.size() < line.Shown) shown += std::string(line.Shown - text.size(), ' ');
  Err(shown);
  line.Shown = text.size();
}

void ClearProgress(TProgressLine& line) {
  if (!line.Console || !line.Shown) return;
  std::string blank(line.Shown + 2, ' ');
  blank.front() = blank.back() = '\r';
  Err(blank);
  line.Shown = 0;
}

namespace {

const uint64_t ProgressAfterMs = 1000, ProgressEveryMs = 200;

}  // namespace

TLateProgress StartProgress() {
  TLateProgress progress;
  progress.Line = ProgressLine();
  progress.Start = GetTickCount64();
  return progress;
}

void TellProgress(TLateProgress& progress, const std::function<std::string()>& text) {
  if (!progress.Line.Console) return;
  const uint64_t now = GetTickCount64();
  if (now - progress.Start < ProgressAfterMs || (progress.Last && now - progress.Last < ProgressEveryMs)) return;
  progress.Last = now;
  ShowProgress(progress.Line, text());
}
