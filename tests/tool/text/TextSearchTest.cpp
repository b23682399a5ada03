// Text that find looks for: whole characters of the view or table, escapes
// typed as they are shown.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tool/base/ToolError.h"
#include "tool/text/TextSearch.h"

namespace {

std::string QueryError(const std::string& text, const TTextView& view, const TCharacterTable* table = nullptr) {
  try {
    TextQuery(text, view, table, "--text");
  } catch (const TToolError& error) {
    return error.what();
  }
  return "";
}

TEST(TextSearchTest, AStringHoldsTheTextOnlyAsWholeCharacters) {
  const TTextView latin1 = Latin1View(), utf16 = Utf16LeView(), utf8 = Utf8View();
  struct {
    const char* Name;
    const TTextView& View;
    std::string Text, Bytes;
    bool Holds;
  } cases[] = {
      {"latin1", latin1, "lo w", "Hello world", true},
      {"latin1 is exact", latin1, "Lo w", "Hello world", false},
      {"an escape types a byte", latin1, "\\x00B", Hex("41 00 42"), true},
      {"a named escape", latin1, "a\\nb", "a\nb", true},
      {"utf16 on a character", utf16, "B", Hex("41 00 42 00"), true},
      // 41 00 stands at byte 1: the second half of one character and the first of the next.
      {"utf16 across two characters", utf16, "A", Hex("00 41 00 42 00"), false},
      {"utf8 whole characters", utf8, "\xc3\xa9t\xc3\xa9", "l'\xc3\xa9t\xc3\xa9", true},
      // The lone lead byte C3 shows as \xc3, the A after it as itself.
      {"after a byte utf8 cannot read", utf8, "A", Hex("C3 41"), true},
      {"the byte utf8 cannot read", utf8, "\\xc3", Hex("C3 41"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTextQuery query = TextQuery(c.Text, c.View, nullptr, "--text");
    EXPECT_EQ(HoldsText(query, c.Bytes), c.Holds);
  }
}

// Through this table 61 62 read as \x61 and b, and 31 32 as \x31 and 2:
// writing "ab" and "12" would give 63 and 33. The bytes that x61 is written
// as, 78 36 31, stand in the string, but there they read x6\x31; x61 stands
// only inside the escape \x61.
TEST(TextSearchTest, TextInsideAnEscapeIsNotTheText) {
  const TCharacterTable table = ParseCharacterTable("61=a\n62=b\n63=ab\n78=x\n36=6\n31=1\n32=2\n33=12\n", "game.tbl");
  const TTextView latin1 = Latin1View();
  const TTextQuery query = TextQuery("x61", latin1, &table, "--text");
  EXPECT_EQ(ToHex(query.Needle), "78 36 31");
  EXPECT_EQ(ShowQueryText(query, Hex("61 62 78 36 31 32")), "\\x61bx6\\x312");
  EXPECT_FALSE(HoldsText(query, Hex("61 62 78 36 31 32")));
  EXPECT_TRUE(HoldsText(query, Hex("61 62 78 36 31 20")));
}

TEST(TextSearchTest, TextNoViewOrTableWritesIsBadInput) {
  const TCharacterTable table = ParseCharacterTable("41=A\n", "game.tbl");
  EXPECT_NE(QueryError("", Latin1View()).find("--text needs the text"), std::string::npos);
  EXPECT_NE(QueryError("a\\q", Latin1View()).find("--text 'a\\q': unknown escape"), std::string::npos);
  EXPECT_NE(QueryError("\xd0\xaf", Latin1View()).find("cannot be written in latin1"), std::string::npos);
  EXPECT_NE(QueryError("AB", Latin1View(), &table).find("no entry of the table writes 'B'"), std::string::npos);
}

}  // namespace

// The places are byte offsets of the needle where the string holds the text.
TEST(TextSearchTest, TextPlacesAreWhereItHoldsTheTextAsWholeCharacters) {
  const TTextView latin1 = Latin1View(), utf16 = Utf16LeView();
  const TCharacterTable table = ParseCharacterTable("61=a\n62=b\n63=ab\n78=x\n36=6\n31=1\n32=2\n33=12\n", "game.tbl");
  struct {
    const char* Name;
    const TTextView& View;
    const TCharacterTable* Table;
    std::string Text, Bytes;
    std::vector<size_t> Places;
  } cases[] = {
      {"each place", latin1, nullptr, "lo", "Hello lo", {3, 6}},
      {"none", latin1, nullptr, "x", "Hello", {}},
      // At byte 3, 41 00 is the second half of U+4100 and a lone byte.
      {"utf16 at a character only", utf16, nullptr, "A", Hex("41 00 00 41 00"), {0}},
      {"utf16 twice", utf16, nullptr, "A", Hex("41 00 41 00"), {0, 2}},
      {"through a table", latin1, &table, "x61", Hex("61 62 78 36 31 20"), {2}},
      {"inside an escape", latin1, &table, "x61", Hex("61 62 78 36 31 32"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTextQuery query = TextQuery(c.Text, c.View, c.Table, "--text");
    EXPECT_EQ(TextPlaces(query, c.Bytes), c.Places);
    EXPECT_EQ(ReadText(query, c.Bytes).Shown, ShowQueryText(query, c.Bytes));
  }
  // Before the last byte: a terminator's place in what the string shows.
  const TTextQuery hello = TextQuery("lo", latin1, nullptr, "--text");
  EXPECT_EQ(ReadText(hello, std::string("Hello", 6)).ShownBeforeLastByte, 5u);
  const TTextQuery wide = TextQuery("A", utf16, nullptr, "--text");
  EXPECT_EQ(ReadText(wide, Hex("41 00 00")).ShownBeforeLastByte, 1u);
  EXPECT_EQ(ReadText(wide, Hex("41 00")).ShownBeforeLastByte, std::string::npos);
}
