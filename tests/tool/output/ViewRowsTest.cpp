// The text views in tbx's rows: --text names one, and what a row shows can be
// typed back as a piece of the same view.
#include <gtest/gtest.h>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "host/WideText.h"

using namespace std::string_literals;

namespace {

// Runs read, walk, find and encode over small files of zero-ended strings and compares the text
// they show, in JSON rows and in readable ones. Bytes go through a code page, a UTF-8 view or a
// character table into escaped text, and the first test sends that text back through encode to
// reach the same bytes. The ending zero belongs to the string, so a text shown in full ends in
// \x00. Each test writes its own files into its own TWorkFolder, so the tests do not depend on
// their order.
TEST(ViewRowsTest, ShownTextTypesBackAsAPieceOfTheSameView) {
  TWorkFolder work;
  // The first string takes 7 bytes, 82 A0 09 82 A2 0A 00, so the second starts at position 7, the
  // one given to read below. The s suffix keeps the zeros, which a plain literal converted to a
  // string would lose.
  const std::string first = "\x82\xa0\t\x82\xa2\n\0"s, second = "A\\B.\0"s;
  std::wstring data = work.Write(L"data.bin", first + second);
  TToolRun run = RunTool({L"read", L"--json", L"--text", L"cp932", PluginFile("MessageScan"), data, L"0", L"7"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  std::vector<nlohmann::json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << run.Out;
  // 82 A0 and 82 A2 are one character each in code page 932. Tab, line feed and zero come out as
  // escapes, and a real backslash is doubled so that it cannot be taken for the start of one.
  EXPECT_EQ(rows[0]["text"], "\u3042\\t\u3044\\n\\x00");
  EXPECT_EQ(rows[1]["text"], "A\\\\B.\\x00");
  for (const nlohmann::json& row : rows) {
    std::wstring piece = L"t:" + Wide(row["text"].get<std::string>());
    TToolRun again = RunTool({L"encode", L"--json", L"--text", L"cp932", PluginFile("MessageScan"), piece});
    ASSERT_EQ(again.ExitCode, 0u) << again.Err;
    // Comparing bytes and not text shows that no escape was taken literally: a \t typed back as
    // two characters would give 5C 74 in place of 09.
    EXPECT_EQ(again.JsonLines().at(0)["bytes"], row["bytes"]);
  }

  run = RunTool({L"read", L"--text", L"cp932", PluginFile("MessageScan"), data, L"0"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Out.find("  |\u3042\\t\u3044\\n\\x00|"), std::string::npos) << run.Out;
}

TEST(ViewRowsTest, TheCutOfAReadableRowKeepsACharacterWhole) {
  TWorkFolder work;
  // The three-byte character starts at the 64th byte, so a cut after 64 bytes would split it. The
  // literal is broken before B because B is a hex digit and would be read as part of \x82.
  std::wstring data = work.Write(L"data.bin", std::string(63, 'A') + "\xe3\x81\x82" "B" + "\0"s);
  TToolRun run = RunTool({L"read", L"--text", L"utf8", PluginFile("MessageScan"), data, L"0"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // The row runs on to the end of the character, 66 bytes in, and leaves out only the B and the
  // zero, which --full brings back below.
  EXPECT_NE(run.Out.find("|" + std::string(63, 'A') + "\xe3\x81\x82...|"), std::string::npos) << run.Out;
  run = RunTool({L"read", L"--text", L"utf8", L"--full", PluginFile("MessageScan"), data, L"0"});
  EXPECT_NE(run.Out.find("|" + std::string(63, 'A') + "\xe3\x81\x82" "B\\x00|"), std::string::npos) << run.Out;
}

TEST(ViewRowsTest, AViewThatIsNotThereIsOneLine) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", "Hi\0"s);
  struct {
    const wchar_t* View;
    const char* Says;
  } cases[] = {
      {L"cp99999", "tbx: --text: code page 99999 is not installed here\n"},
      {L"latin2", "tbx: --text: unknown text view 'latin2'; the views are hex, latin1, utf8, utf16le, utf16be or cpNNN"},
  };
  for (auto& c : cases) {
    TToolRun run = RunTool({L"read", L"--text", c.View, PluginFile("MessageScan"), data, L"0"});
    ExpectOneLineOfBadInput(run, c.Says);
    // The message has to start stderr, not just occur in it. The first text ends with a newline
    // and so fixes its whole line; the second is open after cpNNN.
    EXPECT_EQ(run.Err.rfind(c.Says, 0), 0u) << run.Err;
  }
}

// A game's own encoding, a two-byte key among them: read and walk show the
// strings through its table, in JSON rows and readable ones alike; the
// table's name is not ASCII.
TEST(ViewRowsTest, RowsShowTextThroughACharacterTable) {
  TWorkFolder work;
  // 81 40 is a single key of two bytes. The table has no entry for 00, so the ending zero still
  // shows as \x00.
  std::wstring table = work.Write(L"\u30b2\u30fc\u30e0.tbl", "10=H\n11=e\n12=l\n13=o\n15=W\n8140=\u3042\n");
  // The strings take 8 and 3 bytes, which gives the positions 0 and 8 passed to read and the
  // extents in the expected rows.
  std::wstring data = work.Write(L"game.bin", Hex("10 11 12 12 13 81 40 00  15 13 00"));
  const std::wstring plugin = PluginFile("MessageScan");
  const std::string hello = "Hello\u3042\\x00", wo = "Wo\\x00";
  struct {
    std::vector<std::wstring> Arguments;
    std::vector<std::string> Texts;  // of the JSON rows; empty for readable rows
    std::string Rows;                // readable rows hold these lines
  } cases[] = {
      {{L"read", L"--json", plugin, data, L"0", L"8"}, {hello, wo}, ""},
      {{L"walk", L"--json", plugin, data}, {hello, wo}, ""},
      {{L"read", plugin, data, L"0", L"8"},
       {},
       "0x00000000          0  8  1011121213814000  |" + hello + "|  extent 8\n"
       "0x00000008          8  3  151300  |" + wo + "|  extent 3\n"},
      {{L"walk", plugin, data},
       {},
       "0x00000000          0  8  1011121213814000  |" + hello + "|  extent 8  stores 8  same\n"
       "0x00000008          8  3  151300  |" + wo + "|  extent 3  stores 3  same\n"},
  };
  for (auto& c : cases) {
    std::vector<std::wstring> arguments = c.Arguments;
    // The table goes in right after the command name, at index 1, so each case can list its
    // arguments without it.
    arguments.insert(arguments.begin() + 1, {L"--table", table});
    SCOPED_TRACE(Utf8(arguments[0]) + (c.Texts.empty() ? " readable" : " json"));
    TToolRun run = RunTool(arguments);
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    if (c.Texts.empty()) {
      EXPECT_NE(run.Out.find(c.Rows), std::string::npos) << run.Out;
      continue;
    }
    std::vector<nlohmann::json> rows = run.JsonLines();
    // At least as many rows, not exactly as many, because walk adds a row that tells where it
    // stopped.
    ASSERT_GE(rows.size(), c.Texts.size()) << run.Out;
    for (size_t i = 0; i < c.Texts.size(); ++i) EXPECT_EQ(rows[i]["text"], c.Texts[i]) << run.Out;
  }
}

// One text goes through a view or a table, never both; a bad table names its line.
TEST(ViewRowsTest, AViewBesideATableIsOneLine) {
  TWorkFolder work;
  std::wstring table = work.Write(L"game.tbl", "48=H\n");
  std::wstring bad = work.Write(L"bad.tbl", "48=H\n49\n");
  std::wstring data = work.Write(L"data.bin", "Hi\0"s);
  const std::wstring plugin = PluginFile("MessageScan");
  const std::string both = " and --table " + Utf8(table) + " are both given";
  // These strings have names so that the pointers taken from them with c_str() stay valid while
  // the cases are run.
  const std::string utf8 = "--text utf8" + both, cp932 = "--text cp932" + both, view = "--view utf8" + both;
  const TBadArguments cases[] = {
      {{L"read", L"--text", L"utf8", L"--table", table, plugin, data, L"0"}, utf8.c_str()},
      {{L"walk", L"--table", table, L"--text", L"cp932", plugin, data}, cp932.c_str()},
      {{L"find", L"--view", L"utf8", L"--table", table, plugin, data, L"--text", L"H"}, view.c_str()},
      {{L"walk", L"--table", bad, plugin, data}, "bad.tbl line 2: no '='"},
      {{L"read", L"--table", bad, plugin, data, L"0"}, "bad.tbl line 2: no '='"},
  };
  for (const TBadArguments& c : cases) {
    SCOPED_TRACE(c.Says);
    ExpectOneLineOfBadInput(RunTool(c.Arguments), c.Says);
  }
}

}  // namespace
