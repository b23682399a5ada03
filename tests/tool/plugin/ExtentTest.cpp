// What a string occupies in the data (its extent), told apart from what
// writing it back stores, as walk and read show them for every format.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"

using namespace std::string_literals;
using nlohmann::json;

namespace {

struct TExtentRow {
  int64_t Position, Extent;
  bool Exact;
  size_t StoredLength;
  bool Same;
};

struct TExtentCase {
  const char* Name;
  const char* Plugin;
  std::string Data;
  std::vector<TExtentRow> Rows;  // walk then stops at the end of the data
};

// Failures name the case, not its bytes.
void PrintTo(const TExtentCase& c, std::ostream* out) { *out << c.Name; }

class ExtentTest : public ::testing::TestWithParam<TExtentCase> {};

TEST_P(ExtentTest, WalkStepsByTheExtentAndReadShowsIt) {
  const TExtentCase& c = GetParam();
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", c.Data);
  TToolRun walk = RunTool({L"walk", L"--json", PluginFile(c.Plugin), data});
  ASSERT_EQ(walk.ExitCode, 0u) << walk.Err;
  EXPECT_EQ(walk.Err, "");
  std::vector<json> rows = walk.JsonLines();
  std::vector<int64_t> steps, wanted;
  for (const json& row : rows) steps.push_back(row.contains("stop") ? row["stop"] : row["position"]);
  for (const TExtentRow& row : c.Rows) wanted.push_back(row.Position);
  wanted.push_back(c.Data.size());
  ASSERT_EQ(steps, wanted) << walk.Out;

  std::vector<std::wstring> read = {L"read", L"--json", PluginFile(c.Plugin), data};
  for (const TExtentRow& row : c.Rows) read.push_back(std::to_wstring(row.Position));
  TToolRun readRun = RunTool(read);
  ASSERT_EQ(readRun.ExitCode, 0u) << readRun.Err;
  std::vector<json> readRows = readRun.JsonLines();
  ASSERT_EQ(readRows.size(), c.Rows.size()) << readRun.Out;

  for (size_t i = 0; i < c.Rows.size(); ++i) {
    SCOPED_TRACE(i);
    const TExtentRow& want = c.Rows[i];
    for (const json& row : {rows[i], readRows[i]}) {
      EXPECT_EQ(row["position"], want.Position);
      EXPECT_EQ(row["extent"], want.Extent);
      EXPECT_EQ(row["extent_exact"], want.Exact);
      EXPECT_EQ(row["stored_length"], want.StoredLength);
      EXPECT_EQ(row["stored"].get<std::string>().size(), 2 * want.StoredLength);
      EXPECT_EQ(row["same"], want.Same);
    }
  }
  EXPECT_EQ(rows.back()["stop"], c.Data.size());
  EXPECT_EQ(rows.back()["reason"], "end of data");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExtentTest,
    ::testing::Values(
        // Stepping by the 512 stored bytes would land inside the long string.
        TExtentCase{"LongerThanTheCap", "CountedWideMsb", LongerThanTheCap(),
                    {{0, 602, false, 512, false}, {602, 6, true, 6, true}}},
        TExtentCase{"FullCount", "CountedWide", Hex("FF") + WideRun(255, 'y') + Hex("01 41 00"),
                    {{0, 511, true, 511, true}, {511, 3, true, 3, true}}},
        // An empty string, then one cut by the end of the data at an odd byte.
        TExtentCase{"EmptyAndCutOdd", "CountedWide", Hex("02 41 00 42 00 00 03 41 00 42"),
                    {{0, 5, true, 5, true}, {5, 1, true, 1, true}, {6, 4, false, 4, false}}},
        // The last byte is half a count: the string there is empty and occupies that byte.
        TExtentCase{"HalfACountAtTheEnd", "CountedWideMsb", Hex("00 00 00 01 41 00 05"),
                    {{0, 2, true, 2, true}, {2, 4, true, 4, true}, {6, 1, false, 2, false}}},
        // The node carries the terminator; the last message is cut by the end.
        TExtentCase{"MessagesLongAndCut", "MessageScan", "Hi\0"s + std::string(300, 'x') + '\0' + "AB",
                    {{0, 3, true, 3, true}, {3, 301, true, 301, true}, {304, 2, true, 2, true}}},
        TExtentCase{"TerminatedByFf", "FfTerminated", Hex("41 FF") + std::string(100, 'y') + Hex("FF 42"),
                    {{0, 2, true, 2, true}, {2, 101, true, 101, true}, {103, 1, true, 1, true}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ExtentTest, ReadableRowsShowBothFigures) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", LongerThanTheCap());
  TToolRun run = RunTool({L"walk", L"--text", L"hex", PluginFile("CountedWideMsb"), data});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Out.find("  extent 602 (estimate)  stores 512  differs: 00ff7800"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("0x0000025a        602  4  41004200  |41004200|  extent 6  stores 6  same\n"
                         "stop at 608: end of data\n"),
            std::string::npos)
      << run.Out;

  run = RunTool({L"read", L"--text", L"hex", PluginFile("CountedWideMsb"), data, L"0", L"602", L"608"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Out.find("...|  extent 602 (estimate)\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("|41004200|  extent 6\n0x00000260        608  none\n"), std::string::npos) << run.Out;
}

TEST(ExtentTest, WalkFromAndTo) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00 01 43 00 01 44"));
  TToolRun run = RunTool({L"walk", L"--json", PluginFile("CountedWide"), data, L"--from", L"5", L"--to", L"0x8"});
  std::vector<json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << run.Out;
  EXPECT_EQ(rows[0]["position"], 5);
  EXPECT_EQ(rows[1]["stop"], 8);
  EXPECT_EQ(rows[1]["reason"], "reached --to");
}

// A plug-in whose GetData always gives the constant "AB": where "AB" stands
// in the data the stored bytes are the extent, though the framing of a short
// piece says otherwise, and tbx says that its estimates are not to be trusted.
TEST(ExtentTest, AFramingThatDisagreesWithTheStoredBytesIsTold) {
  TWorkFolder work;
  // The count 0x41 reads 130 bytes; the short piece loses 62 of its 64.
  std::wstring data = work.Write(L"data.bin", "AB" + std::string(129, '\0'));
  for (bool walk : {true, false}) {
    SCOPED_TRACE(walk ? "walk" : "read");
    TToolRun run = walk ? RunTool({L"walk", L"--json", FaultyFile("ConstantData"), data, L"--to", L"2"})
                        : RunTool({L"read", L"--json", FaultyFile("ConstantData"), data, L"0"});
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    json row = run.JsonLines().at(0);
    EXPECT_EQ(row["extent"], 2);
    EXPECT_EQ(row["extent_exact"], false);
    EXPECT_EQ(row["same"], true);
    EXPECT_NE(run.Err.find("tbx: warning: at 0 "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(" give 68;"), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
}

}  // namespace
