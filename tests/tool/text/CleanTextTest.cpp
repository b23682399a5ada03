// Whether shown text reads cleanly as text: real strings do, the strings
// that random bytes before or after them make do not.
#include <gtest/gtest.h>

#include <bitset>

#include "tool/text/CleanText.h"

namespace {

TEST(CleanTextTest, UncleanAreEscapesNoiseAndLettersOfOtherScripts) {
  const TScripts cyrillic = ScriptsOf("\xd0\x94"), latin = ScriptsOf("A"), han = ScriptsOf("\xe6\x89\x89");
  struct {
    const char* Name;
    const char* Shown;
    TScripts Scripts;
    size_t Characters, Letters, Unclean;
  } cases[] = {
      {"a word", "\xd0\x94\xd0\xb2\xd0\xb5\xd1\x80\xd1\x8c", cyrillic, 5, 5, 0},  // Дверь
      {"punctuation, digits, spaces", "\xd0\x94\xd0\xb2\xd0\xb5\xd1\x80\xd1\x8c 2, \xc2\xab\xd0\xb0\xc2\xbb!", cyrillic, 13, 6, 0},
      {"named escapes and a backslash", "\xd0\x94\\n\\t\\\\\xd0\xb0", cyrillic, 5, 2, 0},
      {"each byte escape", "\\x05\xd0\x94\\x00\\x1a", cyrillic, 4, 1, 3},
      {"letters of another script", "Door \xd0\x94", cyrillic, 6, 1, 4},
      // A count byte read with the byte before it as one UTF-16 character: U+3D00, U+42FF.
      {"CJK beside Cyrillic", "\xe3\xb4\x80\xe4\x8b\xbf \xd0\x94", cyrillic, 4, 1, 2},
      {"private use", "\xee\x80\x80" "A", latin, 2, 1, 1},         // U+E000
      {"unassigned", "A\xe2\xbf\xa0", latin, 2, 1, 1},             // U+2FE0
      {"the replacement character", "A\xef\xbf\xbd", latin, 2, 1, 1},  // U+FFFD
      {"a control", "A\xc2\x85", latin, 2, 1, 1},                  // U+0085
      {"kana and kanji are one script", "\xe3\x81\xb2\xe3\x82\xab\xe6\xbc\xa2\xe3\x83\xbc", han, 4, 4, 0},  // ひカ漢ー
      {"Greek is a script of its own", "A\xce\xb1", latin, 2, 1, 1},  // Aα
      {"hangul is not", "\xe6\xbc\xa2\xeb\xac\xb8", han, 2, 1, 1},  // 漢문
      {"accents: precomposed and combining", "\xc3\xa9" "e\xcc\x81", latin, 3, 2, 0},
      {"fullwidth Latin and digits", "\xef\xbc\xa1\xef\xbc\x91", latin, 2, 1, 0},  // Ａ１
      {"symbols", "A\xc2\xa9\xe2\x86\x92\xe2\x94\x80", latin, 4, 1, 0},          // ©→─
      {"no script given: the first letter's", "Hi \xd0\x94\xd0\xb0", 0, 5, 2, 2},
      {"no letters at all", "12 ?", 0, 4, 0, 0},
      {"empty", "", latin, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTextJudgement judged = JudgeText(c.Shown, c.Scripts);
    EXPECT_EQ(judged.Characters, c.Characters);
    EXPECT_EQ(judged.Letters, c.Letters);
    EXPECT_EQ(judged.Unclean, c.Unclean);
  }
}

// How a string begins, without what follows it in the data.
TEST(CleanTextTest, TheFirstCharactersOnly) {
  const TScripts cyrillic = ScriptsOf("\xd0\x94");
  const TTextJudgement judged = JudgeText("\xd0\x94\xd0\xb0\xe4\x8b\xbf\x05", cyrillic, 2);  // Да, U+42FF, \x05
  EXPECT_EQ(judged.Characters, 2u);
  EXPECT_EQ(judged.Letters, 2u);
  EXPECT_EQ(judged.Unclean, 0u);
  EXPECT_EQ(JudgeText("\\x05\xd0\x94\xd0\xb0", cyrillic, 2).Unclean, 1u);
  EXPECT_EQ(JudgeText("\xd0\x94", cyrillic, 2).Characters, 1u);
}

TEST(CleanTextTest, ScriptsOfTheLetters) {
  EXPECT_EQ(ScriptsOf("12, !\\x41"), 0u);
  EXPECT_EQ(ScriptsOf("\xd0\x94\xd0\xb2\xd0\xb5\xd1\x80\xd1\x8c"), ScriptsOf("\xd1\x8f"));
  EXPECT_EQ(std::bitset<64>(ScriptsOf("A\xd0\x94")).count(), 2u);
  EXPECT_EQ(ScriptsOf("\xe3\x81\x82\xe3\x82\xa2"), ScriptsOf("\xe5\xad\x97"));  // あア and 字
  EXPECT_NE(ScriptsOf("\xea\xb0\x80"), ScriptsOf("\xe5\xad\x97"));              // 가 and 字
}

}  // namespace
