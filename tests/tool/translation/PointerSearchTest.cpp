// The places that hold a pointer to given positions, at any byte.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tool/translation/Blocks.h"
#include "tool/translation/PointerSearch.h"

namespace {

std::vector<int64_t> Places(const std::string& data, const std::vector<int64_t>& positions, int size, bool big,
                            int64_t base) {
  TPointerTable table;
  table.Size = size;
  table.BigEndian = big;
  table.Base = base;
  std::vector<int64_t> places;
  for (const TPointerPlace& place : FindPointersTo(data, positions, table)) {
    EXPECT_EQ(place.Target, static_cast<int64_t>(place.Value) + base);
    places.push_back(place.Place);
  }
  return places;
}

TEST(PointerSearchTest, EachSizeOrderAndBase) {
  // 0x0130 little endian at 1 and 7, big endian at 4; the byte 30 at 1, 5 and 7.
  const std::string data = Hex("AA 30 01 BB 01 30 CC 30 01 00 00");
  using Found = std::vector<int64_t>;
  EXPECT_EQ(Places(data, {0x140}, 2, false, 0x10), (Found{1, 7}));
  EXPECT_EQ(Places(data, {0x140}, 2, true, 0x10), (Found{4}));
  EXPECT_EQ(Places(data, {0x130, 0xBB01}, 2, true, 0), (Found{3, 4}));
  EXPECT_EQ(Places(data, {0x20}, 1, false, -0x10), (Found{1, 5, 7}));
  EXPECT_EQ(Places(data, {0x00000130}, 4, false, 0), (Found{7}));
  EXPECT_EQ(Places(data, {0x01BB0130 - 0x100}, 3, false, -0x100), Found{}) << "three bytes read 30 01 BB";
  EXPECT_EQ(Places(data, {0xBB0130 - 0x100}, 3, false, -0x100), (Found{1}));
  // A position that no value of the size reaches with the base.
  EXPECT_EQ(Places(data, {0x10000 + 0x10}, 2, false, 0x10), Found{});
  EXPECT_EQ(Places(data, {0x05}, 2, false, 0x10), Found{});
}

// Each place read as a pointer of its own through the map; the form's START is
// not searched from.
TEST(PointerSearchTest, ThroughEachMap) {
  using Found = std::vector<int64_t>;
  std::string banks(0x220, '\0');
  banks.replace(0x08, 2, Hex("40 80"));   // in the 16-byte header: in no bank
  banks.replace(0x20, 2, Hex("40 80"));   // bank (0x20 − 0x10) / 0x100 = 0: 0x10 + 0x40 = 0x50
  banks.replace(0x120, 2, Hex("40 80"));  // bank 1: 0x10 + 0x100 + 0x40 = 0x150
  banks.replace(0x1f0, 3, Hex("02 40 80"));  // bank byte 2 before 0x8040: 0x10 + 0x200 + 0x40 = 0x250
  struct {
    const char* Form;
    std::string Data;
    std::vector<int64_t> Positions;
    Found Places;
  } cases[] = {
      // 0x1f1 is in bank 1 (0x110..0x20f) too, so its 40 80 leads to 0x150 as well
      {"0x10,1,2,le,2,map=table-bank:0x100:0x8000:0x10", banks, {0x150}, {0x120, 0x1f1}},
      {"0x10,1,2,le,2,map=table-bank:0x100:0x8000:0x10", banks, {0x50}, {0x20}},
      {"0x10,1,2,le,2,map=bank-byte:-1:0x100:0x8000:0x10", banks, {0x250}, {0x1f1}},
      // 34 92 85 at 1 and 34 92 05 at 5: bank 5 either way, (5 × 0x8000) + 0x1234 = 0x29234
      {"0,1,3,le,3,map=bank32k", Hex("AA 34 92 85 00 34 92 05 BB"), {0x29234}, {1, 5}},
      {"0,1,3,le,3,map=bank32k:0x200", Hex("AA 34 92 85 00 34 92 05 BB"), {0x29434}, {1, 5}},
      // c1 23 45 big endian: 0xc12345 & 0x3fffff = 0x12345
      {"0,1,3,be,3,map=flat4m", Hex("00 C1 23 45 00"), {0x12345}, {1}},
      // 10 00 at 5: 5 + 0x10 = 0x15; from its end, 7 + 0x10 = 0x17
      {"0,1,2,le,2,base=here", Hex("00 00 00 00 00 10 00 00"), {0x15}, {5}},
      {"0,1,2,le,2,base=after", Hex("00 00 00 00 00 10 00 00"), {0x17}, {5}},
  };
  for (const auto& c : cases) {
    const TPointerTable table = ParsePointers(c.Form, "--pointers").Table;
    Found places;
    for (const TPointerPlace& place : FindPointersTo(c.Data, c.Positions, table)) places.push_back(place.Place);
    EXPECT_EQ(places, c.Places) << c.Form;
  }
}

}  // namespace
