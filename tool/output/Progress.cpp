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
