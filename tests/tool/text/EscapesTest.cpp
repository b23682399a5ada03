// What a text view shows must read back to the very bytes.
#include <gtest/gtest.h>

#include "tool/text/Escapes.h"

namespace {

// Starts from an empty string because AppendShown adds to what is there.
std::string Shown(char32_t c, const std::string& bytes) {
  std::string text;
  AppendShown(text, c, bytes);
  return text;
}

// A named escape stands for the character, so a tab stored as two bytes still shows as one \t. A
// control without a name shows each of its stored bytes, and printable characters show as UTF-8
// whatever bytes they were stored in.
TEST(EscapesTest, ControlsBackslashesAndBytesAreShownAsEscapes) {
  EXPECT_EQ(Shown('A', "A"), "A");
  EXPECT_EQ(Shown('\\', "\\"), "\\\\");
  EXPECT_EQ(Shown('\n', "\n"), "\\n");
  EXPECT_EQ(Shown('\t', std::string("\t\0", 2)), "\\t");
  EXPECT_EQ(Shown(0, std::string(1, '\0')), "\\x00");
  EXPECT_EQ(Shown(1, std::string("\x01\x00", 2)), "\\x01\\x00");
  EXPECT_EQ(Shown(0x85, "\xc2\x85"), "\\xc2\\x85");
  EXPECT_EQ(Shown(0x30C6, "\xc6\x30"), "\xe3\x83\x86");
  std::string text;
  AppendByteEscape(text, 0xAF);
  EXPECT_EQ(text, "\\xaf");
}

// Named escapes join the text around them, while neighbouring \xNN escapes gather into one raw
// run, with hex digits in either case.
TEST(EscapesTest, ShownTextSplitsIntoTextAndRawBytes) {
  std::vector<TTextRun> runs;
  std::string error;
  ASSERT_TRUE(SplitShown("a\\\\b\\n\\x00\\xFFc\\t", &runs, &error)) << error;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_FALSE(runs[0].Raw);
  EXPECT_EQ(runs[0].Text, "a\\b\n");
  EXPECT_TRUE(runs[1].Raw);
  EXPECT_EQ(runs[1].Text, std::string("\0\xff", 2));
  EXPECT_EQ(runs[2].Text, "c\t");
  for (const char* bad : {"\\", "ab\\", "\\q", "\\x4", "\\x4g", "\\xg4"}) {
    // Keeps a message from the previous bad text from passing for this one.
    error.clear();
    EXPECT_FALSE(SplitShown(bad, &runs, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// The refused cases are overlong forms, a surrogate, a value above U+10FFFF, a lone continuation
// byte and a sequence cut short.
TEST(EscapesTest, Utf8DecodesValidSequencesOnly) {
  struct {
    std::string Text;
    char32_t Value;  // 0xFFFFFFFF: refused
  } cases[] = {
      {"A", 'A'}, {"\xc3\xa9", 0xE9}, {"\xe3\x83\x86", 0x30C6}, {"\xf0\x9f\x98\x80", 0x1F600},
      {"\xc0\x80", 0xFFFFFFFF}, {"\xe0\x80\x80", 0xFFFFFFFF}, {"\xed\xa0\x80", 0xFFFFFFFF},
      {"\xf4\x90\x80\x80", 0xFFFFFFFF}, {"\x80", 0xFFFFFFFF}, {"\xe3\x83", 0xFFFFFFFF},
  };
  for (auto& c : cases) {
    size_t at = 0;
    char32_t value = 0;
    bool ok = DecodeUtf8(c.Text, &at, &value);
    EXPECT_EQ(ok, c.Value != 0xFFFFFFFF) << c.Text;
    if (!ok) {
      // A refusal must leave the position alone, so the caller can still handle the byte there.
      EXPECT_EQ(at, 0u);
      continue;
    }
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(at, c.Text.size());
    std::string again;
    AppendUtf8(again, value);
    EXPECT_EQ(again, c.Text);
  }
}

}  // namespace
