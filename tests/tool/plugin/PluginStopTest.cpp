// A plug-in's runtime-error stop in tbx's own process: one line on stderr that
// names it, and tbx's own exit code for it instead of the error's number.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tool/base/ToolError.h"

namespace {

// The lines tbx itself wrote; the accounting stand-in adds its own about a bad free.
std::vector<std::string> ToolLines(const std::string& err) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; start < err.size(); start = end + 1) {
    end = std::min(err.find('\n', start), err.size());
    if (err.compare(start, 5, "tbx: ") == 0) lines.push_back(err.substr(start, end - start));
  }
  return lines;
}

struct TStopCase {
  const char* Plugin;
  std::vector<std::wstring> Arguments;  // after the plug-in; L"DATA" is a small data file
  const char* Said;                     // the number, named, and the box's text
};

class PluginStopTest : public ::testing::TestWithParam<TStopCase> {};

TEST_P(PluginStopTest, IsOneLineWithTheBoxAndTheNamedNumber) {
  const TStopCase& c = GetParam();
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  std::vector<std::wstring> arguments = {c.Arguments[0], FaultyFile(c.Plugin)};
  for (size_t i = 1; i < c.Arguments.size(); ++i) arguments.push_back(c.Arguments[i] == L"DATA" ? data : c.Arguments[i]);
  TToolRun run = RunTool(arguments);
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(PluginStoppedExit)) << run.Err;
  std::vector<std::string> lines = ToolLines(run.Err);
  ASSERT_EQ(lines.size(), 1u) << run.Err;
  EXPECT_NE(lines[0].find(c.Said), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("message box \"Error\""), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PluginStopTest,
    ::testing::Values(
        TStopCase{"DoubleFree", {L"read", L"DATA", L"0"},
                  "runtime error 204 (invalid pointer operation); its message box \"Error\" said: Runtime error 204 at "},
        TStopCase{"RefusedAllocation", {L"encode", L"u:AB"},
                  "runtime error 203 (out of memory); its message box \"Error\" said: Runtime error 203 at "}),
    [](const auto& info) { return std::string(info.param.Plugin); });

}  // namespace
