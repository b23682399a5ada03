#pragma once
#include <stdint.h>

#include <functional>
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

// A line that work shows only once it has run past about a second, so that
// short runs print nothing, and then rewrites a few times a second at most.
struct TLateProgress {
  TProgressLine Line;
  uint64_t Start = 0;  // ms, GetTickCount64
  uint64_t Last = 0;   // when it was last rewritten
};

TLateProgress StartProgress();
// `text` is made only when the line is rewritten.
void TellProgress(TLateProgress& progress, const std::function<std::string()>& text);

// Clears the line when the work ends, however it ends.
struct TProgressScope {
  TLateProgress& Progress;
  ~TProgressScope() { ClearProgress(Progress.Line); }
};
