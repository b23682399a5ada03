// Lists the host built itself, from the allocator it shares with the plug-ins.
#include <algorithm>

#include "tests/support/Bytes.h"
#include "PluginFixture.h"

namespace {

// What each plug-in must give for the joined node strings: by the model of its
// format where this file knows one, else its own encoding of one node that
// holds the joined bytes, so that a join of host-made strings is still checked.
std::string Expected(PluginTest& test, const TPluginCase& plugin, const std::string& joined) {
  std::string payload = joined.substr(0, 510);
  if (plugin.Name == std::string("CountedWide")) return std::string(1, static_cast<char>(payload.size() / 2)) + payload;
  if (plugin.Name == std::string("CountedWideMsb"))
    return std::string(1, '\0') + static_cast<char>((payload.size() + 1) / 2) + payload;
  if (plugin.Name == std::string("MessageScan")) return joined;
  TTextStringList* one = HostMakeList({HostMakeString(joined)});
  std::string bytes = test.Encode(one);
  HostFreeList(one);
  return bytes;
}

// Node strings of every kind a host may hand over: counted with one or more
// other holders, constants, empty, and of lengths around and past the cap.
struct HostStrings {
  std::vector<HostString> Held;  // the host's own references
  std::vector<std::vector<uint8_t>> Constants = std::vector<std::vector<uint8_t>>(2);
  std::vector<HostString> Nodes;
  std::vector<int32_t> CountsBefore;
  std::vector<int32_t> NodeReferences;

  explicit HostStrings(const std::vector<size_t>& lengths) {
    unsigned seed = 0;
    for (size_t length : lengths) {
      HostString s = HostMakeString(Pattern(length, ++seed));
      Held.push_back(s);
      Nodes.push_back(s);
    }
    Nodes.push_back(nullptr);
    Nodes.push_back(HostMakeConstant(Constants[0], "constant"));
    Nodes.push_back(Held[0]);  // one string in two nodes
    Nodes.push_back(HostMakeConstant(Constants[1], Pattern(300, 9)));
    for (HostString s : Nodes)
      if (RefCount(s) > 0) ++reinterpret_cast<int32_t*>(s)[-2];  // each node holds a reference
    for (HostString s : Held) {
      CountsBefore.push_back(RefCount(s));
      NodeReferences.push_back(static_cast<int32_t>(std::count(Nodes.begin(), Nodes.end(), s)));
    }
  }

  std::string Joined() const {
    std::string joined;
    for (HostString s : Nodes) joined += Bytes(s);
    return joined;
  }

  // Once the nodes are gone, only the host's own references are left.
  void ExpectCounts(bool nodesGone) const {
    for (size_t i = 0; i < Held.size(); ++i)
      EXPECT_EQ(RefCount(Held[i]), nodesGone ? CountsBefore[i] - NodeReferences[i] : CountsBefore[i]) << "string " << i;
    EXPECT_EQ(RefCount(Constants[0].data() + 8), -1);
    EXPECT_EQ(RefCount(Constants[1].data() + 8), -1);
  }

  void ReleaseHeld() {
    for (HostString& s : Held) HostRelease(s);
  }
};

const std::vector<std::vector<size_t>> LengthSets = {
    {1}, {2, 3}, {254, 255, 256}, {509}, {510}, {511}, {600, 1000}, {300, 300}, {1, 2, 3, 4, 5, 6, 7, 8},
};

using HostListTest = EachPlugin;

TEST_P(HostListTest, GetDataReadsOnlyAndLeavesEveryCountAsItWas) {
  for (const auto& lengths : LengthSets) {
    SCOPED_TRACE(::testing::PrintToString(lengths));
    HostStrings strings(lengths);
    TTextStringList* list = HostMakeList(strings.Nodes);
    int32_t live = StandinState()->LiveBlocks;

    HostString result = nullptr;
    StandinReset();
    host.GetData(&result, list);
    EXPECT_EQ(StandinState()->GetMemCalls, 1) << "the result is allocated once";
    EXPECT_EQ(ToHex(Bytes(result)), ToHex(Expected(*this, GetParam(), strings.Joined())));
    EXPECT_GT(RefCount(result), 0) << "never a constant";
    EXPECT_EQ(ListStrings(list).size(), strings.Nodes.size());
    strings.ExpectCounts(false);
    HostRelease(result);
    EXPECT_EQ(StandinState()->LiveBlocks, live);

    host.DisposeStrings(list);
    strings.ExpectCounts(true);
    strings.ReleaseHeld();
  }
}

TEST_P(HostListTest, GetDataIntoAVariableThatHoldsANodesOwnString) {
  HostString s = HostMakeString(Pattern(4, 1), 3);  // the host's, the node's and the variable's
  HostString variable = s;
  TTextStringList* list = HostMakeList({s});
  host.GetData(&variable, list);
  EXPECT_EQ(ToHex(Bytes(variable)), ToHex(Expected(*this, GetParam(), Pattern(4, 1))));
  // The old reference goes only after the result is built from it; a result
  // that shares the node's string holds a reference of its own.
  EXPECT_EQ(RefCount(s), variable == s ? 3 : 2);
  HostRelease(variable);
  HostFreeList(list);
  EXPECT_EQ(RefCount(s), 1);
  HostRelease(s);
}

TEST_P(HostListTest, GetDataReleasesWhatTheVariableHeld) {
  std::vector<uint8_t> storage;
  HostString shared = HostMakeString("shared", 2);
  struct {
    HostString Old;
    int32_t CountAfter;
  } cases[] = {{HostMakeString("only"), 0}, {shared, 1}, {HostMakeConstant(storage, "const"), -1}};
  TTextStringList* list = HostMakeList({HostMakeString("AB")});
  for (auto& c : cases) {
    int32_t live = StandinState()->LiveBlocks;
    HostString variable = c.Old;
    host.GetData(&variable, list);
    EXPECT_EQ(Bytes(variable), Expected(*this, GetParam(), "AB"));
    if (c.CountAfter == 0)
      EXPECT_FALSE(StandinOwns(c.Old - 8)) << "its only reference was the variable's";
    else
      EXPECT_EQ(RefCount(c.Old), c.CountAfter);
    HostRelease(variable);
    EXPECT_EQ(StandinState()->LiveBlocks, live - (c.CountAfter == 0 ? 1 : 0));
  }
  HostRelease(shared);
  HostFreeList(list);
}

INSTANTIATE_TEST_SUITE_P(Plugins, HostListTest, ::testing::ValuesIn(AllPlugins()), PluginCaseName());

}  // namespace
