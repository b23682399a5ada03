// How a pointer's value gives a position and a position a value, map by map.
// Every number is worked out by hand in the row's comment.
#include <gtest/gtest.h>

#include "tests/support/ToolErrorOf.h"
#include "tool/translation/AddressMap.h"
#include "tool/translation/Blocks.h"

namespace {

struct TMapCase {
  const char* Form;     // --pointers form of a table of one pointer
  int64_t Place;        // where the pointer is (the table's start)
  uint32_t Value;       // as the data holds it, a bank byte above the pointer's bytes
  int64_t Position;     // what it leads to; -1: outside the window
};

TEST(AddressMapTest, EachMapTurnsAValueIntoAPositionAndBackAgain) {
  const TMapCase cases[] = {
      // 0x1234 + 0x100
      {"0x10,1,2,le,2,0x100", 0x10, 0x1234, 0x1334},
      // 0x40 (the pointer's place) + 0x22
      {"0x40,1,2,le,2,base=here", 0x40, 0x22, 0x62},
      // 0x40 + 2 (the pointer's bytes) + 0x22
      {"0x40,1,2,le,2,base=after", 0x40, 0x22, 0x64},
      // 0x40 (the table's start) + 0x22
      {"0x40,1,2,le,2,base=table", 0x40, 0x22, 0x62},
      // 16 KiB banks at 0x4000; the table at 0x9000 is in bank 0x9000 / 0x4000 = 2:
      // 2 × 0x4000 + (0x4567 − 0x4000) = 0x8567
      {"0x9000,1,2,le,2,map=table-bank:0x4000:0x4000", 0x9000, 0x4567, 0x8567},
      // 0x3fff is below the window 0x4000..0x7fff
      {"0x9000,1,2,le,2,map=table-bank:0x4000:0x4000", 0x9000, 0x3FFF, -1},
      // 0x8000 is above it
      {"0x9000,1,2,le,2,map=table-bank:0x4000:0x4000", 0x9000, 0x8000, -1},
      // 8 KiB banks at 0x8000 behind a 16-byte header; the table at 0x6010 is in
      // bank (0x6010 − 0x10) / 0x2000 = 3: 0x10 + 3 × 0x2000 + (0x9abc − 0x8000) = 0x7acc
      {"0x6010,1,2,le,2,map=table-bank:0x2000:0x8000:0x10", 0x6010, 0x9ABC, 0x7ACC},
      // The header counts before the banks: the table at 0x200f is in bank
      // (0x200f − 0x10) / 0x2000 = 0, so 0x8005 leads to 0x10 + (0x8005 − 0x8000) = 0x15
      {"0x200f,1,2,le,2,map=table-bank:0x2000:0x8000:0x10", 0x200F, 0x8005, 0x15},
      // The second pointer of a table at 0x3ffe lies at 0x4000, in bank 1, but reads
      // through the table's bank 0: 0x4567 − 0x4000 = 0x567
      {"0x3ffe,2,2,le,2,map=table-bank:0x4000:0x4000", 0x4000, 0x4567, 0x567},
      // The bank byte 5, above 0x8123: 0x10 + 5 × 0x4000 + (0x8123 − 0x8000) = 0x14133
      {"0x20,1,2,le,3,map=bank-byte:2:0x4000:0x8000:0x10", 0x20, 0x058123, 0x14133},
      // 24 bits in 32 KiB banks: bank 0x85 & 0x7f = 5, 5 × 0x8000 + (0x9234 − 0x8000) = 0x29234
      {"0x0,1,3,le,3,map=bank32k", 0, 0x859234, 0x29234},
      // the same behind a 512-byte header: 0x29234 + 0x200 = 0x29434
      {"0x0,1,3,le,3,map=bank32k:0x200", 0, 0x859234, 0x29434},
      // the offset 0x7fff is below the window 0x8000
      {"0x0,1,3,le,3,map=bank32k", 0, 0x857FFF, -1},
      // the offset 0x8000 is the window's first byte: 5 × 0x8000 = 0x28000
      {"0x0,1,3,le,3,map=bank32k", 0, 0x858000, 0x28000},
      // flat 4 MiB: 0xc12345 & 0x3fffff = 0x012345
      {"0x0,1,3,le,3,map=flat4m", 0, 0xC12345, 0x12345},
      // behind 512 bytes: 0x12345 + 0x200 = 0x12545
      {"0x0,1,3,be,3,map=flat4m:0x200", 0, 0xC12345, 0x12545},
  };
  for (const TMapCase& c : cases) {
    const TPointerTable table = ParsePointers(c.Form, "--pointers").Table;
    const TPointerSpot spot{c.Place, table.Start, table.Size, table.Base};
    int64_t position = 0;
    const bool inWindow = MapToPosition(table.Map, spot, c.Value, &position);
    EXPECT_EQ(inWindow, c.Position >= 0) << c.Form << " " << std::hex << c.Value;
    if (!inWindow) continue;
    EXPECT_EQ(position, c.Position) << c.Form << " " << std::hex << c.Value;
    // Back again, the value the data held: each map keeps the bits it does not read.
    uint32_t value = 0;
    EXPECT_TRUE(MapToValue(table.Map, spot, c.Position, c.Value, &value)) << c.Form;
    EXPECT_EQ(value, c.Value) << c.Form;
  }
}

const uint32_t Out = 0xFFFFFFFF;

struct TReachCase {
  const char* Form;
  int64_t Place;
  int64_t Position;
  uint32_t Old, Value;  // Value Out: out of reach
  int64_t Begin, End;   // the pointer's reach
};

TEST(AddressMapTest, APositionBecomesAValueOnlyWithinThePointersReach) {
  const TReachCase cases[] = {
      // The table's bank 2 is 0x8000..0xbfff: 0xbfff is its last byte, 0xbfff − 0x8000 + 0x4000 = 0x7fff
      {"0x9000,1,2,le,2,map=table-bank:0x4000:0x4000", 0x9000, 0xBFFF, 0x4000, 0x7FFF, 0x8000, 0xC000},
      // 0xc000 is in bank 3: out of reach
      {"0x9000,1,2,le,2,map=table-bank:0x4000:0x4000", 0x9000, 0xC000, 0x4000, Out, 0x8000, 0xC000},
      {"0x9000,1,2,le,2,map=table-bank:0x4000:0x4000", 0x9000, 0x7FFF, 0x4000, Out, 0x8000, 0xC000},
      // A bank byte moves with the string: 0x2c000 − 0x10 = 0x2bff0 = 0xa × 0x4000 + 0x3ff0,
      // so bank 0x0a and offset 0x3ff0 + 0x8000 = 0xbff0
      {"0x20,1,2,le,3,map=bank-byte:2:0x4000:0x8000:0x10", 0x20, 0x2C000, 0x058123, 0x0ABFF0, 0x10, 0x10 + 256 * 0x4000},
      // 32 KiB banks: 0x1ffff = 3 × 0x8000 + 0x7fff: bank 3, offset 0xffff; the old bank's top bit 0x80 stays
      {"0x0,1,3,le,3,map=bank32k", 0, 0x1FFFF, 0x808000, 0x83FFFF, 0, 0x400000},
      // 0x400000 is past 4 MiB
      {"0x0,1,3,le,3,map=bank32k", 0, 0x400000, 0x808000, Out, 0, 0x400000},
      // 4 bytes: the same 0x3ffff, and the top byte 0x12 stays with the bank's top bit
      {"0x0,1,4,le,4,map=bank32k", 0, 0x1FFFF, 0x12808000, 0x1283FFFF, 0, 0x400000},
      // flat: 0x3fffff, the old top bits 0xc0 kept: 0xffffff
      {"0x0,1,3,le,3,map=flat4m", 0, 0x3FFFFF, 0xC00000, 0xFFFFFF, 0, 0x400000},
      // behind 0x200 bytes the first position is 0x200, value 0 (+ the old 0xc0 bits)
      {"0x0,1,3,le,3,map=flat4m:0x200", 0, 0x200, 0xC01234, 0xC00000, 0x200, 0x400200},
      {"0x0,1,3,le,3,map=flat4m:0x200", 0, 0x1FF, 0xC01234, Out, 0x200, 0x400200},
      // From the pointer at 0x40: 0x10 is before it (values are unsigned)
      {"0x40,1,1,le,1,base=here", 0x40, 0x10, 0, Out, 0x40, 0x140},
      // 0x13f − 0x40 = 0xff
      {"0x40,1,1,le,1,base=here", 0x40, 0x13F, 0, 0xFF, 0x40, 0x140},
      // From after the pointer at 0x40 of 1 byte: 0x41 + 0xff = 0x140 is the last
      {"0x40,1,1,le,1,base=after", 0x40, 0x140, 0, 0xFF, 0x41, 0x141},
  };
  for (const TReachCase& c : cases) {
    const TPointerTable table = ParsePointers(c.Form, "--pointers").Table;
    const TPointerSpot spot{c.Place, table.Start, table.Size, table.Base};
    const TRange reach = MapReach(table.Map, spot);
    EXPECT_EQ(reach.Begin, c.Begin) << c.Form;
    EXPECT_EQ(reach.End, c.End) << c.Form;
    uint32_t value = 0;
    const bool reached = MapToValue(table.Map, spot, c.Position, c.Old, &value);
    EXPECT_EQ(reached, c.Value != Out) << c.Form << " " << std::hex << c.Position;
    if (reached) EXPECT_EQ(value, c.Value) << c.Form << " " << std::hex << c.Position;
  }
}

}  // namespace
