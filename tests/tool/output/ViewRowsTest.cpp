// The text views in tbx's rows: --text names one, and what a row shows can be
// typed back as a piece of the same view.
#include <gtest/gtest.h>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "host/WideText.h"

using namespace std::string_literals;

namespace {

TEST(ViewRowsTest, ShownTextTypesBackAsAPieceOfTheSameView) {
  TWorkFolder work;
  const std::string first = "\x82\xa0\t\x82\xa2\n\0"s, second = "A\\B.\0"s;
  std::wstring data = work.Write(L"data.bin", first + second);
  TToolRun run = RunTool({L"read", L"--json", L"--text", L"cp932", PluginFile("MessageScan"), data, L"0", L"7"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  std::vector<nlohmann::json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 2u) << run.Out;
  EXPECT_EQ(rows[0]["text"], "\u3042\\t\u3044\\n\\x00");
  EXPECT_EQ(rows[1]["text"], "A\\\\B.\\x00");
  for (const nlohmann::json& row : rows) {
    std::wstring piece = L"t:" + Wide(row["text"].get<std::string>());
    TToolRun again = RunTool({L"encode", L"--json", L"--text", L"cp932", PluginFile("MessageScan"), piece});
    ASSERT_EQ(again.ExitCode, 0u) << again.Err;
    EXPECT_EQ(again.JsonLines().at(0)["bytes"], row["bytes"]);
  }

  run = RunTool({L"read", L"--text", L"cp932", PluginFile("MessageScan"), data, L"0"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Out.find("  |\u3042\\t\u3044\\n\\x00|"), std::string::npos) << run.Out;
}

TEST(ViewRowsTest, TheCutOfAReadableRowKeepsACharacterWhole) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", std::string(63, 'A') + "\xe3\x81\x82" "B" + "\0"s);
  TToolRun run = RunTool({L"read", L"--text", L"utf8", PluginFile("MessageScan"), data, L"0"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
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
    EXPECT_EQ(run.Err.rfind(c.Says, 0), 0u) << run.Err;
  }
}

}  // namespace
