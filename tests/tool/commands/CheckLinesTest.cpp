// The lines of `tbx check` beyond PASS and FAIL: every check has one under its
// own name, skipped ones included, and nothing else goes to a stderr that is
// not a console.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tool/base/ToolError.h"

using nlohmann::json;

namespace {

std::set<std::string> CheckNames(const TToolRun& run, const char* verdict = nullptr) {
  std::set<std::string> names;
  for (const json& line : run.JsonLines())
    if (line.contains("check") && (!verdict || line["verdict"] == verdict)) names.insert(line["check"]);
  return names;
}

// The names on the PASS lines of a plug-in without faults.
const std::set<std::string>& PassNames() {
  static const std::set<std::string> names = CheckNames(RunTool({L"check", L"--json", PluginFile("CountedWide")}));
  return names;
}

TEST(CheckLinesTest, SkippedLinesUseTheNamesOfTheChecks) {
  ASSERT_GE(PassNames().size(), 11u);
  TWorkFolder work;
  // A library without the seven exports: the allocator itself, under another name.
  CopyFileW(BinPath(L"borlndmm.dll").c_str(), work.Path(L"NoExports.tbx").c_str(), FALSE);
  struct {
    const char* Why;
    std::vector<std::wstring> Arguments;
  } cases[] = {
      {"an export is missing", {L"check", L"--json", work.Path(L"NoExports.tbx")}},
      {"a group's process ended early", {L"check", L"--json", FaultyFile("DoubleFree")}},
      {"the allocator counts no blocks",
       {L"check", L"--json", PluginFile("CountedWide"), L"--allocator", BinPath(L"bench\\borlndmm.dll")}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TToolRun run = RunTool(c.Arguments);
    std::set<std::string> skipped = CheckNames(run, "skipped");
    EXPECT_FALSE(skipped.empty()) << run.Out;
    for (const std::string& name : skipped) EXPECT_EQ(PassNames().count(name), 1u) << name << "\n" << run.Out;
  }
}

TEST(CheckLinesTest, EveryCheckHasALineWhenAGroupEndsEarly) {
  for (const char* plugin : {"DoubleFree", "CrashInGetStrings"}) {
    TToolRun run = RunTool({L"check", L"--json", FaultyFile(plugin)});
    EXPECT_EQ(run.ExitCode, static_cast<DWORD>(IncompleteExit));
    std::set<std::string> named = CheckNames(run);
    for (const std::string& name : PassNames()) EXPECT_EQ(named.count(name), 1u) << plugin << ": " << name;
  }
}

TEST(CheckLinesTest, QuietOnAStderrThatIsNoConsole) {
  TWorkFolder work;
  // Long enough for the positions' child to report its progress a few times.
  std::wstring data = work.Write(L"data.bin", Pattern(150000));
  TToolRun run = RunTool({L"check", PluginFile("CountedWide"), data});
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(DoneExit)) << run.Out;
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("PASS one-node list: 150000 positions (all)"), std::string::npos) << run.Out;
}

}  // namespace
