#pragma once
#include <stdint.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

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

// A line that long work shows only once it has run past about a second, so
// that short runs print nothing: a thread of its own rewrites it a few times a
// second with what the work told it last, however long one step takes.
class TLateProgress {
 public:
  TLateProgress();   // on a console, starts the clock and the thread
  ~TLateProgress();  // Clear
  TLateProgress(const TLateProgress&) = delete;
  TLateProgress& operator=(const TLateProgress&) = delete;

  void Tell(std::string text);
  // Stops the thread and clears the line: before the report.
  void Clear();

 private:
  void Run();

  TProgressLine line_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  bool done_ = false;
  std::thread thread_;
};
