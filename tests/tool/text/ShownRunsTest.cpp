// Control codes as a translator sees them: runs of \xNN escapes, compared
// between an original and its translation.
#include <gtest/gtest.h>

#include "tool/base/ToolError.h"
#include "tool/text/ShownRuns.h"

namespace {

TEST(ShownRunsTest, CharactersCountEachEscapeAsOne) {
  struct {
    std::string Shown;
    std::vector<size_t> Starts;
  } cases[] = {
      {"", {}},
      {"ab", {0, 1}},
      {"a\\\\b", {0, 1, 3}},
      {"\\x1a\\x05<", {0, 4, 8}},
      {"\\n\\t\xe3\x81\x82x", {0, 2, 4, 7}},
      {"\\xz", {0, 2}},  // a bad escape: two characters of its own
      {"\\", {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownCharacterStarts(c.Shown), c.Starts) << c.Shown;
}

TEST(ShownRunsTest, RunsAreTheBytesOfEscapesOneAfterAnother) {
  const std::vector<TEscapeRun> runs = EscapeRuns("Hi\\x1a\\x05\\x00\\x00\\x01 you\\n\\x07\\\\x08\\xFF");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Bytes, std::string("\x1a\x05\x00\x00\x01", 5));
  EXPECT_EQ(runs[0].Character, 2u);
  EXPECT_EQ(runs[1].Bytes, "\x07");  // \n ends a run; \\x08 is a backslash and text
  EXPECT_EQ(runs[1].Character, 12u);
  EXPECT_EQ(runs[2].Bytes, "\xff");
}

TEST(ShownRunsTest, TheFirstDifferenceIsNamedWhereRunsAreMissingAddedOrChanged) {
  const std::string original = "A\\x1a\\x05\\x00\\x00\\x01B\\x1a\\x07\\x00\\x00\\x04\\x00<C";
  struct {
    std::string Translation, Says;  // Says empty: no difference
  } cases[] = {
      {original, ""},
      {"C\\x1a\\x07\\x00\\x00\\x04\\x00<xx\\x1A\\x05\\x00\\x00\\x01", ""},  // moved, and in capitals
      {"A\\x1a\\x05\\x00\\x00\\x01B<C",
       "the original's \\x1a\\x07\\x00\\x00\\x04\\x00 (at character 8 of the original) is missing"},
      {"A\\x1a\\x05\\x00\\x00\\x01B\\x1a\\x07\\x00\\x00\\x04\\x00<C\\x07",
       "the translation adds \\x07 (at character 16 of the translation), which the original does not have"},
      {"A\\x1a\\x05\\x00\\x00\\x00B\\x1a\\x07\\x00\\x00\\x04\\x00<C",
       "the original's \\x1a\\x05\\x00\\x00\\x01 (at character 2 of the original) is \\x1a\\x05\\x00\\x00\\x00 in the "
       "translation (at character 2 of the translation)"},
      {"A\\x1a\\x05\\x00\\x00B\\x1a\\x07\\x00\\x00\\x04\\x00<C", "is \\x1a\\x05\\x00\\x00 in the translation"},
      {"plain", "is missing; 2 runs of escapes differ"},
  };
  for (const auto& c : cases) {
    const std::string says = EscapeRunsDiffer(original, c.Translation);
    if (c.Says.empty()) EXPECT_EQ(says, "") << c.Translation;
    else EXPECT_NE(says.find(c.Says), std::string::npos) << c.Translation << "\n  gave: " << says;
  }
  EXPECT_EQ(EscapeRunsDiffer("no codes", "keine"), "");
}

// Through a table, a control code with its parameters is one run, however
// the escapes beside it run.
TEST(ShownRunsTest, ATablesControlCodesAreRunsOfTheirOwn) {
  const TCharacterTable table = ParseCharacterTable("41=A\n42=B\n$F0=<wait>,1\n$F1=<clear>,0\n", "game.tbl");
  std::vector<TEscapeRun> runs;
  ASSERT_TRUE(EscapeRuns("A<wait>[\\x05]\\x99\\x98<clear>B", table, &runs));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Bytes, "\xf0\x05");
  EXPECT_EQ(runs[0].Character, 1u);
  EXPECT_EQ(runs[0].Shown, "<wait>[\\x05]");
  EXPECT_EQ(runs[1].Bytes, "\x99\x98");
  EXPECT_EQ(runs[1].Character, 10u);
  EXPECT_EQ(runs[1].Shown, "\\x99\\x98");
  EXPECT_EQ(runs[2].Bytes, "\xf1");
  EXPECT_EQ(runs[2].Character, 12u);
  EXPECT_EQ(runs[2].Shown, "<clear>");
  EXPECT_FALSE(EscapeRuns("A<wait>", table, &runs)) << "no parameter";

  const std::string original = "A<wait>[\\x05]B<clear>";
  struct {
    std::string Translation, Says;  // Says empty: no difference
  } cases[] = {
      {"B<clear>A<wait>[\\x05]", ""},
      {"A\\xf0\\x05B<clear>", ""},  // the same bytes, as escapes
      {"A<wait>[\\x06]B<clear>",
       "the original's <wait>[\\x05] (at character 2 of the original) is <wait>[\\x06] in the translation (at "
       "character 2 of the translation)"},
      {"AB<clear>", "the original's <wait>[\\x05] (at character 2 of the original) is missing"},
      {"A<wait>[\\x05]B<clear><clear>",
       "the translation adds <clear> (at character 19 of the translation), which the original does not have"},
      {"A<wait>[\\x05]\\x05B<clear>", "the translation adds \\x05 (at character 11 of the translation), which the original does not have"},
      {"A<wait>", ""},  // the table does not write it: writing says why
  };
  for (const auto& c : cases) {
    const std::string says = EscapeRunsDiffer(original, c.Translation, &table);
    EXPECT_EQ(says, c.Says) << c.Translation;
  }
  // Without the table, the label is text and only the escapes count.
  EXPECT_EQ(EscapeRunsDiffer(original, "A<wait>[\\x06]B<clear>"),
            "the original's \\x05 (at character 9 of the original) is \\x06 in the translation (at character 9 of "
            "the translation)");
}

}  // namespace
