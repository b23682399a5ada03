// A character table reads bytes as text and writes it back to the very bytes.
#include <gtest/gtest.h>

#include "tests/support/XorShift.h"
#include "tool/base/ToolError.h"
#include "tool/text/CharacterTable.h"

namespace {

// Longest keys and texts, a text that reaches into the next ("a" "b" and
// "ab"), a duplicate text, a backslash, a tab, control characters (C0, DEL,
// C1), a carriage return (its line ends with CR LF) and a no-break space.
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
    "82A0=\xe3\x81\x82\n"  // Shift-JIS hiragana a
    "03=\x7f\n"
    "04=\xc2\x80\n"
    "0D=\r\r\n"
    "A0=\xc2\xa0\n";

// Gives back the message of the refusal, or an empty string when the contents parse. Expected
// messages here are non-empty, so contents that parse by mistake fail the search for them instead
// of passing unseen. An exception of another type is not caught and fails the test that called.
std::string ParseError(const std::string& contents) {
  try {
    ParseCharacterTable(contents, "game.tbl");
  } catch (const TToolError& error) {
    return error.what();
  }
  return "";
}

// Clears the error before encoding, so a message seen afterwards belongs to this call and not to
// an earlier one. On failure it returns an empty string in place of whatever was written so far.
// Empty bytes alone therefore do not tell a failure from empty text; the error does.
std::string Encoded(const TCharacterTable& table, const std::string& shown, std::string* error) {
  std::string bytes;
  error->clear();
  if (!EncodeWithTable(table, shown, &bytes, error)) return "";
  return bytes;
}

TEST(CharacterTableTest, LinesThatDoNotParseNameTheirLineAndFault) {
  struct {
    // Error is a part of the expected message, so a case may leave out the file name or the advice
    // at the end. It must not be empty, since an empty string is found in any message.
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
      {"41=A\n!F8=kanji,1\n", "line 2: a table switch (!HEX=NAME,N) is not read"},
      {"*0A=<br>\n", "line 1: a line break is *HEX alone"},
      {"41=A\n*\n", "line 2: no hex key: *HEX"},
      {"*0 A\n", "line 1: the key '0 A' holds a space"},
      {"/FF=\n", "line 1: the end token FF has no text after '='"},
      {"/=E\n", "line 1: no hex key: /HEX=TEXT or /HEX"},
      {"/F\n", "line 1: the key 'F' has an odd number of hex digits"},
      {"$F0<w>,1\n", "line 1: no '=': a control code is $HEX=LABEL,N"},
      {"$F0=<w>\n", "line 1: no ',N' after the label"},
      {"$F0=<w>,\n", "line 1: the count '' of parameter bytes is not a number from 0 to 255"},
      {"$F0=<w>,256\n", "the count '256'"},
      {"$F0=<w>,-1\n", "the count '-1'"},
      {"$F0=,1\n", "line 1: the control code F0 has no label before ','"},
      {"$FG=<w>,1\n", "line 1: the key 'FG' is not hex"},
      {"$F0=\xff,1\n", "line 1: the label is not UTF-8"},
      {"41=A\n/41=<end>\n", "line 2: the key 41 is on line 1 already"},
      {"$F0=<w>,1\n*F0\n", "line 2: the key F0 is on line 1 already"},
      {"@\n41=A\n", "line 1: no name after '@'"},
      {"@a#b\n41=A\n", "line 1: the table name 'a#b' holds '#'"},
      {"@a \n41=A\n", "line 1: the table name 'a ' has a space at its start or end"},
      {"@a\n41=A\n\n@a\n41=B\n", "line 4: the table a is on line 1 already"},
      {"@a\n@b\n41=A\n", "line 1: the table a has no entries"},
      {"41=A\n@b\n", "line 2: the table b has no entries"},
      {"41=A\n@b\n41=B\n42\n", "line 4: no '='"},
      {"", "game.tbl: no entries"},
      {"\xEF\xBB\xBF\r\n \t\r\n", "game.tbl: no entries"},
  };
  for (const auto& c : cases) {
    std::string error = ParseError(c.Contents);
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Contents << "\n  gave: " << error;
  }
}

// Each kind of line, and each kind next to the others.
const char* const Kinds =
    "41=A\n"
    "42=B\n"
    "5B=[\n"
    "/FF=<end>\n"
    "/FE\n"
    "*0A\n"
    "$F0=<wait>,1\n"
    "$F1=<clear>,0\n"
    "$F2=<color,x>,2\n";

// Pins how each line of Kinds is stored, apart from the plain characters B and [. Cases name
// entries by index, so a line put into Kinds before the last one shifts the indexes here and in
// the token test below.
TEST(CharacterTableTest, EachLineKindIsAnEntryOfItsKind) {
  const TCharacterTable table = ParseCharacterTable(Kinds, "game.tbl");
  // Stops the test when the count is off, because the loop below indexes the entries without a
  // check of its own.
  ASSERT_EQ(table.Entries.size(), 9u);
  struct {
    size_t Index;
    std::string Bytes, Text;
    TEntryKind Kind;
    int Parameters;
    // False when the entry's bytes have to show as escapes, as for the end token FE, which has no
    // text to stand for it.
    bool Shown;
    // The text as the view writes it, with escapes: the line break has a real newline as Text but
    // a backslash and an n here.
    std::string ShownText;
  } cases[] = {
      {0, "A", "A", TEntryKind::Character, 0, true, "A"},
      {3, "\xff", "<end>", TEntryKind::End, 0, true, "<end>"},
      {4, "\xfe", "", TEntryKind::End, 0, false, ""},
      {5, "\n", "\n", TEntryKind::LineBreak, 0, true, "\\n"},
      {6, "\xf0", "<wait>", TEntryKind::Control, 1, true, "<wait>"},
      {7, "\xf1", "<clear>", TEntryKind::Control, 0, true, "<clear>"},
      {8, "\xf2", "<color,x>", TEntryKind::Control, 2, true, "<color,x>"},  // the count after the last comma
  };
  for (const auto& c : cases) {
    const TTableEntry& entry = table.Entries[c.Index];
    EXPECT_EQ(entry.Bytes, c.Bytes) << c.Index;
    EXPECT_EQ(entry.Text, c.Text) << c.Index;
    EXPECT_EQ(entry.Kind, c.Kind) << c.Index;
    EXPECT_EQ(entry.Parameters, c.Parameters) << c.Index;
    EXPECT_EQ(entry.Shown, c.Shown) << c.Index;
    EXPECT_EQ(entry.ShownText, c.ShownText) << c.Index;
    EXPECT_EQ(entry.Line, static_cast<int>(c.Index) + 1);
  }
  EXPECT_EQ(table.Name, "");
}

// Parameters are taken by count before keys are looked up again: in F0 FF the FF belongs to
// <wait>, although alone it would read as <end>. If the bytes end too early, as in F2 01 where two
// parameters are due, the code is not shown by its label and its bytes become escapes.
TEST(CharacterTableTest, LineKindsReadAsTheirTextAndBack) {
  const TCharacterTable table = ParseCharacterTable(Kinds, "game.tbl");
  struct {
    std::string Bytes, Shown;
  } cases[] = {
      {"AB\xff", "AB<end>"},
      {"A\xfe", "A\\xfe"},                     // an end token without text
      {"A\nB\n\n", "A\\nB\\n\\n"},
      {"\xf0\x05" "A", "<wait>[\\x05]A"},
      {"\xf0\xff", "<wait>[\\xff]"},           // a parameter that is a key of its own stays a parameter
      {"\xf0", "\\xf0"},                        // its parameter cut by the end
      {"\xf2\x01", "\\xf2\\x01"},
      {"\xf1\xf2\x01\x02[", "<clear><color,x>[\\x01\\x02]["},
      {"[\xf0[[", "[<wait>[\\x5b]["},
      {"\xf0\x01\xf0\x02", "<wait>[\\x01]<wait>[\\x02]"},
      {"\xf0\x01\x99\xf1", "<wait>[\\x01]\\x99<clear>"},
  };
  for (const auto& c : cases) {
    // Decodes first and then encodes the decoded text itself, not the expected text, so the round
    // trip is checked even where the shown form is not the expected one.
    const std::string shown = DecodeWithTable(table, c.Bytes);
    EXPECT_EQ(shown, c.Shown) << c.Shown;
    std::string error;
    EXPECT_EQ(Encoded(table, shown, &error), c.Bytes) << shown << ": " << error;
  }
}

// A code with parameters needs a bracket holding exactly that many byte escapes. A code without
// parameters leaves a following bracket alone, so <clear>[ writes F1 and then 5B, the key of the
// text "[". After <wait>[\x05] the parameters are done, and a later "]" is plain text, which Kinds
// has no entry for.
TEST(CharacterTableTest, ControlCodesWriteTheirParametersFromTheBracket) {
  const TCharacterTable table = ParseCharacterTable(Kinds, "game.tbl");
  struct {
    std::string Shown, Bytes, Error;
  } cases[] = {
      {"<wait>[\\x05]", "\xf0\x05", ""},
      {"A<wait>[\\x05][", "A\xf0\x05[", ""},
      {"<clear>[", "\xf1[", ""},
      {"\\n<end>", "\n\xff", ""},
      {"<color,x>[\\x01\\x02]", "\xf2\x01\x02", ""},
      {"<wait>", "", "the control code <wait> takes 1 parameter byte: write <wait>[\\xNN]"},
      {"<wait>A", "", "takes 1 parameter byte"},
      {"<wait>[]", "", "takes 1 parameter byte"},
      {"<wait>[\\x05", "", "takes 1 parameter byte"},
      {"<wait>[\\x05\\x06]", "", "takes 1 parameter byte"},
      {"<wait>[\\x05A", "", "takes 1 parameter byte"},  // the A is no ']'
      {"<wait>[\\x05]\\x06]", "", "no entry of the table writes ']'"},
      {"<color,x>[\\x01]", "", "takes 2 parameter bytes: write <color,x>[\\xNN\\xNN]"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Encoded(table, c.Shown, &error), c.Bytes) << c.Shown;
    // A failing case expects empty bytes, which Encoded also gives for empty text, so the message
    // is what proves the refusal. A case that succeeds must leave no message.
    if (c.Error.empty()) EXPECT_EQ(error, "") << c.Shown;
    else EXPECT_NE(error.find(c.Error), std::string::npos) << c.Shown << "\n  gave: " << error;
  }
}

// A label that a longer text of the table starts would not write back: its
// bytes show as escapes, as an entry's do.
TEST(CharacterTableTest, LabelsThatWouldWriteAnotherTextShowAsBytes) {
  // Entry order matters: 3E comes before F2, so the text ">" belongs to 3E and F2 shows as an
  // escape. The longer texts "ab" and "<w>[" are there to swallow a label. Bytes 61 F1 shown
  // plainly would be "ab", which writes 63; with the first byte as \x61 the match is broken and
  // both bytes come back.
  const TCharacterTable table =
      ParseCharacterTable("61=a\n$F1=b,0\n63=ab\n$F0=<w>,1\n60=<w>[\n5B=[\n3E=>\n$F2=>,0\n", "game.tbl");
  struct {
    std::string Bytes, Shown;
  } cases[] = {
      {"a\xf1", "\\x61b"},              // "a" runs on into the label to make "ab"
      {"\xf0\x05", "\\xf0\\x05"},      // "<w>[" is a text of its own
      {"`", "<w>["},
      {"\xf2[", "\\xf2["},                // the label ">" is the text of an entry before it
  };
  for (const auto& c : cases) {
    const std::string shown = DecodeWithTable(table, c.Bytes);
    EXPECT_EQ(shown, c.Shown) << c.Shown;
    std::string error;
    EXPECT_EQ(Encoded(table, shown, &error), c.Bytes) << shown << ": " << error;
  }
}

// Entries before the first name line form a table without a name. Each table has its own keys, so
// 41 may stand once in each of the three and reads differently in each.
TEST(CharacterTableTest, AFileHoldsTablesByName) {
  const std::vector<TCharacterTable> tables = ParseCharacterTables(
      "41=A\n"
      "@menu\r\n"
      "41=a\n"
      "$F0=<w>,1\n"
      "\n"
      "@kana\n"
      "41=\xe3\x81\x82\n",
      "game.tbl");
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0].Name, "");
  EXPECT_EQ(tables[1].Name, "menu");
  EXPECT_EQ(tables[1].Line, 2);
  EXPECT_EQ(tables[2].Name, "kana");
  EXPECT_EQ(tables[2].Line, 6);
  ASSERT_EQ(tables[1].Entries.size(), 2u);
  EXPECT_EQ(tables[1].Entries[1].Line, 4);
  EXPECT_EQ(DecodeWithTable(tables[0], "A"), "A");
  EXPECT_EQ(DecodeWithTable(tables[1], "A\xf0\x01"), "a<w>[\\x01]");
  // 42 has no entry in this table and shows as an escape; the other tables of the file are not
  // asked.
  EXPECT_EQ(DecodeWithTable(tables[2], "AB"), "\xe3\x81\x82\\x42");
  // A file that names its first table.
  const std::vector<TCharacterTable> named = ParseCharacterTables("\n@main\n41=A\n", "game.tbl");
  // The blank line before the first name must not create an empty table without a name in front of
  // it.
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].Name, "main");
  // With several tables in the file, the call for a single table gives the first one.
  EXPECT_EQ(ParseCharacterTable("@main\n41=A\n@b\n41=B\n", "game.tbl").Name, "main");
}

TEST(CharacterTableTest, EntriesKeepTheirTextAsWritten) {
  TCharacterTable table = ParseCharacterTable(Tricky, "game.tbl");
  ASSERT_EQ(table.Entries.size(), 19u);
  EXPECT_EQ(table.Entries[2].Bytes, "AB");
  EXPECT_EQ(table.Entries[2].Text, "<AB>");
  EXPECT_EQ(table.Entries[2].Line, 3);
  // The length is given because the key ends in a zero byte; without it the string would stop
  // after the D.
  EXPECT_EQ(table.Entries[4].Bytes, std::string("D\0", 2));
  EXPECT_EQ(table.Entries[12].Bytes, " ");
  EXPECT_EQ(table.Entries[12].Text, " ");
  // The line is "3D==": the first equals sign ends the key and the second is the text.
  EXPECT_EQ(table.Entries[13].Text, "=");
  EXPECT_TRUE(table.Entries[0].Shown);
  // 41 and 45 both have the text A. Only the first may show it, since A writes back as 41 and a 45
  // shown as A would change.
  EXPECT_FALSE(table.Entries[8].Shown) << "a second entry for A";
  EXPECT_FALSE(table.Entries[11].Shown) << "a control character";
  EXPECT_EQ(table.Entries[9].ShownText, "\\\\");
  EXPECT_EQ(table.Entries[10].ShownText, "\\t");
}

// Decoding takes the longest key, then checks that the text would write the same bytes. 41 42 41
// reads as <AB>A, because 4142 wins over 41. 61 62 63 reads as \x61bab: a plain "ab" would write
// 63, so the first byte is escaped, b follows, and 63 gives its own "ab". A lone 44 is an escape,
// as only 4400 is a key.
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
      {"\x03", "\\x03"},
      {"\x04", "\\x04"},
      {"\r", "\\r"},
      {"\xa0", "\xc2\xa0"},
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

// Writes text that did not come from decoding. Plain "ab" becomes the single byte 63, while \x61b
// becomes 61 62, because an escape takes no part in a text match. \n is a known escape, yet it
// fails here because Tricky has no entry for a line break.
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

// A control code and its parameters make one token, while neighbouring byte escapes stay one token
// each.
TEST(CharacterTableTest, ShownTokensSayWhereEachPieceStarts) {
  const TCharacterTable table = ParseCharacterTable(Kinds, "game.tbl");
  // Where each starts: A 0, \\n 1, B 3, <wait>[\\x05] 4, \\x99 16, \\x98 20, A 24
  const std::string shown = "A\\nB<wait>[\\x05]\\x99\\x98A";
  std::vector<TShownToken> tokens;
  std::string error;
  ASSERT_TRUE(ShownTokens(table, shown, &tokens, &error)) << error;
  struct {
    // Index into the table's entries, or -1 for a byte written as an escape.
    int32_t Entry;
    std::string Bytes;
    // Offset in bytes of the shown text, not of the encoded bytes: <wait>[\x05] starts at 4 and is
    // 12 long, so the next token starts at 16 although it is only the sixth encoded byte.
    size_t Shown;
  } cases[] = {{0, "A", 0},  {5, "\n", 1},  {1, "B", 3},  {6, "\xf0\x05", 4},
               {-1, "\x99", 16}, {-1, "\x98", 20}, {0, "A", 24}};
  // Must stop the test on a mismatch, since the loop indexes the cases by token number.
  ASSERT_EQ(tokens.size(), std::size(cases));
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].Entry, cases[i].Entry) << i;
    EXPECT_EQ(tokens[i].Bytes, cases[i].Bytes) << i;
    EXPECT_EQ(tokens[i].Shown, cases[i].Shown) << i;
  }
}

// Checks the round trip without expected texts, on tables whose keys and texts overlap. What the
// bytes show as does not matter here, only that encoding it gives the same bytes.
TEST(CharacterTableTest, AnyBytesReadBackThroughAnyTable) {
  const char* tables[] = {
      Tricky,
      "00=a\n0000=aa\n01=aaa\n02=b\n0102=ab\n03=ba\n",
      "8140=\xe3\x80\x80\n82A0=\xe3\x81\x82\n82A2=\xe3\x81\x84\n81=x\n4081=\xe3\x81\x82x\n0A=<br>\n0A0A=<br><br>\n",
      Kinds,
      // Labels, line breaks and end tokens that meet texts and each other.
      "$00=[,1\n5B=[\n5D=]\n$01=a,0\n61=a\n$02=]a,2\n*0A\n*0D\n0A0A=\\n\n/FF\n/FE=]\n$5D00=x,0\n78=x[\n",
  };
  // A fixed start value makes the same byte strings on every run, so a failure can be repeated. It
  // must not be zero, as a xorshift generator never leaves zero.
  uint32_t state = 0x9E3779B9;
  for (const char* text : tables) {
    TCharacterTable table = ParseCharacterTable(text, "game.tbl");
    for (int round = 0; round < 2000; ++round) {
      // Lengths run from 0 to 23, so empty input and control codes cut off by the end come up too.
      std::string bytes(XorShift(state) % 24, '\0');
      // Mostly bytes that start or end keys, so that matches meet.
      for (char& byte : bytes) {
        uint32_t pick = XorShift(state);
        const TTableEntry& entry = table.Entries[pick % table.Entries.size()];
        // Bit 16 picks the source: set, the byte is the top eight bits of the number; clear, it is
        // a byte of the chosen entry's key. With the 19 entries of Tricky, 0x10C (268) picks entry
        // 2, key 41 42, and then byte 1 % 2 = 1, which is 42. The modulo relies on keys never
        // being empty, which the parser ensures.
        byte = pick & 0x10000 ? static_cast<char>(pick >> 24) : entry.Bytes[(pick >> 8) % entry.Bytes.size()];
      }
      const std::string shown = DecodeWithTable(table, bytes);
      std::string error;
      ASSERT_EQ(Encoded(table, shown, &error), bytes) << shown << ": " << error;
    }
  }
}

}  // namespace
