// Lists freed through the exported DisposeStrings, whoever made them.
#include "tests/support/Bytes.h"
#include "PluginFixture.h"

namespace {

using ListTest = OnePlugin<"CountedWide">;

TEST_F(ListTest, ListMadeByGetStringsIsFreedWhole) {
  // The count 2 stands for two 2-byte units, so the string read is the 4 bytes 41 00 42 00.
  GuardedData data(Hex("02 41 00 42 00"));
  host.SetVariables(data.Data(), data.Size());
  // Taken after SetVariables, so that the difference below covers GetStrings alone: 12 + 8 + 13 =
  // 33 bytes in three blocks.
  int32_t bytesAtStart = StandinState()->LiveBytes;
  TTextStringList* list = host.GetStrings(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(StandinState()->LiveBlocks, liveAtStart + 3);
  // The sizes asked for: a wrong calling convention would ask for others.
  EXPECT_EQ(StandinState()->LiveBytes - bytesAtStart, 12 + 8 + (8 + 4 + 1)) << "list, node, string of 4 bytes";
  host.DisposeStrings(list);
  EXPECT_EQ(StandinState()->FreeMemCalls, 3);
}

// A list as the host may hand it over, and the blocks DisposeStrings frees of it.
struct TFreedList {
  const char* Name;
  // A function rather than a finished list, because gtest evaluates the parameters before any
  // fixture has loaded its plug-in. The blocks are thus made inside the test, after Open has noted
  // the live count.
  TTextStringList* (*Make)();
  // One for the list, one for each node and one for each string whose last reference goes: three
  // nodes with a string each give 1 + 3 + 3 = 7.
  int32_t Frees;
};

void PrintTo(const TFreedList& c, std::ostream* out) { *out << c.Name; }

// A fixture of its own, since the parameter here is a list while the plug-in stays the same.
class ListFreeTest : public ::testing::TestWithParam<TFreedList>, public PluginTest {
 protected:
  void SetUp() override { Open(PluginCaseNamed("CountedWide")); }
  void TearDown() override { Close(); }
};

TEST_P(ListFreeTest, FreesTheListItsNodesAndTheirStrings) {
  host.DisposeStrings(GetParam().Make());
  EXPECT_EQ(StandinState()->FreeMemCalls, GetParam().Frees);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListFreeTest,
    ::testing::Values(
        TFreedList{"NullListIsNothingToFree", [] { return static_cast<TTextStringList*>(nullptr); }, 0},
        TFreedList{"ListWithoutNodesFreesOnlyItsBlock", [] { return HostMakeList({}); }, 1},
        TFreedList{"OneNodeWithEmptyStringFreesExactlyTwoBlocks", [] { return HostMakeList({nullptr}); }, 2},
        TFreedList{"ThreeNodesFreeNodesStringsAndList",
                   [] { return HostMakeList({HostMakeString("a"), HostMakeString("bc"), HostMakeString("def")}); }, 7}),
    [](const auto& info) { return std::string(info.param.Name); });

// HostMakeList adds no references, so the counts given here already include the nodes'. `once`
// goes from 2 to 1 and `twice`, met in two nodes, from 3 to 1. The host's own references remain
// and are released at the end.
TEST_F(ListTest, StringWithOtherHoldersOnlyLosesTheNodesReferences) {
  HostString once = HostMakeString("held by the host too", 2);
  HostString twice = HostMakeString("in two nodes and the host", 3);
  std::vector<uint8_t> storage;
  HostString constant = HostMakeConstant(storage, "constant");
  host.DisposeStrings(HostMakeList({once, twice, constant, twice}));
  EXPECT_EQ(StandinState()->FreeMemCalls, 5) << "four nodes and the list";
  EXPECT_EQ(RefCount(once), 1);
  EXPECT_EQ(RefCount(twice), 1);
  EXPECT_EQ(RefCount(constant), -1);
  EXPECT_EQ(Bytes(twice), "in two nodes and the host");
  HostRelease(once);
  HostRelease(twice);
}

}  // namespace
