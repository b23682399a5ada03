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

  // With the name that insert gives the space in messages.
  TPlan Plan(TSpace space = {}) const {
    space.Option = "--space";
    return PlanInsert(Strings, Pointers, Tables, space, static_cast<int64_t>(Data.size()));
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

TEST(PlacementTest, AStringGoesOnlyWhereItsPointerCanLead) {
  TLayout layout(256, 1);
  const size_t string = layout.Add(240, 4, {0}, "longer");
  layout.Add(244, 12, {});  // stays: the string must go past 255
  TSpace grow;
  grow.Grow = true;
  const TPlan plan = layout.Plan(grow);
  EXPECT_EQ(plan.Places[string].Outcome, TOutcome::FitsNowhere);
  EXPECT_EQ(plan.Places[string].Why, "needs 6 bytes; it reaches 0x0..0x100; 0 free bytes there, the largest range 0 bytes");
  EXPECT_EQ(layout.Apply(plan, '_'), layout.Data);
  EXPECT_EQ(plan.DataSize, 256);
}

// A table of 2-byte big-endian pointers with base 0x1800 leads to a string at
// 0x2050 that grows; a string reached from elsewhere shrinks and frees room at
// 0x1172, below anything the table can lead to.
TEST(PlacementTest, ARoomBelowTheBaseIsNotOfferedToAStringThatCannotReachIt) {
  std::string data(0x2100, '.');
  const std::vector<TPointerTable> tables = {{0x200, 17, 2, true, 6, 0x1800}, {0x100, 1, 4, false, 4, 0}};
  std::vector<TPointerOf> pointers = {{0, {10, 0x23c, 0x850, 0x2050}}, {1, {0, 0x100, 0x1160, 0x1160}}};
  StoreValue(&data[0x23c], 2, true, 0x850);
  StoreValue(&data[0x100], 4, false, 0x1160);
  const std::string longer(0x20, 'L'), shorter(0x12, 's');
  std::vector<TStringToPlace> strings(2);
  strings[0] = {0x1160, 0x40, {1, 1}, true, shorter};
  strings[1] = {0x2050, 0x10, {0, 1}, true, longer};

  struct {
    const char* What;
    std::vector<TRange> Space;
    bool Grow;
    TOutcome Outcome;
    int64_t Position;
    const char* Why;
  } cases[] = {
      {"the end of the file", {}, true, TOutcome::Moved, 0x2100, ""},
      {"a range given inside the reach", {{0x1900, 0x1920}}, false, TOutcome::Moved, 0x1900, ""},
      {"no room within reach", {{0x1900, 0x1908}, {0x1a00, 0x1a04}}, false, TOutcome::FitsNowhere, 0,
       "needs 32 bytes; it reaches 0x1800..0x11800; 12 free bytes there, the largest range 8 bytes; --space end "
       "lets the file grow"},
  };
  for (const auto& c : cases) {
    TSpace space{c.Space, c.Grow, "--space"};
    const TPlan plan = PlanInsert(strings, pointers, tables, space, static_cast<int64_t>(data.size()));
    EXPECT_EQ(plan.Places[0].Outcome, TOutcome::InPlace) << c.What;
    const TPlace& place = plan.Places[1];
    EXPECT_EQ(place.Outcome, c.Outcome) << c.What;
    EXPECT_EQ(place.Why, c.Why) << c.What;
    const std::string out = ApplyPlan(data, strings, pointers, tables, plan, std::nullopt);
    if (!Written(place.Outcome)) {
      EXPECT_EQ(out.substr(0x2050, 0x10), data.substr(0x2050, 0x10)) << c.What;
      continue;
    }
    EXPECT_EQ(place.Position, c.Position) << c.What;
    EXPECT_EQ(out.substr(static_cast<size_t>(place.Position), longer.size()), longer) << c.What;
    EXPECT_EQ(LoadValue(&out[0x23c], 2, true) + 0x1800, place.Position) << c.What;
  }
}

// Tables whose bank is fixed: a string moves only inside its bank, however
// much room there is elsewhere, and one that fits nowhere there says so. A bank
// byte in the entry lets the string change banks, and is rewritten.
TEST(PlacementTest, AStringBehindABankedPointerMovesOnlyWithinItsReach) {
  std::string data(0x3000, '.');
  std::vector<TPointerTable> tables(2);
  tables[0].Start = 0x1000;  // in bank 1 (0x1000..0x1fff) of 4 KiB banks at 0x8000
  tables[0].Count = 1;
  tables[0].Size = tables[0].Step = 2;
  tables[0].Map = {TMapKind::TableBank, 0x1000, 0x8000, 0, 0};
  tables[1] = tables[0];     // the same banks, its bank in the byte after the pointer
  tables[1].Start = 0x1010;
  tables[1].Map.Kind = TMapKind::BankByte;
  tables[1].Map.BankAt = 2;
  // 0x1100 − 0x1000 + 0x8000 = 0x8100 le; the second: bank 1, 0x1200 − 0x1000 + 0x8000 = 0x8200
  data.replace(0x1000, 2, Hex("00 81"));
  data.replace(0x1010, 3, Hex("00 82 01"));
  const std::vector<TPointerOf> pointers = {{0, {0, 0x1000, 0x8100, 0x1100}}, {1, {0, 0x1010, 0x018200, 0x1200}}};
  const std::string longer(0x20, 'L');
  std::vector<TStringToPlace> strings(2);
  strings[0] = {0x1100, 0x8, {0, 1}, true, longer};
  strings[1] = {0x1200, 0x8, {1, 1}, true, longer};

  // Room in bank 0 comes first, then room in bank 1 that one string takes.
  TSpace space{{{0x800, 0x900}, {0x1f00, 0x1f20}}, false, "--space"};
  const TPlan plan = PlanInsert(strings, pointers, tables, space, static_cast<int64_t>(data.size()));
  ASSERT_EQ(plan.Places[0].Outcome, TOutcome::Moved) << plan.Places[0].Why;
  EXPECT_EQ(plan.Places[0].Position, 0x1F00);
  ASSERT_EQ(plan.Places[1].Outcome, TOutcome::Moved) << plan.Places[1].Why;
  EXPECT_EQ(plan.Places[1].Position, 0x800);
  const std::string out = ApplyPlan(data, strings, pointers, tables, plan, std::nullopt);
  // 0x1f00 − 0x1000 + 0x8000 = 0x8f00; 0x800 is bank 0, offset 0x800 + 0x8000 = 0x8800
  EXPECT_EQ(out.substr(0x1000, 2), Hex("00 8f"));
  EXPECT_EQ(out.substr(0x1010, 3), Hex("00 88 00"));

  // Bank 1 full: the fixed bank's string stays, and its reach is named.
  space.Ranges = {{0x800, 0x900}};
  const TPlan full = PlanInsert(strings, pointers, tables, space, static_cast<int64_t>(data.size()));
  EXPECT_EQ(full.Places[0].Outcome, TOutcome::FitsNowhere);
  EXPECT_EQ(full.Places[0].Why, "needs 32 bytes; it reaches 0x1000..0x2000; 8 free bytes there, the largest range 8 bytes");
  EXPECT_EQ(full.Places[1].Outcome, TOutcome::Moved);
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
