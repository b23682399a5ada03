// The part of every export that all plug-ins share.
#include <climits>

#include "tests/support/Bytes.h"
#include "PluginFixture.h"

namespace {

using FrameTest = EachPlugin;

TEST_P(FrameTest, NoStringBeforeTheFirstView) {
  for (int32_t position : {0, 1, -1, INT_MAX, INT_MIN}) EXPECT_EQ(host.GetStrings(position), nullptr) << position;
  EXPECT_EQ(StandinState()->GetMemCalls, 0);
}

// With 10 bytes, 9 is the last position that gives a list and 10 the first that does not.
// DisposeStrings is also called with the null results, so it has to accept them.
TEST_P(FrameTest, OnlyPositionsInsideTheDataGiveAList) {
  GuardedData data(std::string(10, 'A'));
  host.SetVariables(data.Data(), data.Size());
  struct {
    int32_t position;
    bool list;
  } cases[] = {{0, true}, {9, true}, {10, false}, {-1, false}, {INT_MAX, false}, {INT_MIN, false}, {11, false}};
  for (auto c : cases) {
    TTextStringList* list = host.GetStrings(c.position);
    EXPECT_EQ(list != nullptr, c.list) << c.position;
    if (list) EXPECT_EQ(list->Count, 1);
    host.DisposeStrings(list);
  }
}

// A size of -1 taken as unsigned would let almost any position through, so negative sizes are
// tried with positions on both sides of zero.
TEST_P(FrameTest, SizeOfZeroOrLessGivesNoList) {
  GuardedData data(std::string(10, 'A'));
  for (int32_t size : {0, -1, -10, INT_MIN}) {
    host.SetVariables(data.Data(), size);
    for (int32_t position : {0, 1, 9, -1, INT_MAX, INT_MIN})
      EXPECT_EQ(host.GetStrings(position), nullptr) << size << " " << position;
  }
  EXPECT_EQ(StandinState()->GetMemCalls, 0);
}

// The last three arguments of SetVariables and the second of GetStrings vary, while the string
// read must stay the one from the plain Read.
TEST_P(FrameTest, IgnoredArgumentsChangeNothing) {
  GuardedData data(Sample);
  std::string expected;
  ASSERT_TRUE(Read(data, 0, &expected));
  for (uint32_t ignored : {1u, 0xFFFFFFFFu, 0x80000000u, 0x12345678u}) {
    host.SetVariables(data.Data(), data.Size(), ignored, ~ignored, ignored ^ 0x55);
    TTextStringList* list = host.GetStrings(0, ignored);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Bytes(list->First->Str), expected);
    host.DisposeStrings(list);
  }
}

// Position 2 is inside the sample but outside the one-byte view, so a null result shows that the
// old size is gone. Reading the sample again shows that a short view leaves nothing behind.
TEST_P(FrameTest, EachViewReplacesTheLast) {
  GuardedData sample(Sample), shorter(Sample.substr(0, 1));
  std::string bytes;
  ASSERT_TRUE(Read(sample, 2, &bytes));
  host.SetVariables(shorter.Data(), shorter.Size());
  EXPECT_EQ(host.GetStrings(2), nullptr);
  EXPECT_TRUE(Read(sample, 2, &bytes));
}

TEST_P(FrameTest, DescriptionGivesAFreshStringAndReleasesTheOldOne) {
  HostString first = nullptr;
  host.Description(&first);
  EXPECT_EQ(Bytes(first), GetParam().Text);
  EXPECT_EQ(RefCount(first), 1);
  // The reference count sits 8 bytes before the text, and the allocator's block is expected to
  // start there.
  EXPECT_TRUE(StandinOwns(first - 8)) << "the text must live in the shared allocator";

  HostString second = first;
  // With the count at 2, the call below only lowers it to 1. The old string stays alive, so
  // comparing its address and reading its count remain valid.
  reinterpret_cast<int32_t*>(first)[-2] = 2;  // the host keeps a second reference
  host.Description(&second);
  EXPECT_NE(second, first);
  EXPECT_EQ(Bytes(second), GetParam().Text);
  EXPECT_EQ(RefCount(first), 1) << "the variable's old reference given up";

  // Now the count is 1, so the call frees one block and allocates one, leaving the total
  // unchanged. After it, first points to freed memory and must not be used; only holds the new
  // string.
  int32_t live = StandinState()->LiveBlocks;
  HostString only = first;
  host.Description(&only);
  EXPECT_EQ(StandinState()->LiveBlocks, live) << "an only reference frees the old string";
  HostRelease(second);
  HostRelease(only);
}

// A count of -1 marks a constant. It must still be -1 afterwards, neither lowered nor freed, as
// its bytes belong to the vector.
TEST_P(FrameTest, DescriptionLeavesAConstantInTheVariableAlone) {
  std::vector<uint8_t> storage;
  HostString variable = HostMakeConstant(storage, "old");
  host.Description(&variable);
  EXPECT_EQ(Bytes(variable), GetParam().Text);
  EXPECT_EQ(RefCount(variable), 1);
  EXPECT_EQ(RefCount(storage.data() + 8), -1);
  HostRelease(variable);
}

// No list is written as a list without nodes; each format's own tests give those bytes.
TEST_P(FrameTest, GetDataOfNoListWorksBeforeAnyView) {
  // No SetVariables comes before this, so encoding must not depend on a view.
  HostString variable = HostMakeString("old");
  host.GetData(&variable, nullptr);
  TTextStringList* noNodes = HostMakeList({});
  EXPECT_EQ(ToHex(Bytes(variable)), ToHex(Encode(noNodes)));
  HostFreeList(noNodes);
  HostRelease(variable);
}

// With no variable to fill, the list still belongs to the host, which frees it afterwards.
TEST_P(FrameTest, NullVariableAddressIsHarmless) {
  host.Description(nullptr);
  TTextStringList* list = HostMakeList({HostMakeString("AB")});
  host.GetData(nullptr, list);
  HostFreeList(list);
}

INSTANTIATE_TEST_SUITE_P(Plugins, FrameTest, ::testing::ValuesIn(AllPlugins()), PluginCaseName());

}  // namespace
