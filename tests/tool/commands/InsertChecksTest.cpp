// What insert tells a translator about a PO before and while it writes it:
// fuzzy entries it leaves out, control codes that a translation broke,
// translations the plug-in cut and why, and a run that writes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/GameFile.h"
#include "tests/support/ToolRun.h"
#include "host/WideText.h"
#include "tool/translation/Po.h"

using nlohmann::json;

namespace {

std::string Position8(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A game file of one plug-in and its dump, every block in it.
struct TDumped {
  TGameFile File;
  TWorkFolder Work;
  std::wstring Data;
  TDump Dump;

  explicit TDumped(const std::string& plugin) : File(MakeGameFile(plugin)) {
    Data = Work.Write(L"game.bin", File.Data);
    TToolRun dump = RunTool(With(L"dump", {L"-o", Work.Path(L"strings.po")}));
    EXPECT_EQ(dump.ExitCode, 0u) << dump.Err;
    std::string error;
    EXPECT_TRUE(ReadPo(Work.Read(L"strings.po"), &Dump, &error)) << error;
  }

  // COMMAND PLUGIN FILE, the blocks, then `tail`.
  std::vector<std::wstring> With(const wchar_t* command, const std::vector<std::wstring>& tail) const {
    std::vector<std::wstring> arguments = {command, PluginFile(File.Plugin.c_str()), Data, L"--pointers",
                                           Wide(File.Pointers), L"--walk", Wide(File.Walk), L"--text", Wide(File.View)};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return arguments;
  }

  TEntry& At(int64_t position) {
    for (TEntry& entry : Dump.Entries)
      if (entry.Position == position) return entry;
    ADD_FAILURE() << "no entry at " << position;
    return Dump.Entries.at(0);
  }

  // The dump with its translations so far, inserted with `tail`.
  TToolRun Insert(const std::vector<std::wstring>& tail) const {
    const std::wstring po = Work.Write(L"translated.po", WritePo(Dump));
    std::vector<std::wstring> arguments = {po, L"-o", Work.Path(L"out.bin")};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return RunTool(With(L"insert", arguments));
  }
};

TEST(InsertFuzzyTest, FuzzyTranslationsLeftOutAreCountedAndNameTheFlagThatTakesThem) {
  TDumped game("CountedWide");
  game.At(game.File.Pointed[0]).Translation = "Los";
  for (int64_t position : {game.File.Pointed[2], game.File.Walked[0]}) {
    game.At(position).Translation = "Neu";
    game.At(position).Fuzzy = true;
  }
  const TToolRun text = game.Insert({});
  ASSERT_EQ(text.ExitCode, 0u) << text.Err;
  EXPECT_NE(text.Out.find("1 translated"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("fuzzy        2 skipped, not written; --fuzzy takes them"), std::string::npos) << text.Out;

  const TToolRun json = game.Insert({L"--json"});
  ASSERT_EQ(json.ExitCode, 0u) << json.Err;
  EXPECT_EQ(json.JsonLines().at(0)["translated"], 1);
  EXPECT_EQ(json.JsonLines().at(0)["fuzzy_skipped"], 2);

  const TToolRun fuzzy = game.Insert({L"--fuzzy", L"--json"});
  ASSERT_EQ(fuzzy.ExitCode, 0u) << fuzzy.Err;
  EXPECT_EQ(fuzzy.JsonLines().at(0)["translated"], 3);
  EXPECT_EQ(fuzzy.JsonLines().at(0)["fuzzy_skipped"], 0);
  EXPECT_EQ(game.Insert({L"--fuzzy"}).Out.find("fuzzy "), std::string::npos) << "nothing skipped, no row";
}

}  // namespace
