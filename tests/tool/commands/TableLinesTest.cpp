// A table file of the field's other tools, end tokens, line breaks, control
// codes and named tables, through read, dump and insert: the file comes back
// byte for byte, and a control code is one unit of the control code check.
#include <gtest/gtest.h>

#include "host/WideText.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tool/translation/Po.h"

namespace {

// Two MessageScan messages: AB <wait 05> \n A <FE> <clear> <end>, then <color 01 02> B \n \n.
const char* const Data = "41 42 F0 05 0A 41 FE F1 FF 00  F2 01 02 42 0A 0A 00";

const char* const Tables =
    "@menu\r\n"
    "41=X\r\n"
    "\r\n"
    "@main\r\n"
    "41=A\r\n"
    "42=B\r\n"
    "*0A\r\n"
    "/FE\r\n"
    "/FF=<end>\r\n"
    "$F0=<wait>,1\r\n"
    "$F1=<clear>,0\r\n"
    "$F2=<color>,2\r\n";

struct TTableGame {
  TWorkFolder Work;
  std::wstring File = Work.Write(L"game.bin", Hex(Data));
  std::wstring Table = Work.Write(L"tablas \u00f1.tbl", Tables);  // a name in any language
  std::wstring Main = Table + L"#main";

  TToolRun Run(const wchar_t* command, std::vector<std::wstring> tail) const {
    std::vector<std::wstring> arguments = {command, PluginFile("MessageScan"), File};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return RunTool(arguments);
  }
};

TEST(TableLinesTest, ReadShowsEachLineKind) {
  TTableGame game;
  TToolRun read = game.Run(L"read", {L"0", L"10", L"--table", game.Main, L"--json"});
  ASSERT_EQ(read.ExitCode, 0u) << read.Err;
  const std::vector<nlohmann::json> rows = read.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << read.Out;
  EXPECT_EQ(rows[0]["text"], "AB<wait>[\\x05]\\nA\\xfe<clear><end>\\x00");
  EXPECT_EQ(rows[1]["text"], "<color>[\\x01\\x02]B\\n\\n\\x00");
  // The first table of the file, unless one is named.
  read = game.Run(L"read", {L"0", L"--table", game.Table, L"--json"});
  ASSERT_EQ(read.ExitCode, 0u) << read.Err;
  EXPECT_EQ(read.JsonLines().at(0)["text"], "X\\x42\\xf0\\x05\\x0aX\\xfe\\xf1\\xff\\x00");
  read = game.Run(L"read", {L"0", L"--table", game.Table + L"#kana"});
  EXPECT_EQ(read.ExitCode, 2u);
  EXPECT_EQ(read.Err, "tbx: " + Utf8(game.Table) + " has no table kana; its tables: menu, main\n");
}

TEST(TableLinesTest, DumpAndInsertGiveTheFileBack) {
  TTableGame game;
  const std::wstring po = game.Work.Path(L"strings.po"), out = game.Work.Path(L"out.bin");
  TToolRun dump = game.Run(L"dump", {L"--walk", L"0..", L"--table", game.Main, L"-o", po});
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  TDump entries;
  std::string error;
  ASSERT_TRUE(ReadPo(game.Work.Read(L"strings.po"), &entries, &error)) << error;
  ASSERT_EQ(entries.Entries.size(), 2u);
  EXPECT_EQ(entries.Entries[0].Text, "AB<wait>[\\x05]\\nA\\xfe<clear><end>");
  EXPECT_EQ(entries.Entries[1].Text, "<color>[\\x01\\x02]B\\n\\n");
  EXPECT_EQ(entries.Header.TableInFile, "main");

  TToolRun insert = game.Run(L"insert", {L"--table", game.Main, po, L"-o", out});
  ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
  EXPECT_EQ(ToHex(game.Work.Read(L"out.bin")), ToHex(Hex(Data)));
  // The same file, but another of its tables.
  insert = game.Run(L"insert", {L"--table", game.Table + L"#menu", po, L"-o", game.Work.Path(L"menu.bin")});
  EXPECT_EQ(insert.ExitCode, 2u);
  EXPECT_EQ(insert.Err, "tbx: " + Utf8(po) + " was made through its table main, and " + Utf8(game.Table) +
                            "#menu is its table menu\n");
  EXPECT_FALSE(game.Work.Exists(L"menu.bin"));

  // Control codes moved keep their parameters; a changed parameter is warned of as one code.
  entries.Entries[0].Translation = "<wait>[\\x05]BA\\n<clear><end>\\xfe";
  entries.Entries[1].Translation = "<color>[\\x01\\x03]B";
  game.Work.Write(L"translated.po", WritePo(entries));
  insert = game.Run(L"insert", {L"--table", game.Main, game.Work.Path(L"translated.po"), L"-o", out, L"--fill", L"00"});
  ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
  EXPECT_EQ(insert.Err.find("0x00000000: control codes"), std::string::npos) << insert.Err;
  EXPECT_NE(insert.Err.find("0x0000000a: control codes: the original's <color>[\\x01\\x02] (at character 1 of the "
                            "original) is <color>[\\x01\\x03] in the translation (at character 1 of the translation)"),
            std::string::npos)
      << insert.Err;
  EXPECT_EQ(ToHex(game.Work.Read(L"out.bin")), ToHex(Hex("F0 05 42 41 0A F1 FF FE 00 00  F2 01 03 42 00 00 00")));
}

}  // namespace
