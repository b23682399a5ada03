// Lists freed through the exported DisposeStrings, whoever made them.
#include "tests/support/Bytes.h"
#include "PluginFixture.h"

namespace {

using ListTest = OnePlugin<"CountedWide">;

TEST_F(ListTest, NullListIsNothingToFree) {
  host.DisposeStrings(nullptr);
  EXPECT_EQ(StandinState()->FreeMemCalls, 0);
}

TEST_F(ListTest, ListMadeByGetStringsIsFreedWhole) {
  GuardedData data(Hex("02 41 00 42 00"));
  host.SetVariables(data.Data(), data.Size());
  int32_t bytesAtStart = StandinState()->LiveBytes;
  TTextStringList* list = host.GetStrings(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(StandinState()->LiveBlocks, liveAtStart + 3);
  // The sizes asked for: a wrong calling convention would ask for others.
  EXPECT_EQ(StandinState()->LiveBytes - bytesAtStart, 12 + 8 + (8 + 4 + 1)) << "list, node, string of 4 bytes";
  host.DisposeStrings(list);
  EXPECT_EQ(StandinState()->FreeMemCalls, 3);
}

TEST_F(ListTest, OneNodeWithEmptyStringFreesExactlyTwoBlocks) {
  host.DisposeStrings(HostMakeList({nullptr}));
  EXPECT_EQ(StandinState()->FreeMemCalls, 2);
}

TEST_F(ListTest, ListWithoutNodesFreesOnlyItsBlock) {
  host.DisposeStrings(HostMakeList({}));
  EXPECT_EQ(StandinState()->FreeMemCalls, 1);
}

TEST_F(ListTest, HostMadeListOfThreeNodesFreesNodesStringsAndList) {
  host.DisposeStrings(HostMakeList({HostMakeString("a"), HostMakeString("bc"), HostMakeString("def")}));
  EXPECT_EQ(StandinState()->FreeMemCalls, 7);
}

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
