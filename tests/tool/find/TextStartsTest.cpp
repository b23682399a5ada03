// Which of the strings that hold a text are listed, and in what order.
#include <gtest/gtest.h>

#include "tool/find/TextStarts.h"

namespace {

TTextHit Hit(int32_t position, std::vector<int64_t> occurrences, size_t unclean = 0,
             TStartEvidence evidence = TStartEvidence::None, bool inPlace = true) {
  TTextHit hit;
  hit.Position = position;
  hit.InPlace = inPlace;
  hit.Occurrences = std::move(occurrences);
  hit.Unclean = unclean;
  hit.Evidence = evidence;
  return hit;
}

// Each occurrence once, at its likeliest start; a string whose bytes stand
// nowhere near its position is an occurrence of its own; a string that does
// not write back as it stands is never listed.
TEST(TextStartsTest, EachOccurrenceOnceAtItsLikeliestStart) {
  const std::vector<TTextHit> hits = {
      Hit(0, {20}, 1),                                // 0: a rival of 2 for the occurrence at 20, less clean
      Hit(4, {}),                                     // 1: its bytes elsewhere
      Hit(8, {20}, 0, TStartEvidence::AfterString),   // 2
      Hit(9, {20, 30}),                               // 3: holds the one at 30 alone
      Hit(12, {40}, 0, TStartEvidence::None, false),  // 4: not in place
      Hit(14, {50}, 0, TStartEvidence::Pointer),      // 5
  };
  // Pointer, then AfterString, then by cleanness and position.
  EXPECT_EQ(BestStarts(hits), (std::vector<size_t>{5, 2, 1, 3}));
}

}  // namespace
