#pragma once
#include <string>

// How far long work has come, as one line on stderr rewritten in place. Only a
// console shows it: redirected to a file or a pipe, stderr holds messages only.
struct TProgressLine {
  bool Console = false;  // stderr is one
  size_t Shown = 0;      // characters on the line now
};

TProgressLine ProgressLine();
// `text` is ASCII and shorter than a console line.
void ShowProgress(TProgressLine& line, const std::string& text);
void ClearProgress(TProgressLine& line);
