// tbx encode: the text of the string a host reads back from the encoded bytes,
// and a warning when that is less than the pieces held.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"

using nlohmann::json;

namespace {

// Runs tbx encode with sample plug-ins and checks what it reports about reading its own output
// back. The parameterized test runs each case twice with the same arguments, first for the
// readable row and then with --json, and wants the same text from both. The second test feeds
// pieces that cannot be read back whole and compares the complete warning, then the two byte
// figures in the JSON row. Both lean on exit code 0: a loss is a warning, not a failure.
struct TTextCase {
  const char* Plugin;
  std::vector<std::wstring> Arguments;  // view and pieces
  const char* Text;
};

// Failures name the case, not its bytes.
void PrintTo(const TTextCase& c, std::ostream* out) { *out << c.Plugin; }

class EncodeReadBackTest : public ::testing::TestWithParam<TTextCase> {};

// The framing (a count) is no part of the text, so no character is shifted.
TEST_P(EncodeReadBackTest, TextIsThatOfTheStringNotOfItsFraming) {
  const TTextCase& c = GetParam();
  std::vector<std::wstring> arguments = {L"encode", PluginFile(c.Plugin)};
  arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
  TToolRun run = RunTool(arguments);
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.Err, "");
  // The bars are part of the search, so a stray character before or after the text fails too,
  // which a search for the bare text would miss.
  EXPECT_NE(run.Out.find("  |" + std::string(c.Text) + "|\n"), std::string::npos) << run.Out;
  arguments.push_back(L"--json");
  run = RunTool(arguments);
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.JsonLines().at(0)["text"], c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EncodeReadBackTest,
    ::testing::Values(TTextCase{"CountedWide", {L"--text", L"utf16le", L"u:Hallo"}, "Hallo"},
                      TTextCase{"CountedWideMsb", {L"--text", L"utf16le", L"u:\u041f\u0440\u0438", L"u:!"},
                                "\u041f\u0440\u0438!"},
                      TTextCase{"CountedWideMsb", {L"--text", L"hex", L"4142"}, "4142"},
                      TTextCase{"MessageScan", {L"a:Hi"}, "Hi"}),
    [](const auto& info) { return std::string(info.param.Plugin) + std::to_string(info.index); });

// 200 and 100 wide characters are 600 bytes, but a one-byte count ends at 255 characters, so 510
// come back. 256 characters lose just the last one, 512 against 510.
TEST(EncodeReadBackTest, WarnsWhenReadingBackGivesLessThanThePiecesHeld) {
  TWorkFolder work;
  struct {
    const char* Plugin;
    std::vector<std::wstring> Pieces;
    size_t Held, ReadBack;
  } cases[] = {
      {"CountedWide", {L"u:" + std::wstring(200, L'z'), L"u:" + std::wstring(100, L'y')}, 600, 510},
      {"CountedWideMsb", {L"u:" + std::wstring(256, L'z')}, 512, 510},
      {"FfTerminated", {L"41FF", L"42"}, 3, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Plugin);
    std::vector<std::wstring> arguments = {L"encode", L"--json", PluginFile(c.Plugin)};
    arguments.insert(arguments.end(), c.Pieces.begin(), c.Pieces.end());
    for (bool toFile : {false, true}) {
      // The arguments are shared by both passes, so the pass without -o has to come first; once
      // added, the option stays.
      if (toFile) arguments.insert(arguments.end(), {L"-o", work.Path(L"out.bin")});
      TToolRun run = RunTool(arguments);
      ASSERT_EQ(run.ExitCode, 0u) << run.Err;
      EXPECT_EQ(run.Err, "tbx: warning: the pieces hold " + std::to_string(c.Held) +
                             " bytes, but reading back what the plug-in wrote gives " + std::to_string(c.ReadBack) +
                             "; the rest is lost\n");
      if (toFile) continue;
      json row = run.JsonLines().at(0);
      EXPECT_EQ(row["pieces_length"], c.Held);
      EXPECT_EQ(row["reads_back"], c.ReadBack);
    }
  }
  // Exactly at the cap nothing is lost.
  TToolRun run = RunTool({L"encode", PluginFile("CountedWideMsb"), L"u:" + std::wstring(255, L'z')});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // 255 characters are 510 bytes, the very figure that 256 of them read back as above.
  EXPECT_EQ(run.Err, "");
}

}  // namespace
