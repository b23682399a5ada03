// A refused or rejected block ends the host's process with the runtime error.
#include <regex>

#include "PluginFixture.h"
#include "StopChild.h"

namespace {

// The plug-in is an index into PluginCases, so that it can go to the child as a number on its
// command line.
struct TStopCase {
  int Plugin;
  TStopCall Call;
};

std::string StopCaseName(const ::testing::TestParamInfo<TStopCase>& info) {
  return std::string(PluginCases[info.param.Plugin].Name) + "_" + StopCallNames[info.param.Call];
}

class StopTest : public ::testing::TestWithParam<TStopCase> {};

// How many allocations (or, for DisposeStrings, frees) the call makes.
int CountFaultPoints(const TStopCase& c) {
  THostPlugin host;
  EXPECT_TRUE(host.Load(PluginPath(PluginCases[c.Plugin])));
  RunStopCall(host, c.Plugin, c.Call, [] { StandinReset(); });
  int points = c.Call == StopDisposeStrings ? StandinState()->FreeMemCalls : StandinState()->GetMemCalls;
  EXPECT_EQ(StandinState()->ReallocMemCalls, 0) << "results are allocated once, at their final size";
  host.Unload();
  return points;
}

// A run without faults counts the fault points, then each point gets a child of its own. With 3
// points, the children for n = 1, 2 and 3 must stop and the one for n = 4 must return.
TEST_P(StopTest, EveryRefusalStopsWithTheRuntimeError) {
  const TStopCase c = GetParam();
  // A rejected free is error 204 and a refused allocation 203. The exit code and the message must
  // both carry the number.
  const uint32_t error = c.Call == StopDisposeStrings ? 204 : 203;
  int points = CountFaultPoints(c);
  ASSERT_GT(points, 0) << "the call makes no allocation that could be refused";
  const std::regex text("Runtime error " + std::to_string(error) + " at ([0-9A-F]{8})");
  for (int n = 1; n <= points; ++n) {
    SCOPED_TRACE("fault at " + std::to_string(n) + " of " + std::to_string(points));
    TStopResult r = RunInChild(c.Plugin, c.Call, n);
    EXPECT_EQ(r.ExitCode, error);
    EXPECT_FALSE(r.Returned);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(r.Text, match, text)) << r.Text;
    EXPECT_EQ(r.Caption, "Error");
    EXPECT_EQ(r.Type, static_cast<UINT>(MB_OK));
    // The message gives the address in hexadecimal, while the record holds the image range in
    // decimal. ImageEnd is the first address past the image, hence the strict comparison.
    uintptr_t address = std::stoul(match[1].str(), nullptr, 16);
    EXPECT_GE(address, r.ImageStart);
    EXPECT_LT(address, r.ImageEnd) << "the address must lie in the plug-in's image";
  }
  // One past the last fault point, the call comes back as usual.
  TStopResult r = RunInChild(c.Plugin, c.Call, points + 1);
  EXPECT_EQ(r.ExitCode, 0u);
  EXPECT_TRUE(r.Returned);
}

// The calls that allocate and free nothing, so that no refusal can stop them.
using NoFaultPointTest = EachPlugin;

// Positions -1 and data.Size() are the nearest ones outside the data on either side. The counters
// are read last, so that they cover all the calls above them.
TEST_P(NoFaultPointTest, CallsThatTouchNoBlock) {
  GuardedData data(Sample);
  host.NeedEnd();
  host.GetMethod();
  host.SetVariables(data.Data(), data.Size());
  EXPECT_EQ(host.GetStrings(-1), nullptr);
  EXPECT_EQ(host.GetStrings(data.Size()), nullptr);
  host.DisposeStrings(nullptr);
  EXPECT_EQ(StandinState()->GetMemCalls, 0);
  EXPECT_EQ(StandinState()->FreeMemCalls, 0);
  EXPECT_EQ(StandinState()->ReallocMemCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Plugins, NoFaultPointTest, ::testing::ValuesIn(AllPlugins()), PluginCaseName());

// The cast relies on the values of TStopCall running from 0 up to StopCallCount without a gap.
std::vector<TStopCase> AllStopCases() {
  std::vector<TStopCase> cases;
  for (int plugin = 0; plugin < PluginCaseCount; ++plugin)
    for (int call = 0; call < StopCallCount; ++call) cases.push_back({plugin, static_cast<TStopCall>(call)});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Plugins, StopTest, ::testing::ValuesIn(AllStopCases()), StopCaseName);

}  // namespace
