// Where strings that change size go, and what must hold of any packing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/PackingProperty.h"
#include "tests/support/XorShift.h"
#include "tests/support/ToolErrorOf.h"
#include "tool/base/ToolError.h"
#include "tool/translation/Packing.h"

namespace {

// Tests how Pack assigns new places to strings, given the free ranges, whether the file may grow,
// the data's size, and each string's old place, new size and reach. Fixed cases pin exact layouts,
// and random ones are put to PackingProblem, which returns an empty string when every promise
// holds. That judge is tested in turn by spoiling a good packing. The last test covers AddSpace
// and CheckSpace, which parse the free ranges and refuse those that hit bytes the job keeps.
// Ranges are half open, and this helper prints them as one line of option text for comparing.
std::string Ranges(const std::vector<TRange>& ranges) {
  std::string text;
  for (const TRange& range : ranges) text += (text.empty() ? "" : " ") + RangeOption(range);
  return text;
}

TEST(PackingTest, StringsStayMoveLargestFirstOrAreReported) {
  // Three strings of 10 bytes end to end at 0, 10 and 20.
  auto three = [](int64_t a, int64_t b, int64_t c) {
    // Each string is its old position, its old extent and its new size.
    return std::vector<TNewString>{{0, 10, a}, {10, 10, b}, {20, 10, c}};
  };
  // With one of them (the first unless told) reaching only `reach`.
  auto reaching = [](std::vector<TNewString> strings, TRange reach, size_t which = 0) {
    // The reach bounds where a string may start, and its end is exclusive.
    strings[which].Reach = reach;
    return strings;
  };
  struct {
    const char* What;
    std::vector<TRange> Space;
    bool Grow;
    // With sizes 11, 10 and 12 and free room at 40..52 and 60..71, the 12 goes first and takes 40,
    // then the 11 takes 60. Taken by position, the 11 would have used 40 and left the 12 without a
    // place.
    std::vector<TNewString> Strings;
    // One position for each string, in the order of Strings, or NotPlaced.
    std::vector<int64_t> Positions;
    // Free ranges after packing, in hex. For sizes 4, 10 and 1 the first string leaves 4..10 and
    // the last 21..30, hence 0x4..0xa 0x15..0x1e.
    std::string Left;
    // Compared only where the file grows; otherwise the size must stay as it was.
    int64_t DataSize;
  } cases[] = {
      {"unchanged", {{0, 30}}, false, three(10, 10, 10), {0, 10, 20}, "", 100},
      {"shorter", {{0, 30}}, false, three(4, 10, 1), {0, 10, 20}, "0x4..0xa 0x15..0x1e", 100},
      {"a longer one takes what the others left", {{0, 30}}, false, three(4, 12, 1), {0, 4, 20}, "0x10..0x14 0x15..0x1e", 100},
      // One that fits nowhere keeps its old bytes: they are not left to others.
      {"it fits nowhere", {{0, 30}}, false, three(15, 5, 10), {NotPlaced, 10, 20}, "0xf..0x14", 100},
      {"--space beyond the strings", {{0, 30}, {50, 70}}, false, three(15, 5, 10), {50, 10, 20}, "0x0..0xa 0xf..0x14 0x41..0x46", 100},
      {"largest first", {{0, 30}, {40, 52}, {60, 71}}, false, three(11, 10, 12), {60, 10, 40}, "0x0..0xa 0x14..0x1e", 100},
      // One fits nowhere: then by old position, each old place free once its string has a place.
      {"then by position", {{0, 30}, {40, 52}}, false, three(11, 10, 12), {40, 10, NotPlaced}, "0x0..0xa 0x33..0x34", 100},
      {"the file grows", {{0, 30}}, true, three(25, 10, 12), {20, 10, 45}, "0x0..0xa", 57},
      {"ranges that touch and overlap merge", {{0, 10}, {10, 20}, {15, 30}}, false, three(30, 0, 0), {0, 10, 20}, "", 100},
      {"space cut at the data's end", {{0, 10}, {90, 200}}, false, {{0, 10, 10}, {0, 0, 12}}, {0, NotPlaced}, "0x5a..0x64", 100},
      // Reaches: where the pointers of a string can lead.
      {"room out of reach is not taken", {{0, 30}, {50, 70}}, false, reaching(three(15, 5, 10), {0, 40}),
       {NotPlaced, 10, 20}, "0xf..0x14 0x32..0x46", 100},
      {"the lowest room within reach", {{0, 30}, {50, 70}, {80, 100}}, false, reaching(three(15, 5, 10), {60, 100}),
       {80, 10, 20}, "0x0..0xa 0xf..0x14 0x32..0x46 0x5f..0x64", 100},
      {"inside a range, where the reach begins", {{0, 30}, {50, 80}}, false, reaching(three(15, 5, 10), {55, 100}),
       {55, 10, 20}, "0x0..0xa 0xf..0x14 0x32..0x37 0x46..0x50", 100},
      {"an old place out of reach: it moves, within the reach", {{0, 30}}, false, reaching(three(6, 5, 10), {3, 100}),
       {3, 10, 20}, "0x0..0x3 0x9..0xa 0xf..0x14", 100},
      {"a reach that ends before the end of the file", {{0, 30}}, true, reaching(three(25, 10, 12), {0, 40}, 2),
       {30, 10, NotPlaced}, "0x0..0xa", 55},
  };
  for (const auto& c : cases) {
    // In growing cases the data ends with the third string. Sizes 25, 10 and 12 then give 20..45
    // for the first, which starts in the third's old place and runs past the end, and 45..57 for
    // the third, so the new size is 57.
    const int64_t dataSize = c.Grow ? 30 : 100;
    const TPacking packing = Pack(c.Space, c.Grow, dataSize, c.Strings);
    EXPECT_EQ(packing.Positions, c.Positions) << c.What;
    EXPECT_EQ(Ranges(packing.Left), c.Left) << c.What;
    EXPECT_EQ(packing.DataSize, c.Grow ? c.DataSize : dataSize) << c.What;
    EXPECT_EQ(PackingProblem(c.Space, c.Grow, dataSize, c.Strings, packing), "") << c.What;
  }
}

TEST(PackingTest, AnyPackingKeepsItsPromises) {
  // A fixed start makes each run draw the same rounds, so the round number in a failure is enough
  // to find it again.
  uint32_t state = 0x2545F491;
  for (int round = 0; round < 3000; ++round) {
    // At least 1, because old positions are drawn modulo this size.
    const int64_t dataSize = 1 + XorShift(state) % 300;
    std::vector<TRange> space;
    for (uint32_t n = XorShift(state) % 6; n > 0; --n) {
      // The range is signed and begins between -10 and 309, so it may start before the data or run
      // past its end. Its length may be 0.
      int64_t begin = static_cast<int64_t>(XorShift(state) % 320) - 10;
      space.push_back({begin, begin + XorShift(state) % 80});
    }
    // Half the rounds the old places lie apart, as a job's strings do.
    const bool apart = round % 2 == 0;
    std::vector<TNewString> strings;
    std::vector<TJudgedPointer> pointers;
    int64_t at = 0;
    for (uint32_t n = XorShift(state) % 24; n > 0; --n) {
      TNewString string;
      string.OldExtent = XorShift(state) % 20;
      // In rounds with places apart, the next string starts 0 to 2 bytes after the last one ends.
      // In the others the old places may overlap.
      string.Old = apart ? at : XorShift(state) % dataSize;
      at += string.OldExtent + XorShift(state) % 3;
      // About a quarter keep their size on purpose, so that staying in place is drawn often
      // enough.
      string.Size = XorShift(state) % 4 == 0 ? string.OldExtent : XorShift(state) % 30;
      // Pointers of one or two bytes that lead to it now, with bases that
      // put the reach's start below it and its end anywhere after.
      for (uint32_t p = XorShift(state) % 3; p > 0; --p) {
        // The pointer names its string by index, which is the list's size until the string is
        // added; adding the string earlier would make it off by one.
        TJudgedPointer pointer{strings.size(), 1 + static_cast<int>(XorShift(state) % 2), 0};
        // The base lies at most 255 below the old place for a one-byte pointer, so the present
        // value fits in it.
        pointer.Base = string.Old - XorShift(state) % (pointer.Size == 1 ? 256 : 400);
        pointers.push_back(pointer);
        // Several pointers narrow the reach to what they share. A one-byte pointer with base 50
        // leads to 50..306 and a two-byte one with base 80 to 80..65616, which leaves 80..306.
        string.Reach.Begin = std::max(string.Reach.Begin, pointer.Base);
        string.Reach.End = std::min(string.Reach.End, pointer.Base + (int64_t(1) << (8 * pointer.Size)));
      }
      strings.push_back(string);
      // Old places are offered as free space here, as they are in the fixed cases; strings with
      // overlapping places must do with the random ranges.
      if (apart) space.push_back({string.Old, string.Old + string.OldExtent});
    }
    const bool grow = XorShift(state) % 3 == 0;
    const TPacking packing = Pack(space, grow, dataSize, strings);
    ASSERT_EQ(PackingProblem(space, grow, dataSize, strings, packing, pointers), "") << "round " << round;
    // The same input must give the same places.
    EXPECT_EQ(Pack(space, grow, dataSize, strings).Positions, packing.Positions) << "the same again";
  }
}

TEST(PackingTest, TheJudgeSeesBrokenPromises) {
  const std::vector<TRange> space = {{0, 40}};
  std::vector<TNewString> strings = {{0, 10, 10}, {10, 10, 8}};
  strings[1].Reach = {0, 24};
  // The second string's pointer: one byte, whose reach ends where the string's does.
  const std::vector<TJudgedPointer> pointers = {{1, 1, 24 - 256}};
  // Both strings stay, at 0..10 and 10..18, and 18..40 is left. This has to pass first, or the
  // cases below would prove nothing about what they break.
  const TPacking good = Pack(space, false, 40, strings);
  ASSERT_EQ(PackingProblem(space, false, 40, strings, good, pointers), "");
  struct {
    const char* Problem;
    // Where a string is moved, the break often adjusts Left too, so that the space still adds up
    // and the judge gets to the promise meant. A string moved to 24 takes 24..32, which leaves
    // 10..24 and 32..40. In the case of room within reach, 8 bytes at 20 end past the reach's end
    // of 24, yet count as fitting because they start inside it.
    std::function<void(TPacking&)> Break;
    // Empty means the pointers above. The one case with its own has base -250, so the old place 10
    // would need the value 260, more than a byte holds.
    std::vector<TJudgedPointer> Pointers;
  } cases[] = {
      {"share a byte", [](TPacking& p) { p.Positions[1] = 5; }, {}},
      {"outside the free space", [](TPacking& p) { p.Positions[1] = 35; }, {}},
      {"outside its reach", [](TPacking& p) { p.Positions[1] = 24; p.Left = {{10, 24}, {32, 40}}; }, {}},
      // A pointer from lower down cannot hold even the string's old place.
      {"cannot hold its value 260", [](TPacking&) {}, {{1, 1, -250}}},
      {"fits its old place, and moved", [](TPacking& p) { p.Positions = {10, 0}; p.Left = {{8, 10}, {20, 40}}; }, {}},
      {"neither taken nor left", [](TPacking& p) { p.Left.clear(); }, {}},
      {"a string took", [](TPacking& p) { p.Left = {{16, 40}}; }, {}},
      {"takes the old bytes of a string not placed",
       [](TPacking& p) { p.Positions = {NotPlaced, 0}; p.Left = {{18, 40}}; }, {}},
      {"space left that a string not placed keeps", [](TPacking& p) { p.Positions[1] = NotPlaced; p.Left = {{10, 40}}; }, {}},
      {"the space left holds it within its reach",
       [](TPacking& p) { p.Positions[1] = NotPlaced; p.Left = {{20, 40}}; }, {}},
      {"the data's new size", [](TPacking& p) { p.DataSize = 45; }, {}},
  };
  for (const auto& c : cases) {
    TPacking broken = good;
    c.Break(broken);
    // The message may say more than the words looked for.
    EXPECT_NE(PackingProblem(space, false, 40, strings, broken, c.Pointers.empty() ? pointers : c.Pointers)
                  .find(c.Problem),
              std::string::npos)
        << c.Problem;
  }
}

TEST(PackingTest, SpaceParsesAndMustNotTakeWhatTheJobKeeps) {
  TSpace space;
  // The word "end" adds no range and only lets the file grow. It is matched by case, as the
  // refusal of END below shows.
  AddSpace(space, "end", "--space");
  AddSpace(space, "0x10..0x20", "--space");
  AddSpace(space, "0x80..", "--space");
  EXPECT_TRUE(space.Grow);
  EXPECT_EQ(Ranges(space.Ranges), "0x10..0x20 0x80..");
  EXPECT_NE(ToolErrorOf([&] { AddSpace(space, "0x10", "--space"); }).find("--space '0x10': write A..B"), std::string::npos);
  EXPECT_NE(ToolErrorOf([&] { AddSpace(space, "END", "--space"); }).find("--space 'END'"), std::string::npos);

  // Listed out of order: a space that covers everything is still reported against the string at
  // 0x20, the lowest one hit. The empty range at 0x60 blocks nothing, so 0x48..0x100 passes, and
  // ranges that merely touch a taken one pass too.
  const std::vector<TNamedRange> taken = {
      {{0x40, 0x48}, "--pointers 0x40,4,2,le"}, {{0x20, 0x30}, "the string at 0x20"}, {{0x60, 0x60}, "nothing"}};
  struct {
    std::vector<TRange> Space;
    std::string Error;
  } cases[] = {
      {{{0x10, 0x20}, {0x30, 0x40}, {0x48, 0x100}, {0x90, ToEnd}}, ""},
      {{{0x10, 0x21}}, "--space 0x10..0x21 takes 0x20..0x21 of the string at 0x20, which the job must not overwrite"},
      {{{0x0, 0x100}}, "--space 0x0..0x100 takes 0x20..0x30 of the string at 0x20"},
      {{{0x44, 0x46}}, "takes 0x44..0x46 of --pointers 0x40,4,2,le"},
      {{{0x47, ToEnd}}, "takes 0x47..0x48 of --pointers"},
      {{{0x80, 0x101}}, "--space 0x80..0x101 runs past the end of the data (the data has 256 bytes; --space end grows the file)"},
      {{{0x100, 0x110}}, "--space 0x100..0x110 starts outside the data"},
  };
  for (const auto& c : cases) {
    // The data has 0x100 bytes. A range open to the end is accepted, while one written out to
    // 0x101 is refused.
    const std::string error = ToolErrorOf([&] { CheckSpace({c.Space, false, "--space"}, 0x100, taken); });
    if (c.Error.empty()) EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
}

}  // namespace
