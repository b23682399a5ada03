// The list operations and string rules, run in this program over the stand-in.
#include "needs/Join.h"
#include "needs/Needs.h"
#include "runtime/RuntimeError.h"
#include "PluginFixture.h"

void BindInHostAllocator();

namespace {

// Runs the list and string functions directly, without loading a plug-in. The live count is taken
// after binding, so each test must free whatever it allocates itself.
class NeedsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindInHostAllocator();
    live = StandinState()->LiveBlocks;
  }
  void TearDown() override {
    EXPECT_EQ(StandinState()->LiveBlocks, live);
    EXPECT_EQ(StandinState()->UnknownFrees, 0);
  }
  int32_t live = 0;
};

TEST_F(NeedsTest, AddAppendsAtTheTailAndClearEmptiesForReuse) {
  TTextStringList* list = Init();
  EXPECT_EQ(list->First, nullptr);
  EXPECT_EQ(list->Last, nullptr);
  EXPECT_EQ(list->Count, 0);
  TTextString* nodes[4];
  // The second round fills the list that Clear has just emptied, which shows that no stale First,
  // Last or Count survives.
  for (int round = 0; round < 2; ++round) {
    for (int n = 0; n < 4; ++n) {
      nodes[n] = Add(list);
      EXPECT_EQ(nodes[n]->Str, nullptr);
      EXPECT_EQ(nodes[n]->Next, nullptr);
      EXPECT_EQ(list->First, nodes[0]);
      EXPECT_EQ(list->Last, nodes[n]);
      EXPECT_EQ(list->Count, n + 1);
      if (n) EXPECT_EQ(nodes[n - 1]->Next, nodes[n]);
      // The lengths run 1, 2, 3, 1 and are never 0, so each node owns a block for its string and
      // Clear has eight to free.
      nodes[n]->Str = HostStringCopy(reinterpret_cast<const uint8_t*>("abc"), 1 + n % 3);
    }
    StandinReset();
    EXPECT_EQ(Clear(list), list);
    EXPECT_EQ(StandinState()->FreeMemCalls, 8) << "four nodes, four strings";
    EXPECT_EQ(list->First, nullptr);
    EXPECT_EQ(list->Last, nullptr);
    EXPECT_EQ(list->Count, 0);
  }
  StandinReset();
  Clear(list);
  EXPECT_EQ(StandinState()->FreeMemCalls, 0) << "an empty list frees nothing";
  DisposeList(list);
}

TEST_F(NeedsTest, SharingCountsAndCopiesConstants) {
  // The zero byte in the middle shows that the length is stored, not searched for. The closing
  // zero at s[3] lies outside that length.
  HostString s = HostStringCopy(reinterpret_cast<const uint8_t*>("x\0y"), 3);
  EXPECT_EQ(HostStringLength(s), 3u);
  EXPECT_EQ(s[3], 0);
  HostString t = HostStringShare(s);
  EXPECT_EQ(t, s);
  EXPECT_EQ(RefCount(s), 2);
  HostStringRelease(t);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(RefCount(s), 1);

  std::vector<uint8_t> storage;
  HostString constant = HostMakeConstant(storage, "const");
  HostString copy = HostStringShare(constant);
  EXPECT_NE(copy, constant) << "a constant is never referred to, only copied";
  EXPECT_EQ(RefCount(copy), 1);
  EXPECT_EQ(Bytes(copy), "const");
  // Releasing sets the variable to null even for a constant, so the count is read through
  // `storage`, where the string starts after an 8-byte header.
  HostStringRelease(constant);
  EXPECT_EQ(RefCount(storage.data() + 8), -1);

  HostString variable = HostStringShare(s);
  // The count of `s` goes from 2 to 3 while the argument is made, then back to 2 when the old
  // reference is dropped. Dropping it first would be fatal for a string with no other holder.
  HostStringStore(variable, HostStringShare(s));  // the old reference goes only after the new is in
  EXPECT_EQ(RefCount(s), 2);
  HostStringRelease(variable);
  HostStringRelease(s);
  HostStringRelease(copy);
}

TEST_F(NeedsTest, JoinCapsWithoutWrappingOnSharedStrings) {
  HostString big = HostStringNew(1 << 20);
  TTextStringList* list = Init();
  // All nodes share one block of 1 MiB, so little memory is needed, yet the summed length passes
  // 2^32 at node 4096. The result must still be 2 + 510 = 512 bytes.
  for (int i = 0; i < 5000; ++i) Add(list)->Str = HostStringShare(big);
  HostString capped = JoinList(list, 2, 510);
  EXPECT_EQ(HostStringLength(capped), 512u);
  HostStringRelease(capped);
  DisposeList(list);
  HostStringRelease(big);
}

// A count of 0 was never a live string's: a release leaves it and its block alone.
TEST_F(NeedsTest, ReleaseLeavesACountOfZeroAlone) {
  // A second pointer to the block is kept because the release sets `s` to null.
  HostString block = HostMakeString("never counted", 0);
  HostString s = block;
  StandinReset();
  HostStringRelease(s);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(RefCount(block), 0);
  EXPECT_EQ(StandinState()->FreeMemCalls, 0);
  reinterpret_cast<int32_t*>(block)[-2] = 1;  // so that the host frees it
  HostRelease(block);
}

TEST(RuntimeErrorText, FillsTheTemplate) {
  char text[RuntimeErrorTextSize];
  // The number is padded with spaces to three places and the address is written as eight
  // upper-case hex digits. The second call reuses the buffer, so it must overwrite all that the
  // first one filled in.
  FormatRuntimeError(text, 203, 0x0040ABCD);
  EXPECT_STREQ(text, "Runtime error 203 at 0040ABCD");
  FormatRuntimeError(text, 5, 0xFFFFFFFF);
  EXPECT_STREQ(text, "Runtime error   5 at FFFFFFFF");
}

}  // namespace
