/*
 * Keeps one line of progress text on stderr, rewritten in place, and only when stderr is a
 * console. In TLateProgress, Tell stores the newest text and a thread in Run draws it, so frequent
 * calls cost no output. Clear stops that thread before it blanks the line.
 */
#include "Progress.h"

#include <windows.h>

#include <chrono>

#include "Console.h"

TProgressLine ProgressLine() {
  DWORD mode;
  return {GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0, 0};
}

void ShowProgress(TProgressLine& line, const std::string& text) {
  if (!line.Console) return;
  std::string shown = "\r" + text;
  // Spaces cover the rest of a longer old text: 7 bytes after 10 need 3.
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

const auto ProgressAfter = std::chrono::milliseconds(1000), ProgressEvery = std::chrono::milliseconds(200);

}  // namespace

TLateProgress::TLateProgress() : line_(ProgressLine()) {
  if (line_.Console) thread_ = std::thread([this] { Run(); });
}

TLateProgress::~TLateProgress() { Clear(); }

void TLateProgress::Tell(std::string text) {
  if (!line_.Console) return;
  std::lock_guard<std::mutex> lock(mutex_);
  text_ = std::move(text);
}

void TLateProgress::Clear() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  changed_.notify_one();
  // Joined without the lock, which Run needs to wake and finish; from here on line_ has one user.
  thread_.join();
  ClearProgress(line_);
}

void TLateProgress::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Work that ends within the first second shows nothing.
  if (changed_.wait_for(lock, ProgressAfter, [this] { return done_; })) return;
  std::string shown;
  do {
    if (text_ != shown) ShowProgress(line_, shown = text_);
  } while (!changed_.wait_for(lock, ProgressEvery, [this] { return done_; }));
}
