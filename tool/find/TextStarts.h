#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

// Which of the strings that hold a text begin where real strings do. In a
// counted format nearly every position reads some string, and many of them
// hold the same occurrence of the text: a count read from a byte before a
// real string covers it, a count read inside it covers its end. Random bytes
// before or after a real string make such rivals read less cleanly.

// What says a start is a real string's, weakest first.
enum class TStartEvidence {
  None,
  AfterString,  // it begins where a clean string that stands in the data ends
  Pointer,      // a table of pointers leads to it and to other clean strings
};

struct TTextHit {
  int32_t Position = 0;
  bool InPlace = false;  // its stored bytes stand in the data
  int64_t End = 0;       // where those end, when they do
  int64_t TextAt = -1;   // where its bytes stand in the data, -1 nowhere near
  // Where in the data its bytes hold the text; empty when they stand
  // nowhere near its position, which makes it an occurrence of its own.
  std::vector<int64_t> Occurrences;
  size_t Unclean = 0;       // characters of its whole text that do not read cleanly
  std::vector<int32_t> Before;  // positions whose strings may end at this one's
  TStartEvidence Evidence = TStartEvidence::None;
};

// Whether `a` is the likelier real start: stronger evidence, then a cleaner
// whole text, then the earlier (a message's tails read as cleanly as it).
bool LikelierStart(const TTextHit& a, const TTextHit& b);

// The hits that stand in the data, each occurrence once at its likeliest
// start, the likeliest first: indices into `hits`.
std::vector<size_t> BestStarts(const std::vector<TTextHit>& hits);
