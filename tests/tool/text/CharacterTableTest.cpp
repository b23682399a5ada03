// A character table reads bytes as text and writes it back to the very bytes.
#include <gtest/gtest.h>

#include "tests/support/XorShift.h"
#include "tool/base/ToolError.h"
#include "tool/text/CharacterTable.h"

namespace {

// Longest keys and texts, a text that reaches into the next ("a" "b" and
// "ab"), a duplicate text, a backslash, a tab and a control character.
const char* const Tricky =
    "\xEF\xBB\xBF"
    "41=A\r\n"
    "42=B\r\n"
    "4142=<AB>\r\n"
    "\r\n"
    "43=C\r\n"
    "4400=CD\r\n"
    "61=a\n"
    "62=b\n"
    "63=ab\n"
    "45=A\n"
    "5c=\\\n"
    "09=\t\n"
    "02=\x01\n"
    "20= \n"
    "3D==\n"
    "82A0=\xe3\x81\x82\n";  // Shift-JIS hiragana a

std::string ParseError(const std::string& contents) {
  try {
    ParseCharacterTable(contents, "game.tbl");
  } catch (const TToolError& error) {
    return error.what();
  }
  return "";
}

std::string Encoded(const TCharacterTable& table, const std::string& shown, std::string* error) {
  std::string bytes;
  error->clear();
  if (!EncodeWithTable(table, shown, &bytes, error)) return "";
  return bytes;
}

TEST(CharacterTableTest, LinesThatDoNotParseNameTheirLineAndFault) {
  struct {
    std::string Contents, Error;
  } cases[] = {
      {"41=A\n42\n", "game.tbl line 2: no '='"},
      {"41=A\r\n=B\r\n", "game.tbl line 2: no hex key"},
      {"4G=A\n", "line 1: the key '4G' is not hex"},
      {"41=A\n414=B\n", "line 2: the key '414' has an odd number of hex digits"},
      {"41=A\r\n\r\n41=B\r\n", "line 3: the key 41 is on line 1 already"},
      {"41=A\n4142=\n", "line 2: the key 4142 has no text"},
      {"41=\xff\n", "line 1: the text is not UTF-8"},
      {"41=\xed\xa0\x80\n", "line 1: the text is not UTF-8"},
      {"\xEF\xBB\xBF\n\n  \n41 42=A\n", "line 4: the key '41 42' holds a space"},
      {"41=A\n20 = A\n", "line 2: the key '20 ' holds a space; write HEX=TEXT"},
      {"41=A\n 20=A\n", "line 2: the key ' 20' holds a space"},
      {"41=A\n\t20=A\n", "line 2: the key '\t20' holds a space"},
      {"", "game.tbl: no entries"},
      {"\xEF\xBB\xBF\r\n \t\r\n", "game.tbl: no entries"},
  };
  for (const auto& c : cases) {
    std::string error = ParseError(c.Contents);
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Contents << "\n  gave: " << error;
  }
}

TEST(CharacterTableTest, EntriesKeepTheirTextAsWritten) {
  TCharacterTable table = ParseCharacterTable(Tricky, "game.tbl");
  ASSERT_EQ(table.Entries.size(), 15u);
  EXPECT_EQ(table.Entries[2].Bytes, "AB");
  EXPECT_EQ(table.Entries[2].Text, "<AB>");
  EXPECT_EQ(table.Entries[2].Line, 3);
  EXPECT_EQ(table.Entries[4].Bytes, std::string("D\0", 2));
  EXPECT_EQ(table.Entries[12].Bytes, " ");
  EXPECT_EQ(table.Entries[12].Text, " ");
  EXPECT_EQ(table.Entries[13].Text, "=");
  EXPECT_TRUE(table.Entries[0].Shown);
  EXPECT_FALSE(table.Entries[8].Shown) << "a second entry for A";
  EXPECT_FALSE(table.Entries[11].Shown) << "a control character";
  EXPECT_EQ(table.Entries[9].ShownText, "\\\\");
  EXPECT_EQ(table.Entries[10].ShownText, "\\t");
}

TEST(CharacterTableTest, BytesReadAsTextAndBack) {
  TCharacterTable table = ParseCharacterTable(Tricky, "game.tbl");
  struct {
    std::string Bytes, Shown;
  } cases[] = {
      {"", ""},
      {"AB", "<AB>"},
      {"ABA", "<AB>A"},
      {"AC", "AC"},
      {std::string("D\0", 2), "CD"},
      {std::string("CD\0", 3), "CCD"},
      {"CD", "C\\x44"},
      {"A\x99", "A\\x99"},
      {"E", "\\x45"},
      {"\\", "\\\\"},
      {"\t", "\\t"},
      {"\x02", "\\x02"},
      {" = ", " = "},
      {"\x82\xa0\x82", "\xe3\x81\x82\\x82"},
      {"ab", "\\x61b"},
      {"abc", "\\x61bab"},
      {"aab", "a\\x61b"},
      {"ba", "ba"},
  };
  for (const auto& c : cases) {
    const std::string shown = DecodeWithTable(table, c.Bytes);
    EXPECT_EQ(shown, c.Shown) << c.Bytes;
    std::string error;
    EXPECT_EQ(Encoded(table, shown, &error), c.Bytes) << shown << ": " << error;
  }
}

TEST(CharacterTableTest, TextWritesTheLongestMatchOrNamesWhatNoEntryWrites) {
  TCharacterTable table = ParseCharacterTable(Tricky, "game.tbl");
  struct {
    std::string Shown, Bytes, Error;
  } cases[] = {
      {"A<AB>C", "AABC", ""},
      {"CDC", std::string("D\0C", 3), ""},
      {"ab", "c", ""},
      {"\\x61b", "ab", ""},
      {"A\\\\\\t\\xff", "A\\\t\xff", ""},
      {"\xe3\x81\x82 ", "\x82\xa0 ", ""},
      {"AZ", "", "no entry of the table writes 'Z' (U+005A)"},
      {"\xc3\xa9", "", "'\xc3\xa9' (U+00E9)"},
      {"A\\n", "", "'\\n' (U+000A)"},
      {"A\xff", "", "the byte 0xFF, which is not UTF-8"},
      {"A\\q", "", "unknown escape"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Encoded(table, c.Shown, &error), c.Bytes) << c.Shown;
    if (c.Error.empty()) EXPECT_EQ(error, "") << c.Shown;
    else EXPECT_NE(error.find(c.Error), std::string::npos) << c.Shown << "\n  gave: " << error;
  }
}

TEST(CharacterTableTest, AnyBytesReadBackThroughAnyTable) {
  const char* tables[] = {
      Tricky,
      "00=a\n0000=aa\n01=aaa\n02=b\n0102=ab\n03=ba\n",
      "8140=\xe3\x80\x80\n82A0=\xe3\x81\x82\n82A2=\xe3\x81\x84\n81=x\n4081=\xe3\x81\x82x\n0A=<br>\n0A0A=<br><br>\n",
  };
  uint32_t state = 0x9E3779B9;
  for (const char* text : tables) {
    TCharacterTable table = ParseCharacterTable(text, "game.tbl");
    for (int round = 0; round < 2000; ++round) {
      std::string bytes(XorShift(state) % 24, '\0');
      // Mostly bytes that start or end keys, so that matches meet.
      for (char& byte : bytes) {
        uint32_t pick = XorShift(state);
        const TTableEntry& entry = table.Entries[pick % table.Entries.size()];
        byte = pick & 0x10000 ? static_cast<char>(pick >> 24) : entry.Bytes[(pick >> 8) % entry.Bytes.size()];
      }
      const std::string shown = DecodeWithTable(table, bytes);
      std::string error;
      ASSERT_EQ(Encoded(table, shown, &error), bytes) << shown << ": " << error;
    }
  }
}

}  // namespace
