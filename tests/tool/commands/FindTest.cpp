// tbx find on a small game-like file in each format: a header, a table of
// pointers with a base (one shared, one leading outside the file), a byte of
// padding and the strings the table leads to.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tests/support/BadInputLine.h"
#include "host/WideText.h"
#include "tool/translation/Blocks.h"

using nlohmann::json;

namespace {

struct TFormat {
  const char* Plugin;
  const wchar_t* View;
  enum { OneCount, TwoCounts, Zero, Ff } Framing;
};

void PrintTo(const TFormat& format, std::ostream* out) { *out << format.Plugin; }

std::string Encoded(const TFormat& format, const std::string& text) {
  switch (format.Framing) {
    case TFormat::Zero: return text + '\0';
    case TFormat::Ff: return text + '\xFF';
    default: break;
  }
  std::string bytes = format.Framing == TFormat::OneCount ? std::string(1, static_cast<char>(text.size()))
                                                          : std::string{'\0', static_cast<char>(text.size())};
  for (char c : text) bytes += {c, '\0'};
  return bytes;
}

const char* const Texts[] = {"Hello", "Help me", "Bye", "Yes", "No", "Start", "Load game", "Hello again"};
const int Entries[] = {0, 1, 2, 3, 4, -1, 5, 1, 6, 7};  // -1 leads outside the file
const int64_t TableStart = 0x10, Base = 0x10;

struct TFixture {
  std::string Data;
  std::vector<int64_t> Strings;  // where each text is
};

TFixture Fixture(const TFormat& format) {
  TFixture fixture;
  std::string& data = fixture.Data;
  for (char n = 1; n <= 4; ++n) data += {n, '\0'};
  data += std::string(8, '\0');
  data += std::string(2 * std::size(Entries), '\0');
  data += format.Framing == TFormat::Ff ? '\xFF' : '\0';
  for (const char* text : Texts) {
    fixture.Strings.push_back(static_cast<int64_t>(data.size()));
    data += Encoded(format, text);
  }
  data += std::string(8, '\0');
  for (size_t i = 0; i < std::size(Entries); ++i) {
    const int64_t value = Entries[i] < 0 ? 0xFFF0 : fixture.Strings[Entries[i]] - Base;
    data[TableStart + 2 * i] = static_cast<char>(value & 0xFF);
    data[TableStart + 2 * i + 1] = static_cast<char>(value >> 8);
  }
  return fixture;
}

// The rows' positions, the summary set apart.
std::vector<int64_t> Positions(const std::vector<json>& rows, const char* field = "position") {
  std::vector<int64_t> positions;
  for (size_t i = 0; i + 1 < rows.size(); ++i) positions.push_back(rows[i][field]);
  return positions;
}

class FindTest : public ::testing::TestWithParam<TFormat> {
 protected:
  void SetUp() override {
    fixture = Fixture(GetParam());
    data = work.Write(L"game.bin", fixture.Data);
  }

  TToolRun Find(std::vector<std::wstring> arguments) {
    arguments.insert(arguments.begin(), {L"find", L"--json", PluginFile(GetParam().Plugin), data});
    TToolRun run = RunTool(arguments);
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    return run;
  }

  TWorkFolder work;
  TFixture fixture;
  std::wstring data;
};

TEST_P(FindTest, TextIsFoundWhereTheStringsHoldIt) {
  const bool terminated = GetParam().Framing == TFormat::Zero || GetParam().Framing == TFormat::Ff;
  const std::vector<int64_t> holding = {fixture.Strings[0], fixture.Strings[7]};
  std::vector<json> rows = Find({L"--text", L"llo", L"--view", GetParam().View}).JsonLines();
  ASSERT_FALSE(rows.empty());
  const std::vector<int64_t> found = Positions(rows);
  for (int64_t position : holding) EXPECT_NE(std::find(found.begin(), found.end(), position), found.end()) << position;
  // A count read from the header or from the strings' characters may cover
  // "llo" too: such a string holds the same occurrence, and is only counted.
  // None of the other strings is listed.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_NE(rows[i]["text"].get<std::string>().find("llo"), std::string::npos) << rows[i].dump();
    EXPECT_EQ(rows[i]["same"], true) << rows[i].dump();
    EXPECT_EQ(rows[i]["extent"], rows[i]["stored_length"]);
  }
  for (int i : {1, 2, 3, 4, 5, 6})
    EXPECT_EQ(std::find(found.begin(), found.end(), fixture.Strings[i]), found.end()) << Texts[i];
  // A message read from its second or third byte still holds "llo": the
  // tail of the one listed, and listed with --all.
  EXPECT_EQ(rows.back()["found"], found.size());
  if (terminated) EXPECT_EQ(rows.back()["others"], 4);
  EXPECT_EQ(found, holding);
  if (!terminated) return;
  const std::vector<int64_t> all = Positions(Find({L"--text", L"llo", L"--all"}).JsonLines());
  const int64_t s0 = holding[0], s7 = holding[1];
  EXPECT_EQ(all, (std::vector<int64_t>{s0, s0 + 1, s0 + 2, s7, s7 + 1, s7 + 2}));
}

TEST_P(FindTest, PointersToAPositionAreEveryPlaceThatHoldsOne) {
  const int64_t help = fixture.Strings[1], yes = fixture.Strings[3];
  std::vector<json> rows =
      Find({L"--pointers-to", std::to_wstring(help), L"--size", L"2", L"--order", L"le", L"--base", L"0x10"})
          .JsonLines();
  // The table's two pointers to "Help me", and any other place whose bytes
  // give that value: in UTF-16 text a character may.
  auto holding = [&](int64_t position, bool bigEndian = false) {
    std::vector<int64_t> places;
    for (size_t place = 0; place + 2 <= fixture.Data.size(); ++place) {
      const int low = static_cast<uint8_t>(fixture.Data[place + bigEndian]);
      const int high = static_cast<uint8_t>(fixture.Data[place + !bigEndian]);
      if (low + 256 * high == position - Base) places.push_back(static_cast<int64_t>(place));
    }
    return places;
  };
  std::vector<int64_t> places = Positions(rows, "place");
  ASSERT_EQ(places, holding(help));
  EXPECT_EQ(std::vector<int64_t>(places.begin(), places.begin() + 2), (std::vector<int64_t>{0x12, 0x1E}));
  EXPECT_EQ(rows[0]["position"], help);
  EXPECT_EQ(rows[0]["value"], help - Base);
  EXPECT_EQ(rows.back()["found"], places.size());

  rows = Find({L"--pointers-to", std::to_wstring(help), std::to_wstring(yes), L"--size", L"2", L"--order", L"le",
               L"--base", L"16"})
             .JsonLines();
  std::vector<int64_t> both = holding(help), ofYes = holding(yes);
  both.insert(both.end(), ofYes.begin(), ofYes.end());
  std::sort(both.begin(), both.end());
  EXPECT_EQ(Positions(rows, "place"), both);
  EXPECT_NE(std::find(both.begin(), both.end(), 0x16), both.end());
  // The order is spelled as --pointers takes it.
  for (const wchar_t* order : {L"LE", L"little", L"Little"})
    EXPECT_EQ(Positions(Find({L"--pointers-to", std::to_wstring(help), L"--size", L"2", L"--order", order, L"--base",
                              L"0x10"})
                            .JsonLines(),
                        "place"),
              holding(help))
        << order;
  // Values below 256 read big endian one byte earlier.
  rows = Find({L"--pointers-to", std::to_wstring(help), L"--size", L"2", L"--order", L"be", L"--base", L"0x10"})
             .JsonLines();
  places = Positions(rows, "place");
  EXPECT_EQ(places, holding(help, true));
  EXPECT_EQ(std::vector<int64_t>(places.begin(), places.begin() + 2), (std::vector<int64_t>{0x11, 0x1D}));
}

TEST_P(FindTest, TablesGiveTheOptionThatReadsTheTable) {
  std::vector<json> rows = Find({L"--tables", L"--view", GetParam().View}).JsonLines();
  ASSERT_EQ(rows.size(), 2u) << "one table and the summary";
  const json& row = rows[0];
  EXPECT_EQ(row["pointers"], "0x10,10,2,le,2,0x10");
  EXPECT_EQ(row["start"], TableStart);
  EXPECT_EQ(row["count"], 10);
  EXPECT_EQ(row["size"], 2);
  EXPECT_EQ(row["order"], "le");
  EXPECT_EQ(row["step"], 2);
  EXPECT_EQ(row["base"], Base);
  EXPECT_EQ(row["lands"], 9);
  EXPECT_EQ(row["outside"], 1);
  EXPECT_EQ(row["strings"], 8);
  EXPECT_EQ(row["exact"], 8);
  EXPECT_EQ(row["follows"], "no");  // the second string again after the seventh
  EXPECT_EQ(row["convincing"], true);
  EXPECT_EQ(row["first"], fixture.Strings[0]);
  EXPECT_NE(row["text"].get<std::string>().find("Hello"), std::string::npos);
  EXPECT_EQ(rows[1]["found"], 1);
  EXPECT_EQ(rows[1]["shown"], 1);
  EXPECT_EQ(rows[1]["runs_left"], 0);

  // The form reads the fixture's table: each pointer leads to its string.
  const TPointerTable table = ParsePointers(row["pointers"], "--pointers").Table;
  const TPointersRead read = ReadPointers(table, fixture.Data);
  std::vector<int64_t> targets, wanted;
  for (const TPointer& pointer : read.Pointers) targets.push_back(pointer.Target);
  for (int entry : Entries)
    if (entry >= 0) wanted.push_back(fixture.Strings[entry]);
  EXPECT_EQ(targets, wanted);
  ASSERT_EQ(read.Outside.size(), 1u);
  EXPECT_EQ(read.Outside[0].Index, 5);
}

// --min sets the fewest strings a table leads to; --all adds the candidates
// below the threshold, and only those are not convincing.
TEST_P(FindTest, TablesByTheFewestStringsAndTheThreshold) {
  std::vector<json> rows = Find({L"--tables", L"--min", L"9"}).JsonLines();
  ASSERT_FALSE(rows.empty());
  for (size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_NE(rows[i]["pointers"], "0x10,10,2,le,2,0x10");
  rows = Find({L"--tables", L"--min", L"8"}).JsonLines();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["pointers"], "0x10,10,2,le,2,0x10");
  const int64_t below = rows[1]["below_threshold"];
  // Fewer strings asked for let weaker tables in, which must not hide it.
  rows = Find({L"--tables", L"--min", L"2"}).JsonLines();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0]["pointers"], "0x10,10,2,le,2,0x10");
  rows = Find({L"--tables", L"--all", L"--max", L"1000"}).JsonLines();
  ASSERT_EQ(rows.size(), static_cast<size_t>(below) + 2);
  EXPECT_EQ(rows[0]["pointers"], "0x10,10,2,le,2,0x10");
  for (size_t i = 1; i + 1 < rows.size(); ++i) EXPECT_EQ(rows[i]["convincing"], false) << rows[i].dump();
  EXPECT_EQ(rows.back()["found"], below + 1);
}

// Two copies of the fixture, each with its table: --max 1 shows the better.
TEST(FindTest, TablesShownUpToTheMost) {
  TWorkFolder work;
  const std::string one = Fixture({"MessageScan", L"latin1", TFormat::Zero}).Data;
  const std::wstring data = work.Write(L"game.bin", one + one);
  TToolRun run = RunTool({L"find", L"--json", PluginFile("MessageScan"), data, L"--tables", L"--max", L"1"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  const std::vector<json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << run.Out;
  EXPECT_EQ(rows[1]["found"], 2);
  EXPECT_EQ(rows[1]["shown"], 1);
}

// A lone zero is an empty message, no string: a value that leads to one
// ends a table. Here the last pointer leads to the byte of padding before
// the strings.
TEST(FindTest, TablesEndWhereAValueLeadsToAnEmptyMessage) {
  TWorkFolder work;
  TFixture fixture = Fixture({"MessageScan", L"latin1", TFormat::Zero});
  fixture.Data[TableStart + 18] = static_cast<char>(0x24 - Base);
  const std::wstring data = work.Write(L"game.bin", fixture.Data);
  TToolRun run = RunTool({L"find", L"--json", PluginFile("MessageScan"), data, L"--tables"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  const std::vector<json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << run.Out;
  EXPECT_EQ(rows[0]["pointers"], "0x10,9,2,le,2,0x10");
  EXPECT_EQ(rows[0]["after"], "the next value leads to no string");
}

INSTANTIATE_TEST_SUITE_P(Formats, FindTest,
                         ::testing::Values(TFormat{"CountedWide", L"utf16le", TFormat::OneCount},
                                           TFormat{"CountedWideMsb", L"utf16le", TFormat::TwoCounts},
                                           TFormat{"MessageScan", L"latin1", TFormat::Zero},
                                           TFormat{"FfTerminated", L"latin1", TFormat::Ff}),
                         [](const auto& info) { return std::string(info.param.Plugin); });

TEST(FindTest, ReadableRowsAndSummaries) {
  TWorkFolder work;
  const TFormat format{"MessageScan", L"latin1", TFormat::Zero};
  const TFixture fixture = Fixture(format);
  std::wstring data = work.Write(L"game.bin", fixture.Data);
  TToolRun run = RunTool({L"find", PluginFile("MessageScan"), data, L"--text", L"llo"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.Out,
            "0x00000025         37  6  48656c6c6f00  |Hello\\x00|  extent 6\n"
            "0x0000004e         78  12  48656c6c6f20616761696e00  |Hello again\\x00|  extent 12\n"
            "2 strings hold the text; 4 other positions read the same text inside a longer or shorter string; --all "
            "lists them\n");
  run = RunTool({L"find", PluginFile("MessageScan"), data, L"--tables"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.Out,
            "--pointers 0x10,10,2,le,2,0x10  9 of 10 pointers lead to 8 strings, 8 exact, in no order, 1 outside the "
            "data; before it the next value leads into the table, after it the next value leads outside the data; the "
            "first at 0x25 |Hello\\x00|\n"
            "1 candidate table\n");
  run = RunTool({L"find", PluginFile("MessageScan"), data, L"--pointers-to", L"0x2b", L"--size", L"2", L"--order",
                 L"le", L"--base", L"0x10"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.Out,
            "0x00000012         18  -> 0x0000002b         43  value 0x1b\n"
            "0x0000001e         30  -> 0x0000002b         43  value 0x1b\n"
            "2 places hold a pointer to the position\n");
}

// The places found, as a pointer list that dump reads again.
TEST(FindTest, PointersFoundGoToAPointerListThatDumpTakes) {
  TWorkFolder work;
  const TFixture fixture = Fixture({"MessageScan", L"latin1", TFormat::Zero});
  const std::wstring data = work.Write(L"game.bin", fixture.Data);
  const std::wstring plugin = PluginFile("MessageScan");
  const std::wstring list = work.Path(L"zeiger-\u00e4-\u6307.txt");
  TToolRun run = RunTool({L"find", plugin, data, L"--pointers-to", L"0x2b", L"--size", L"2", L"--order", L"le",
                          L"--base", L"0x10", L"-o", list});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Out.find("2 places hold a pointer to the position; wrote them to " + Utf8(list)), std::string::npos)
      << run.Out;
  // The table's pointers 1 and 7, at 0x10 + 2 and 0x10 + 14, hold 0x2b − 0x10 = 0x1b.
  EXPECT_EQ(work.Read(L"zeiger-\u00e4-\u6307.txt"),
            "# found by tbx find --pointers-to; PLACE SIZE ORDER [BASE|base=...|map=...], # the position\n"
            "0x12 2 le 0x10  # 0x2b\n"
            "0x1e 2 le 0x10  # 0x2b\n");
  run = RunTool({L"dump", plugin, data, L"--pointer-list", list, L"-o", work.Path(L"strings.po"), L"--json"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.JsonLines().at(0)["strings"], 1);
  EXPECT_EQ(run.JsonLines().at(0)["pointers"], 2);

  // None found: no file, and the summary says so.
  run = RunTool({L"find", plugin, data, L"--pointers-to", L"0x7000", L"--size", L"2", L"--order", L"le", L"-o",
                 work.Path(L"none.txt"), L"--json"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.JsonLines().back(), json({{"found", 0}}));
  EXPECT_FALSE(work.Exists(L"none.txt"));
  ExpectOneLineOfBadInput(RunTool({L"find", plugin, data, L"--pointers-to", L"0x2b", L"--size", L"2", L"--order",
                                   L"le", L"--base", L"0x10", L"-o", work.Path(L"no folder\\list.txt")}),
                          "no folder");
}

// Banked pointers: 16 bytes of header, banks of 0x100 at 0x8000. The bytes
// 40 80 in bank 1 lead to 0x10 + 0x100 + 0x40 = 0x150; in bank 0 to 0x50.
TEST(FindTest, PointersThroughAMapAndTheListThatKeepsIt) {
  TWorkFolder work;
  std::string bytes(0x220, '\0');
  bytes.replace(0x20, 2, Hex("40 80"));
  bytes.replace(0x120, 2, Hex("40 80"));
  bytes.replace(0x150, 5, "Bank\0");
  bytes.replace(0x180, 2, Hex("30 00"));  // from here: 0x180 + 0x30 = 0x1b0
  bytes.replace(0x1b0, 5, "Here\0");
  const std::wstring data = work.Write(L"banks.bin", bytes);
  const std::wstring plugin = PluginFile("MessageScan");
  const std::wstring list = work.Path(L"liste-\u00fc.txt");
  TToolRun run = RunTool({L"find", plugin, data, L"--pointers-to", L"0x150", L"--size", L"2", L"--order", L"le",
                          L"--map", L"table-bank:0x100:0x8000:0x10", L"-o", list});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.Out,
            "0x00000120        288  -> 0x00000150        336  value 0x8040\n"
            "1 place holds a pointer to the position; wrote them to " + Utf8(list) + "\n");
  EXPECT_EQ(work.Read(L"liste-\u00fc.txt"),
            "# found by tbx find --pointers-to; PLACE SIZE ORDER [BASE|base=...|map=...], # the position\n"
            "0x120 2 le map=table-bank:0x100:0x8000:0x10  # 0x150\n");
  run = RunTool({L"dump", plugin, data, L"--pointer-list", list, L"-o", work.Path(L"strings.po"), L"--json"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.JsonLines().at(0)["strings"], 1);

  run = RunTool({L"find", plugin, data, L"--pointers-to", L"0x1b0", L"--size", L"2", L"--order", L"le", L"--base",
                 L"here", L"--json"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  const std::vector<json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << run.Out;
  EXPECT_EQ(rows[0]["place"], 0x180);
  EXPECT_EQ(rows[0]["value"], 0x30);

  const TBadArguments bad[] = {
      {{L"--map", L"bank32k"}, "a 24-bit address needs SIZE 3 or 4, not 2"},
      {{L"--map", L"lorom"}, "bad --map 'lorom': map 'lorom' is not table-bank, bank-byte, bank32k or flat4m"},
      {{L"--map", L"bank32k", L"--base", L"0x10"}, "--base 0x10 and --map bank32k are both given"},
  };
  for (const TBadArguments& c : bad) {
    std::vector<std::wstring> arguments = {L"find", plugin, data, L"--pointers-to", L"0x150", L"--size", L"2",
                                           L"--order", L"le"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    SCOPED_TRACE(c.Says);
    ExpectOneLineOfBadInput(RunTool(arguments), c.Says);
  }
}

// find --tables through the maps given: a table of 2-byte pointers in bank 1
// of banks of 0x1000 at 0x8000 behind 16 bytes, to eight messages from 0x1800:
// 0x1800 reads 0x1800 − 0x10 − 0x1000 + 0x8000 = 0x87f0.
TEST(FindTest, TablesThroughTheMapsGiven) {
  TWorkFolder work;
  std::string bytes(0x3010, '\0');
  int64_t at = 0x1800;
  for (int i = 0; i < 8; ++i) {
    const int64_t value = at - 0x10 - 0x1000 + 0x8000;
    bytes[0x1100 + 2 * i] = static_cast<char>(value & 0xFF);
    bytes[0x1100 + 2 * i + 1] = static_cast<char>(value >> 8);
    const std::string text = std::string(Texts[i]) + '\0';
    bytes.replace(static_cast<size_t>(at), text.size(), text);
    at += static_cast<int64_t>(text.size());
  }
  const std::wstring data = work.Write(L"banks.bin", bytes);
  const std::wstring plugin = PluginFile("MessageScan");
  TToolRun run = RunTool({L"find", plugin, data, L"--tables", L"--map", L"bank32k", L"--map",
                          L"table-bank:0x1000:0x8000:0x10"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.Out.rfind("--pointers 0x1100,8,2,le,2,map=table-bank:0x1000:0x8000:0x10  8 of 8 pointers lead to 8 "
                          "strings, 8 exact, in order;", 0),
            0u)
      << run.Out;
  EXPECT_NE(run.Out.find("the first at 0x1800 |Hello\\x00|\n1 candidate table\n"), std::string::npos) << run.Out;
  // A bank byte is no part of a table's values.
  ExpectOneLineOfBadInput(RunTool({L"find", plugin, data, L"--tables", L"--map", L"bank-byte:2:0x1000:0x8000"}),
                          "--tables reads table-bank, bank32k or flat4m");
  ExpectOneLineOfBadInput(RunTool({L"find", plugin, data, L"--text", L"Hello", L"--map", L"bank32k"}),
                          "--map goes with --pointers-to or --tables");
}

// The bytes 10 to 13 of a game's own encoding, read through its table.
TEST(FindTest, TextThroughACharacterTable) {
  TWorkFolder work;
  std::wstring table = work.Write(L"game.tbl", "10=H\n11=e\n12=l\n13=o\n14= \n15=W\n");
  std::wstring data = work.Write(L"game.bin", Hex("15 13 00 10 11 12 12 13 14 15 13 00"));
  TToolRun run = RunTool({L"find", L"--json", PluginFile("MessageScan"), data, L"--table", table, L"--text", L"lo W"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  std::vector<json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << run.Out;
  EXPECT_EQ(rows[0]["position"], 3);
  EXPECT_EQ(rows[0]["text"], "Hello Wo\\x00");
  run = RunTool({L"find", PluginFile("MessageScan"), data, L"--table", table, L"--text", L"Wo"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Out.find("0x00000000          0  3  151300  |Wo\\x00|  extent 3\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("|Hello Wo\\x00|  extent 9\n"), std::string::npos) << run.Out;
}

// Most positions of a file read some string, and many hold the same
// occurrence of a text: a count read from random bytes before a real string
// covers it, a message read from inside one holds its end. Each occurrence
// is listed once, at the real start, those with the strongest evidence
// first; the others are counted. The fixtures' texts: Дверь is 14 04 32 04
// 35 04 40 04 4c 04, Нет 1d 04 35 04 42 04, Ок 1e 04 3a 04, Да 14 04 30 04.
TEST(FindTest, TextAtTheRealStartsOfStringsAmongTheirRivals) {
  struct {
    const char* Name;
    const char* Plugin;
    const wchar_t *View, *Text;
    std::string Data;
    std::vector<int64_t> Listed;
    int Others, NotInPlace;
    std::string Summary;
  } cases[] = {
      // Noise, then Дверь at 8 and Дверь открыта end to end at 19, then noise.
      // Counts read at 4 and 6 (9 and 6 characters) cover the first, at 9
      // (0x14) the second, as it stands; those read at 0 to 17 but 4, 6, 8
      // and 9 run past the data's end. At 19 the string begins where the
      // clean Дверь ends: the strongest evidence here.
      {"noise before a counted string", "CountedWide", L"utf16le", L"\u0414\u0432\u0435\u0440\u044c",
       Hex("3f a7 1c e2 09 5b 06 c4"
           " 05 14 04 32 04 35 04 40 04 4c 04"
           " 0d 14 04 32 04 35 04 40 04 4c 04 20 00 3e 04 42 04 3a 04 40 04 4b 04 42 04 30 04"
           " b1 07 2e 91"),
       {19, 8}, 3, 10,
       "2 strings hold the text; 3 other positions read the same text inside a longer or shorter string; 10 more "
       "read it in strings that would not write back as they stand; --all lists them"},
      // A table at 0 leads to 25 (Дверь), 36 (Нет), 43 (Дверь.) and 56 (Да);
      // Дверь at 13 follows Ок. Pointers lead to 25 and 43: they come first.
      // Counts read at 9, 11, 37, 39 and 41 run past the data's end.
      {"pointers lead to counted strings", "CountedWide", L"utf16le", L"\u0414\u0432\u0435\u0440\u044c",
       Hex("19 00 24 00 2b 00 38 00"
           " 02 1e 04 3a 04"
           " 05 14 04 32 04 35 04 40 04 4c 04"
           " c7"
           " 05 14 04 32 04 35 04 40 04 4c 04"
           " 03 1d 04 35 04 42 04"
           " 06 14 04 32 04 35 04 40 04 4c 04 2e 00"
           " 02 14 04 30 04"),
       {25, 43, 13}, 0, 5,
       "3 strings hold the text; 5 more read it in strings that would not write back as they stand; --all lists "
       "them"},
      // →→ (21 92, twice) ends at 5, where a count of 6 reads c4 05 (U+05C4)
      // and Дверь from 7; those read at 1 and 3 run past the data's end. A
      // run of symbols is no evidence: random bytes make them.
      {"symbols before a rival", "CountedWide", L"utf16le", L"\u0414\u0432\u0435\u0440\u044c",
       Hex("02 92 21 92 21 06 c4 05 14 04 32 04 35 04 40 04 4c 04"), {7}, 1, 2,
       "1 string holds the text; 1 other position reads the same text inside a longer or shorter string; 2 more "
       "read it in strings that would not write back as they stand; --all lists them"},
      // Start, then at 6 a message that begins with the control sequence
      // 1a 05 00 00 01, which the message read at 10 (01 Hello) and 11 hold
      // the end of; a record 07 00; noise without a zero byte from 19, then
      // Hello world at 27, which the messages read at 19 to 26 hold too.
      {"a control sequence and noise before messages", "MessageScan", L"latin1", L"Hello",
       std::string("Start", 6) + Hex("1a 05 00 00 01") + std::string("Hello", 6) + Hex("07 00") +
           Hex("8f 03 71 5a 77 9d 6b 01") + std::string("Hello world", 12),
       {6, 27}, 10, 0,
       "2 strings hold the text; 10 other positions read the same text inside a longer or shorter string; --all "
       "lists them"},
      // A count of 6 before the five characters of Дверь at the data's end:
      // it would not write back as it stands, and nothing is listed.
      {"a count that runs past the data's end", "CountedWide", L"utf16le", L"\u0414\u0432\u0435\u0440\u044c",
       Hex("06 14 04 32 04 35 04 40 04 4c 04"), {}, 0, 1,
       "0 strings hold the text; 1 more reads it in a string that would not write back as it stands; --all lists them"},
      // Д! (one letter) ends at 5, where a count of 6 reads c4 05 (U+05C4)
      // and Дверь from 7; the counts at 1 and 3 run past the data's end. One
      // letter is no evidence: random bytes make one often.
      {"one letter before a rival", "CountedWide", L"utf16le", L"\u0414\u0432\u0435\u0440\u044c",
       Hex("02 14 04 21 00 06 c4 05 14 04 32 04 35 04 40 04 4c 04"), {7}, 1, 2,
       "1 string holds the text; 1 other position reads the same text inside a longer or shorter string; 2 more "
       "read it in strings that would not write back as they stand; --all lists them"},
      // One message of 3000 bytes, the data's end its zero's: the positions of
      // the first window read it on past the window and are read again.
      {"a long message that ends with the data", "MessageScan", L"latin1", L"Hello",
       std::string(2994, 'a') + std::string("Hello", 6), {0}, 2994, 0,
       "1 string holds the text; 2994 other positions read the same text inside a longer or shorter string; --all "
       "lists them"},
  };
  TWorkFolder work;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::wstring data = work.Write(L"game.bin", c.Data);
    TToolRun run = RunTool({L"find", L"--json", PluginFile(c.Plugin), data, L"--text", c.Text, L"--view", c.View});
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    std::vector<json> rows = run.JsonLines();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Positions(rows), c.Listed) << run.Out;
    EXPECT_EQ(rows.back()["found"], c.Listed.size());
    EXPECT_EQ(rows.back()["others"], c.Others);
    EXPECT_EQ(rows.back()["not_in_place"], c.NotInPlace);
    run = RunTool({L"find", PluginFile(c.Plugin), data, L"--text", c.Text, L"--view", c.View});
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    const size_t last = run.Out.rfind('\n', run.Out.size() - 2);
    EXPECT_EQ(run.Out.substr(last == std::string::npos ? 0 : last + 1), c.Summary + "\n");
    // --all lists them all, in the order of the data.
    rows = RunTool({L"find", L"--json", PluginFile(c.Plugin), data, L"--text", c.Text, L"--view", c.View, L"--all"})
               .JsonLines();
    const std::vector<int64_t> all = Positions(rows);
    EXPECT_EQ(all.size(), c.Listed.size() + c.Others + c.NotInPlace);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  }
}

// The strings of "pointers lead to counted strings" above, after a table of
// two-byte pointers: Ок, Дверь (D1) after it, a count c7, Дверь (D2), Нет,
// Дверь. (D3) after it, Да. Without pointers D1 and D3 come first, as they
// begin where a clean string ends; pointers to D2 and D3 with two more
// entries that lead to other clean strings put those two first.
TEST(FindTest, PointersToTwoStartsAndTwoMoreStrings) {
  enum { D1, D2, Net, D3, Da, Outside };
  const int64_t offsets[] = {5, 17, 28, 35, 48};  // from the strings' start
  const std::string strings = Hex(
      "02 1e 04 3a 04 05 14 04 32 04 35 04 40 04 4c 04 c7 05 14 04 32 04 35 04 40 04 4c 04 03 1d 04 35 04 42 04"
      " 06 14 04 32 04 35 04 40 04 4c 04 2e 00 02 14 04 30 04");
  struct {
    const char* Name;
    size_t TableAt;  // zero bytes before the table
    int64_t Base;
    std::vector<int> Table;
    const char* Listed;
  } cases[] = {
      // Nothing before the pair: the two entries after it lead to the more.
      {"side by side at the table's start", 0, 0, {D2, D3, Net, Da}, "D2 D3 D1"},
      // Two misses (0xffff, and before the table) on the way to them.
      {"a value that leads outside between them", 0, 0, {D2, Outside, D3, Net, Da}, "D2 D3 D1"},
      {"the pair's strings again are no more strings", 0, 0, {D2, D3, D2, D3}, "D1 D3 D2"},
      {"three strings are too few", 0, 0, {D2, D3, Net}, "D1 D3 D2"},
      // The values are read 64 KiB at a time: the pair stands across, in
      // either order (values below 256 big endian a byte before).
      {"a pair across 64 KiB", 0xFFFF, 0x10000, {D2, D3, Net, Da}, "D2 D3 D1"},
  };
  TWorkFolder work;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t stringsAt = static_cast<int64_t>(c.TableAt + 2 * c.Table.size());
    std::string data(c.TableAt, '\0');
    for (int entry : c.Table) {
      const int64_t value = entry == Outside ? 0xFFFF : stringsAt + offsets[entry] - c.Base;
      data += {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    }
    data += strings;
    const std::wstring file = work.Write(L"game.bin", data);
    TToolRun run = RunTool({L"find", L"--json", PluginFile("CountedWide"), file, L"--text",
                            L"\u0414\u0432\u0435\u0440\u044c", L"--view", L"utf16le"});
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    std::string listed;
    for (int64_t position : Positions(run.JsonLines())) {
      const int64_t at = position - stringsAt;
      listed += std::string(listed.empty() ? "" : " ") +
                (at == offsets[D1] ? "D1" : at == offsets[D2] ? "D2" : at == offsets[D3] ? "D3" : "another");
    }
    EXPECT_EQ(listed, c.Listed) << run.Out;
  }
}

// A text that very many strings hold: ranking holds the first 4,000,000
// strings and places of the text, and counts the rest. 33,000 messages of 63
// x and an e: each of their 64 positions reads a string that holds the one e,
// a string and a place each, so 2,000,000 of the 2,112,000 are held and
// 112,000 counted. Each message held is a row, at its start.
TEST(FindTest, ATextInMoreStringsThanRankingHoldsIsCounted) {
  TWorkFolder work;
  std::string message(63, 'x');
  message += "e";
  message += '\0';
  std::string bytes;
  for (int i = 0; i < 33000; ++i) bytes += message;
  const std::wstring data = work.Write(L"common.bin", bytes);
  TToolRun run = RunTool({L"find", L"--json", PluginFile("MessageScan"), data, L"--text", L"e"});
  EXPECT_EQ(run.ExitCode, 1u) << run.Err;
  std::vector<json> rows = run.JsonLines();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back()["not_ranked"], 112000);
  EXPECT_EQ(rows.back()["found"], 2000000 / 64);
  rows.pop_back();
  for (const json& row : rows) {
    const int64_t position = row["position"];
    EXPECT_TRUE(position % 65 == 0 && position < 2000000 / 64 * 65) << position;
  }
  run = RunTool({L"find", PluginFile("MessageScan"), data, L"--text", L"e"});
  EXPECT_EQ(run.ExitCode, 1u) << run.Err;
  EXPECT_NE(run.Out.find("; not ranked: 112000 more positions read a string that holds the text, more than ranking "
                         "holds (a longer text finds fewer)\n"),
            std::string::npos)
      << run.Out.substr(run.Out.size() - std::min<size_t>(run.Out.size(), 400));
}

TEST(FindTest, BadInputIsOneLineAndNothingFound) {
  TWorkFolder work;
  std::wstring data = work.Write(L"game.bin", Fixture({"MessageScan", L"latin1", TFormat::Zero}).Data);
  std::wstring table = work.Write(L"bad.tbl", "41=A\n42\n");
  const std::wstring plugin = PluginFile("MessageScan");
  const TBadArguments cases[] = {
      {{}, "find needs one of --text T, --pointers-to POS... or --tables"},
      {{L"--tables", L"--text", L"a"}, "find needs one of"},
      {{L"--text", L"a\\q"}, "unknown escape \\q"},
      {{L"--text", L"\u042f"}, "cannot be written in latin1"},
      {{L"--text", L"a", L"--table", table}, "bad.tbl line 2: no '='"},
      {{L"--pointers-to", L"0x2a"}, "--pointers-to needs --size N (1 to 4) and --order le or be"},
      {{L"--pointers-to", L"0x2a", L"--size", L"5", L"--order", L"le"}, "bad --size 5"},
      {{L"--pointers-to", L"0x2a", L"--size", L"2", L"--order", L"middle"}, "bad --order 'middle'"},
      {{L"--pointers-to", L"0x2a", L"--size", L"2", L"--order", L"le", L"--base", L"0x100000000"}, "bad --base"},
      {{L"--pointers-to", L"twelve", L"--size", L"2", L"--order", L"le"}, "bad position 'twelve'"},
      {{L"--size", L"2"}, "--size requires --pointers-to"},
      {{L"--tables", L"-o", L"list.txt"}, "-o requires --pointers-to"},
      {{L"--tables", L"--max", L"0"}, "--max"},
      {{L"--tables", L"--min", L"1"}, "--min"},
      {{L"--min", L"6"}, "--min requires --tables"},
      {{L"--pointers-to", L"0x2a", L"--size", L"2", L"--order", L"le", L"--all"}, "--all goes with --text or --tables"},
      {{L"--text", L"a", L"--view", L"cp99999"}, "--view: code page 99999"},
  };
  for (const TBadArguments& c : cases) {
    std::vector<std::wstring> arguments = {L"find", plugin, data};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    SCOPED_TRACE(c.Says);
    ExpectOneLineOfBadInput(RunTool(arguments), c.Says);
  }
  ExpectOneLineOfBadInput(RunTool({L"find", plugin, work.Path(L"none.bin"), L"--tables"}), "cannot open");
}

}  // namespace
