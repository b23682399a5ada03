// Where insert writes each string: in place, moved behind its pointers, or
// not at all, and never over bytes that must stay.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tool/translation/Placement.h"

namespace {

// A data block of `size` bytes of '.', with a table of 1-byte pointers at 0.
struct TLayout {
  std::string Data;
  std::vector<TPointerTable> Tables;
  std::vector<TPointerOf> Pointers;
  std::vector<TStringToPlace> Strings;

  explicit TLayout(size_t size, int64_t tableCount = 0) : Data(size, '.') {
    if (tableCount) Tables.push_back({0, tableCount, 1, false, 1, 0});
  }

  // A string at `position` of `extent` bytes, reached by the table's pointers
  // `indexes`, to become `bytes` (none: unchanged).
  size_t Add(int64_t position, int64_t extent, std::vector<int64_t> indexes, const char* bytes = nullptr) {
    TStringToPlace string;
    string.Position = position;
    string.Extent = extent;
    string.Pointers.First = static_cast<uint32_t>(Pointers.size());
    for (int64_t index : indexes) {
      Data[static_cast<size_t>(index)] = static_cast<char>(position);
      Pointers.push_back({0, {index, index, static_cast<uint32_t>(position), position}});
    }
    string.Pointers.Count = static_cast<uint32_t>(indexes.size());
    string.Changed = bytes != nullptr;
    if (bytes) string.NewBytes = bytes;
    Strings.push_back(string);
    return Strings.size() - 1;
  }

  // With the names that insert gives the tables and the space in messages.
  TPlan Plan(TSpace space = {}) const {
    std::vector<std::string> names;
    for (const TPointerTable& table : Tables) names.push_back("--pointers " + PointersOption(table));
    space.Option = "--space";
    return PlanInsert(Strings, Pointers, Tables, names, space, static_cast<int64_t>(Data.size()));
  }
  std::string Apply(const TPlan& plan, std::optional<uint8_t> fill = std::nullopt) const {
    return ApplyPlan(Data, Strings, Pointers, Tables, plan, fill);
  }
};

TEST(PlacementTest, StringsWithoutPointersStayAndOnlyWhatFitsIsWritten) {
  TLayout layout(20);
  layout.Add(2, 5, {}, "abc");      // shorter: written, the rest vacated
  layout.Add(8, 3, {}, "wxyz");     // longer than its extent
  layout.Add(12, 4, {});            // unchanged
  layout.Add(14, 4, {}, "pq");      // shares bytes with the string at 12
  const TPlan plan = layout.Plan();
  EXPECT_EQ(plan.Places[0].Outcome, TOutcome::InPlace);
  EXPECT_EQ(plan.Places[1].Outcome, TOutcome::DoesNotFit);
  EXPECT_EQ(plan.Places[1].Why, "needs 4 bytes, and its place has 3");
  EXPECT_EQ(plan.Places[2].Outcome, TOutcome::Kept);
  EXPECT_EQ(plan.Places[3].Outcome, TOutcome::SharesBytes);
  ASSERT_EQ(plan.Vacated.size(), 1u);
  EXPECT_EQ(plan.Vacated[0].Begin, 5);
  EXPECT_EQ(plan.Vacated[0].End, 7);
  EXPECT_EQ(layout.Apply(plan), "..abc...............");
  EXPECT_EQ(layout.Apply(plan, '_'), "..abc__.............");
}

TEST(PlacementTest, StringsBehindPointersMoveSharedOnceAndTheirPointersFollow) {
  TLayout layout(40, 4);
  const size_t shorter = layout.Add(10, 6, {0}, "ab");
  const size_t shared = layout.Add(16, 4, {1, 2}, "LONGER");
  layout.Add(20, 4, {3});  // unchanged: stays, and its bytes with it
  TSpace space;
  space.Ranges.push_back({30, 40});
  const TPlan plan = layout.Plan(space);
  EXPECT_EQ(plan.Places[shorter].Outcome, TOutcome::InPlace);
  EXPECT_EQ(plan.Places[shared].Outcome, TOutcome::Moved);
  // The lowest free place: after "ab" in the old extents (12 .. 20).
  EXPECT_EQ(plan.Places[shared].Position, 12);
  const std::string out = layout.Apply(plan, '_');
  EXPECT_EQ(out.substr(10, 10), "abLONGER__");
  EXPECT_EQ(out[1], 12);
  EXPECT_EQ(out[2], 12);
  EXPECT_EQ(out[3], 20);
  EXPECT_EQ(out.substr(20), layout.Data.substr(20));
  EXPECT_EQ(plan.DataSize, 40);
}

TEST(PlacementTest, AStringThatFitsNowhereKeepsItsBytesAndTheOthersArePackedWithoutItsPlace) {
  TLayout layout(30, 2);
  const size_t a = layout.Add(10, 10, {0}, "AAAAAAAAAAAA");  // 12 bytes
  const size_t b = layout.Add(20, 10, {1}, "BBBBBBBBBBB");   // 11 bytes
  // Together their places hold both, but not once either keeps its own.
  const TPlan plan = layout.Plan();
  EXPECT_EQ(plan.Places[a].Outcome, TOutcome::FitsNowhere);
  EXPECT_EQ(plan.Places[b].Outcome, TOutcome::FitsNowhere);
  EXPECT_EQ(plan.Places[a].Why, "needs 12 bytes, and 0 bytes of free space are left, the largest range 0 bytes; "
                                "--space end lets the file grow");
  EXPECT_EQ(layout.Apply(plan, '_'), layout.Data);

  // Room at the end: the larger goes first to the lowest place, its own.
  TSpace grow;
  grow.Grow = true;
  const TPlan grown = layout.Plan(grow);
  EXPECT_EQ(grown.Places[a].Outcome, TOutcome::InPlace);
  EXPECT_EQ(grown.Places[b].Outcome, TOutcome::Moved);
  EXPECT_EQ(grown.Places[b].Position, 22);
  EXPECT_EQ(grown.DataSize, 33);
  const std::string out = layout.Apply(grown);
  EXPECT_EQ(out.substr(10), "AAAAAAAAAAAABBBBBBBBBBB");
  EXPECT_EQ(out[1], 22);
}

TEST(PlacementTest, APointerThatCannotHoldTheNewPositionKeepsTheStringWhereItWas) {
  TLayout layout(256, 1);
  const size_t string = layout.Add(240, 4, {0}, "longer");
  layout.Add(244, 12, {});  // stays: the string must go past 255
  TSpace grow;
  grow.Grow = true;
  const TPlan plan = layout.Plan(grow);
  EXPECT_EQ(plan.Places[string].Outcome, TOutcome::PointerTooSmall);
  EXPECT_EQ(plan.Places[string].Why,
            "pointer 0 at 0x0 of --pointers 0x0,1,1,le cannot hold its new position 0x100 (the value 0x100 does not "
            "fit in 1 byte)");
  EXPECT_EQ(layout.Apply(plan, '_'), layout.Data);
  EXPECT_EQ(plan.DataSize, 256);
}

TEST(PlacementTest, AStringInsideAnotherKeepsItsBytesWhenOnlyTheOuterOneChanges) {
  TLayout layout(40, 2);
  // The inner string is the outer one's tail, as games share "world" of "Hello world".
  const size_t outer = layout.Add(10, 10, {0}, "Hi");
  layout.Add(16, 4, {1});
  const TPlan plan = layout.Plan();
  // Its own place still holds "Hi" ahead of the tail that must stay.
  EXPECT_EQ(plan.Places[outer].Outcome, TOutcome::InPlace);
  ASSERT_EQ(plan.Vacated.size(), 1u);
  EXPECT_EQ(plan.Vacated[0].Begin, 12);
  EXPECT_EQ(plan.Vacated[0].End, 16);
  const std::string out = layout.Apply(plan, '_');
  EXPECT_EQ(out.substr(10, 10), "Hi____....");
}

}  // namespace
