// Pointer tables read from data and rewritten in it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tool/translation/Blocks.h"
#include "tool/translation/Pointers.h"

namespace {

TEST(PointersTest, ATableReadsEachPointerAndSetsAsideThoseLeadingOutside) {
  // Three-byte steps of two-byte little-endian pointers, base -0x10; the data
  // is 0x40 bytes.
  std::string data(0x40, '\0');
  const unsigned char table[] = {0x20, 0x00, 0xEE, 0x30, 0x00, 0xEE, 0x05, 0x00, 0xEE,
                                 0x50, 0x00, 0xEE, 0x20, 0x00, 0xEE, 0x4F, 0x00};
  data.replace(0, sizeof table, reinterpret_cast<const char*>(table), sizeof table);
  const TPointerTable t = ParsePointers("0,6,2,le,3,-0x10", "--pointers").Table;
  const TPointersRead read = ReadPointers(t, data);

  struct {
    int64_t Index, Place;
    uint32_t Value;
    int64_t Target;
  } inside[] = {{0, 0, 0x20, 0x10}, {1, 3, 0x30, 0x20}, {4, 12, 0x20, 0x10}, {5, 15, 0x4F, 0x3F}},
    outside[] = {{2, 6, 0x05, -0x0B}, {3, 9, 0x50, 0x40}};
  ASSERT_EQ(read.Pointers.size(), std::size(inside));
  for (size_t i = 0; i < std::size(inside); ++i) {
    EXPECT_EQ(read.Pointers[i].Index, inside[i].Index);
    EXPECT_EQ(read.Pointers[i].Place, inside[i].Place);
    EXPECT_EQ(read.Pointers[i].Value, inside[i].Value);
    EXPECT_EQ(read.Pointers[i].Target, inside[i].Target);
  }
  ASSERT_EQ(read.Outside.size(), std::size(outside));
  for (size_t i = 0; i < std::size(outside); ++i) {
    EXPECT_EQ(read.Outside[i].Index, outside[i].Index);
    EXPECT_EQ(read.Outside[i].Target, outside[i].Target);
  }

  // Entries 0 and 4 lead to one string.
  const std::vector<TPointedString> strings = PointedStrings(read.Pointers);
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0].Position, 0x10);
  EXPECT_EQ(strings[0].Pointers, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(strings[1].Position, 0x20);
  EXPECT_EQ(strings[2].Position, 0x3F);

  // A table cut by the end of the data reads only its whole pointers.
  EXPECT_EQ(ReadPointers(ParsePointers("0x3c,4,2,le", "--pointers").Table, data).Pointers.size() +
                ReadPointers(ParsePointers("0x3c,4,2,le", "--pointers").Table, data).Outside.size(),
            2u);
}

TEST(PointersTest, ABankedTableReadsThroughItsWindowAndRewritesTheBankByte) {
  // Entries of 3 bytes from 0x10: a big-endian offset, then the bank byte; 4 KiB
  // banks at 0x8000 behind a 16-byte header. The data is 0x6000 bytes.
  std::string data(0x6000, '\0');
  const unsigned char table[] = {0x80, 0x40, 0x02,   // 0x10 + 2 × 0x1000 + 0x40 = 0x2050
                                 0x7F, 0xFF, 0x02,   // below the window
                                 0x8F, 0xFF, 0x05,   // 0x10 + 5 × 0x1000 + 0xfff = 0x600f, past the data
                                 0x80, 0x00, 0x00};  // 0x10, the first byte of bank 0
  data.replace(0x10, sizeof table, reinterpret_cast<const char*>(table), sizeof table);
  const TPointerTable t = ParsePointers("0x10,4,2,be,3,map=bank-byte:2:0x1000:0x8000:0x10", "--pointers").Table;
  const TPointersRead read = ReadPointers(t, data);
  ASSERT_EQ(read.Pointers.size(), 2u);
  EXPECT_EQ(read.Pointers[0].Value, 0x028040u);
  EXPECT_EQ(read.Pointers[0].Target, 0x2050);
  EXPECT_EQ(read.Pointers[1].Index, 3);
  EXPECT_EQ(read.Pointers[1].Target, 0x10);
  ASSERT_EQ(read.Outside.size(), 2u);
  EXPECT_EQ(read.Outside[0].Index, 1);
  EXPECT_FALSE(read.Outside[0].InWindow);
  EXPECT_EQ(read.Outside[1].Target, 0x600F);
  EXPECT_TRUE(read.Outside[1].InWindow);

  // To 0x3456: 0x3456 − 0x10 = 0x3446 = 3 × 0x1000 + 0x446, so bank 3 and
  // offset 0x8446; the byte after the bank byte stays.
  std::string error;
  ASSERT_TRUE(WritePointer(t, read.Pointers[0], 0x3456, data, &error)) << error;
  EXPECT_EQ(data.substr(0x10, 4), std::string("\x84\x46\x03\x7f", 4));
  // 256 banks of 0x1000 behind 0x10 bytes end at 0x100010.
  EXPECT_FALSE(WritePointer(t, read.Pointers[0], 0x100010, data, &error));
  EXPECT_EQ(error, "pointer 0 at 0x10: the string's new position 0x100010 is outside its bank's reach 0x10..0x100010");
  EXPECT_EQ(data.substr(0x10, 3), "\x84\x46\x03");

  // The table's own bank: the table at 0x1800 is in bank 1 of 0x1000 bytes (no
  // header), 0x1000..0x1fff; the window is at 0x4000.
  const TPointerTable own = ParsePointers("0x1800,1,2,le,2,map=table-bank:0x1000:0x4000", "--pointers").Table;
  TPointer pointer;
  pointer.Place = 0x1800;
  ASSERT_TRUE(WritePointer(own, pointer, 0x1FFF, data, &error)) << error;  // 0x1fff − 0x1000 + 0x4000 = 0x4fff
  EXPECT_EQ(data.substr(0x1800, 2), "\xff\x4f");
  EXPECT_FALSE(WritePointer(own, pointer, 0x2000, data, &error));
  EXPECT_NE(error.find("0x2000 is outside its bank's reach 0x1000..0x2000"), std::string::npos) << error;
}

TEST(PointersTest, RelativePointersReadAndWriteFromTheirPlaceTheTableOrTheirEnd) {
  // Two 2-byte little-endian pointers from 0x10, each holding 0x0020.
  std::string data(0x100, '\0');
  data.replace(0x10, 4, std::string("\x20\x00\x20\x00", 4));
  struct {
    const char* Form;
    int64_t First, Second;  // their targets
    int64_t Moved;          // pointer 1 rewritten to 0x80 holds this
  } cases[] = {
      {"0x10,2,2,le,2,base=here", 0x30, 0x32, 0x80 - 0x12},   // 0x10 + 0x20, 0x12 + 0x20
      {"0x10,2,2,le,2,base=table", 0x30, 0x30, 0x80 - 0x10},  // both from 0x10
      {"0x10,2,2,le,2,base=after", 0x32, 0x34, 0x80 - 0x14},  // 0x12 + 0x20, 0x14 + 0x20
  };
  for (const auto& c : cases) {
    const TPointerTable t = ParsePointers(c.Form, "--pointers").Table;
    std::string copy = data;
    const TPointersRead read = ReadPointers(t, copy);
    ASSERT_EQ(read.Pointers.size(), 2u) << c.Form;
    EXPECT_EQ(read.Pointers[0].Target, c.First) << c.Form;
    EXPECT_EQ(read.Pointers[1].Target, c.Second) << c.Form;
    std::string error;
    ASSERT_TRUE(WritePointer(t, read.Pointers[1], 0x80, copy, &error)) << error;
    EXPECT_EQ(LoadValue(&copy[0x12], 2, false), static_cast<uint32_t>(c.Moved)) << c.Form;
    EXPECT_EQ(ReadPointers(t, copy).Pointers[1].Target, 0x80) << c.Form;
    // Before the pointer's base: no unsigned value leads there.
    EXPECT_FALSE(WritePointer(t, read.Pointers[1], 0x8, copy, &error)) << c.Form;
    EXPECT_NE(error.find("needs the value -0x"), std::string::npos) << error;
  }
}

TEST(PointersTest, ValuesLoadAndStoreInEachSizeAndOrder) {
  const char bytes[] = "\x12\x34\x56\x78";
  struct {
    int Size;
    bool Big;
    uint32_t Value;
  } cases[] = {{1, false, 0x12},       {1, true, 0x12},       {2, false, 0x3412},    {2, true, 0x1234},
               {3, false, 0x563412},   {3, true, 0x123456},   {4, false, 0x78563412}, {4, true, 0x12345678}};
  for (const auto& c : cases) {
    EXPECT_EQ(LoadValue(bytes, c.Size, c.Big), c.Value) << c.Size << c.Big;
    char stored[4] = {};
    StoreValue(stored, c.Size, c.Big, c.Value);
    EXPECT_EQ(std::string(stored, c.Size), std::string(bytes, c.Size));
  }
}

TEST(PointersTest, APointerIsRewrittenOrSaysWhyItCannotBe) {
  struct {
    std::string Form;
    int64_t Position;
    std::string Bytes, Error;  // Error empty: written
  } cases[] = {
      {"0,1,2,le", 0x1234, "\x34\x12", ""},
      {"0,1,2,be", 0x1234, "\x12\x34", ""},
      {"0,1,3,be,3,-0x100", 0x10, std::string("\x00\x01\x10", 3), ""},
      {"0,1,4,le,4,0x80000000", 0x80000000ll + 0x10, std::string("\x10\x00\x00\x00", 4), ""},
      {"0,1,4,le,4,-0xffffffff", 0, "\xff\xff\xff\xff", ""},
      {"0,1,1,le", 0xFF, "\xff", ""},
      {"0,1,1,le", 0x100, "", "pointer 0 at 0x0: the string's new position 0x100 needs the value 0x100, which does not fit in 1 byte"},
      {"0,1,2,le,2,0x10", 0x8, "", "needs the value -0x8, which does not fit in 2 bytes"},
      {"0,1,2,le,2,-0x10", 0xFFF0, "", "needs the value 0x10000, which does not fit in 2 bytes"},
  };
  for (const auto& c : cases) {
    const TPointerTable table = ParsePointers(c.Form, "--pointers").Table;
    std::string data = "\xAA\xAA\xAA\xAA\xAA";
    TPointer pointer;
    std::string error;
    const bool written = WritePointer(table, pointer, c.Position, data, &error);
    EXPECT_EQ(written, c.Error.empty()) << c.Form;
    if (written) {
      EXPECT_EQ(data.substr(0, table.Size), c.Bytes) << c.Form;
      EXPECT_EQ(data.substr(table.Size), std::string(5 - table.Size, '\xAA'));
      ASSERT_EQ(ReadPointers(table, data).Pointers.size() + ReadPointers(table, data).Outside.size(), 1u);
    } else {
      EXPECT_EQ(data, "\xAA\xAA\xAA\xAA\xAA") << c.Form;
      // Each says why at its end: "1 byte", not "1 bytes".
      EXPECT_EQ(error.substr(error.size() - std::min(error.size(), c.Error.size())), c.Error) << error;
    }
  }
}

TEST(PointersTest, WrittenPointersReadBackTheirNewTargets) {
  std::string data(0x1000, '\0');
  for (const char* form : {"0x10,8,2,le,2,-0x4", "0x10,8,3,be,4", "0x10,8,4,le,4,0x100", "0x10,8,1,be,1,0xF00"}) {
    const TPointerTable table = ParsePointers(form, "--pointers").Table;
    std::vector<int64_t> targets;
    for (int64_t i = 0; i < table.Count; ++i) {
      TPointer pointer;
      pointer.Index = i;
      pointer.Place = table.Start + i * table.Step;
      targets.push_back(0xF00 + i * 0x13);
      std::string error;
      ASSERT_TRUE(WritePointer(table, pointer, targets.back(), data, &error)) << form << ": " << error;
    }
    const TPointersRead read = ReadPointers(table, data);
    ASSERT_EQ(read.Pointers.size(), targets.size()) << form;
    for (size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(read.Pointers[i].Target, targets[i]) << form;
  }
}

}  // namespace
