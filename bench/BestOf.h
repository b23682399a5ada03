#pragma once
#include <stdint.h>
#include <windows.h>

#include <functional>
#include <vector>

const int Rounds = 7;

inline double Seconds() {
  static LARGE_INTEGER frequency;
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The fastest round of each side, in seconds. The sides take turns within a
// round, so that noise on the machine falls on all of them alike. Each side
// returns the bytes it delivered; a side that delivers other than `expected`
// makes `agreed` false, and its time means nothing.
inline std::vector<double> BestOf(const std::vector<std::function<uint64_t()>>& sides, uint64_t expected,
                                  bool& agreed) {
  std::vector<double> best(sides.size(), 1e30);
  for (int round = 0; round < Rounds; ++round) {
    for (size_t s = 0; s < sides.size(); ++s) {
      const double start = Seconds();
      const uint64_t delivered = sides[s]();
      const double took = Seconds() - start;
      if (delivered != expected) agreed = false;
      if (took < best[s]) best[s] = took;
    }
  }
  return best;
}
