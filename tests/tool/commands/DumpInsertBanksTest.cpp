// dump and insert through banked pointer tables and lists of pointers, in
// Wine as a user runs them: untranslated, the file comes back byte for byte; a
// string behind the table's own bank moves only inside that bank, one behind a
// bank byte to any bank, its bank byte rewritten.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "host/WideText.h"
#include "tool/translation/Po.h"

using nlohmann::json;

namespace {

// A 16-byte header, then four banks of 0x100 bytes seen at 0x8000:
// bank 0 0x10..0x10f, bank 1 0x110..0x20f, bank 2 0x210..0x30f, bank 3 0x310..0x40f.
// Strings end with FF (the FfTerminated plug-in).
const wchar_t* const OwnBank = L"0x110,4,2,le,2,map=table-bank:0x100:0x8000:0x10";
const wchar_t* const ByteBank = L"0x118,2,2,le,3,map=bank-byte:2:0x100:0x8000:0x10";

struct TBanked {
  TWorkFolder Work;
  std::string Data;
  std::wstring File;

  TBanked() : Data(0x410, '\0') {
    Data.replace(0, 4, "BANK");
    // The table of bank 1: 0x120 − 0x110 + 0x8000 = 0x8010, 0x124 → 0x8014,
    // 0x127 → 0x8017, and 0x7000, below the window.
    Data.replace(0x110, 8, Hex("10 80 14 80 17 80 00 70"));
    // Bank bytes: 0x250 is bank (0x250 − 0x10) / 0x100 = 2, offset 0x40 + 0x8000;
    // 0x120 is bank 1, offset 0x10 + 0x8000.
    Data.replace(0x118, 6, Hex("40 80 02 10 80 01"));
    Data.replace(0x120, 13, "Yes\xffNo\xffMaybe\xff");
    Data.replace(0x250, 6, "Later\xff");
    File = Work.Write(L"banks.bin", Data);
  }

  TToolRun Run(const wchar_t* command, std::vector<std::wstring> tail) const {
    std::vector<std::wstring> arguments = {command, PluginFile("FfTerminated"), File};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return RunTool(arguments);
  }

  TDump Dump(const std::wstring& name) const {
    TDump dump;
    std::string error;
    EXPECT_TRUE(ReadPo(Work.Read(name), &dump, &error)) << error;
    return dump;
  }

  // The dump with `text` for the string at `position`, as translated.po.
  std::wstring Translated(const std::vector<std::pair<int64_t, std::string>>& translations) const {
    TDump dump = Dump(L"strings.po");
    for (TEntry& entry : dump.Entries)
      for (const auto& [position, text] : translations)
        if (entry.Position == position) entry.Translation = text;
    return Work.Write(L"translated.po", WritePo(dump));
  }
};

TEST(DumpInsertBanksTest, DumpAndInsertThroughBankedTablesGiveTheFileBack) {
  TBanked banked;
  TToolRun dump = banked.Run(L"dump", {L"--pointers", OwnBank, L"--pointers", ByteBank, L"--text", L"latin1", L"-o",
                                       banked.Work.Path(L"strings.po"), L"--json"});
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  EXPECT_EQ(dump.JsonLines().at(0)["strings"], 4);
  EXPECT_EQ(dump.JsonLines().at(0)["skipped_pointers"], 1);
  EXPECT_NE(dump.Err.find("pointer 3 at 0x116 of --pointers 0x110,4,2,le,2,map=table-bank:0x100:0x8000:0x10 holds "
                          "0x7000, outside its map's window; skipped"),
            std::string::npos)
      << dump.Err;
  const TDump entries = banked.Dump(L"strings.po");
  ASSERT_EQ(entries.Entries.size(), 4u);
  const int64_t positions[] = {0x120, 0x124, 0x127, 0x250};
  const char* texts[] = {"Yes", "No", "Maybe", "Later"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(entries.Entries[i].Position, positions[i]);
    EXPECT_EQ(entries.Entries[i].Text, texts[i]);
  }
  EXPECT_EQ(entries.Entries[0].Pointers.size(), 2u);  // one of each table
  EXPECT_EQ(entries.Header.Blocks,
            "--pointers 0x110,4,2,le,2,map=table-bank:0x100:0x8000:0x10 "
            "--pointers 0x118,2,2,le,3,map=bank-byte:0x2:0x100:0x8000:0x10");

  // The blocks from the dump's header.
  TToolRun insert = banked.Run(L"insert", {banked.Work.Path(L"strings.po"), L"-o", banked.Work.Path(L"out.bin")});
  ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
  EXPECT_EQ(ToHex(banked.Work.Read(L"out.bin")), ToHex(banked.Data));
}

TEST(DumpInsertBanksTest, AStringMovesOnlyWhereItsPointersReach) {
  TBanked banked;
  ASSERT_EQ(banked.Run(L"dump", {L"--pointers", OwnBank, L"--pointers", ByteBank, L"--text", L"latin1", L"-o",
                                 banked.Work.Path(L"strings.po")})
                .ExitCode,
            0u);
  const std::wstring out = banked.Work.Path(L"out.bin");

  // "Maybe" is behind the table of bank 1 only: room in bank 3 does not help.
  std::wstring translated = banked.Translated({{0x127, "Perhaps so"}});
  TToolRun outOfBank = banked.Run(L"insert", {translated, L"-o", out, L"--space", L"0x380..0x3a0"});
  EXPECT_EQ(outOfBank.ExitCode, 1u) << outOfBank.Err;
  EXPECT_NE(outOfBank.Err.find("needs 11 bytes; it reaches 0x110..0x210"), std::string::npos) << outOfBank.Err;
  EXPECT_EQ(ToHex(banked.Work.Read(L"out.bin")), ToHex(banked.Data));

  // With room in bank 1 too it moves there: 0x1f0 − 0x110 + 0x8000 = 0x80e0.
  TToolRun inBank = banked.Run(L"insert", {translated, L"-o", out, L"--space", L"0x380..0x3a0", L"--space",
                                         L"0x1f0..0x200"});
  ASSERT_EQ(inBank.ExitCode, 0u) << inBank.Err;
  std::string expected = banked.Data;
  expected.replace(0x1f0, 11, "Perhaps so\xff");
  expected.replace(0x114, 2, Hex("e0 80"));
  EXPECT_EQ(ToHex(banked.Work.Read(L"out.bin")), ToHex(expected));

  // "Later" is behind a bank byte: it goes to bank 3, (0x380 − 0x10) / 0x100 = 3
  // and 0x370 % 0x100 = 0x70, so 70 80 03.
  translated = banked.Translated({{0x250, "Much later"}});
  TToolRun moved = banked.Run(L"insert", {translated, L"-o", out, L"--space", L"0x380..0x3a0"});
  ASSERT_EQ(moved.ExitCode, 0u) << moved.Err;
  expected = banked.Data;
  expected.replace(0x380, 11, "Much later\xff");
  expected.replace(0x118, 3, Hex("70 80 03"));
  EXPECT_EQ(ToHex(banked.Work.Read(L"out.bin")), ToHex(expected));
}

// Scattered pointers, from a list whose name is not ASCII.
TEST(DumpInsertBanksTest, APointerListIsReadAndRewrittenPointerByPointer) {
  TBanked banked;
  const std::wstring list = banked.Work.Write(L"zeiger-\u00fc-\u6307\u9488.txt",
                                              "# scattered pointers of the bank file\r\n"
                                              "0x110 2 le map=table-bank:0x100:0x8000:0x10   # Yes\r\n"
                                              "0x11b 2 le map=bank-byte:2:0x100:0x8000:0x10  # Yes again\r\n"
                                              "\r\n"
                                              "0x118 2 le map=bank-byte:2:0x100:0x8000:0x10  # Later\r\n"
                                              "0x112 2 le map=table-bank:0x100:0x8000:0x10   # No\r\n");
  TToolRun dump = banked.Run(L"dump", {L"--pointer-list", list, L"--text", L"latin1", L"-o",
                                       banked.Work.Path(L"strings.po"), L"--json"});
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  EXPECT_EQ(dump.JsonLines().at(0)["strings"], 3);
  EXPECT_EQ(dump.JsonLines().at(0)["shared"], 1);
  const TDump entries = banked.Dump(L"strings.po");
  ASSERT_EQ(entries.Entries.size(), 3u);
  EXPECT_EQ(entries.Entries[0].Position, 0x120);
  EXPECT_EQ(entries.Entries[0].Pointers.size(), 2u);
  EXPECT_EQ(entries.Entries[1].Position, 0x124);
  EXPECT_EQ(entries.Entries[2].Position, 0x250);
  EXPECT_EQ(entries.Header.Blocks,
            "--pointers 0x110,1,2,le,2,map=table-bank:0x100:0x8000:0x10 "
            "--pointers 0x11b,1,2,le,2,map=bank-byte:0x2:0x100:0x8000:0x10 "
            "--pointers 0x118,1,2,le,2,map=bank-byte:0x2:0x100:0x8000:0x10 "
            "--pointers 0x112,1,2,le,2,map=table-bank:0x100:0x8000:0x10");

  // Untranslated, through the dump's header: the file back byte for byte.
  const std::wstring out = banked.Work.Path(L"out.bin");
  TToolRun same = banked.Run(L"insert", {banked.Work.Path(L"strings.po"), L"-o", out});
  ASSERT_EQ(same.ExitCode, 0u) << same.Err;
  EXPECT_EQ(ToHex(banked.Work.Read(L"out.bin")), ToHex(banked.Data));

  // "Later" to bank 3 through the list: 70 80 03 as its table's form would write it.
  TToolRun moved = banked.Run(L"insert", {L"--pointer-list", list, banked.Translated({{0x250, "Much later"}}), L"-o",
                                          out, L"--space", L"0x380..0x3a0"});
  ASSERT_EQ(moved.ExitCode, 0u) << moved.Err;
  std::string expected = banked.Data;
  expected.replace(0x380, 11, "Much later\xff");
  expected.replace(0x118, 3, Hex("70 80 03"));
  EXPECT_EQ(ToHex(banked.Work.Read(L"out.bin")), ToHex(expected));

  // A bad line names the file and the line, and nothing is written.
  const std::wstring bad = banked.Work.Write(L"schlecht-\u00fc.txt", "0x110 2 le\n0x114 2 sideways\n");
  TToolRun refused = banked.Run(L"dump", {L"--pointer-list", bad, L"-o", banked.Work.Path(L"bad.po")});
  EXPECT_EQ(refused.ExitCode, 2u);
  EXPECT_NE(refused.Err.find(Utf8(bad) + " line 2: ORDER 'sideways' is not le or be"), std::string::npos) << refused.Err;
  EXPECT_FALSE(banked.Work.Exists(L"bad.po"));
}

}  // namespace
