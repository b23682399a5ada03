// The places that hold a pointer to given positions, at any byte.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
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

}  // namespace
