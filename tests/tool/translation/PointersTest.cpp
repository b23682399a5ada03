// Pointer tables read from data and rewritten in it.
#include <gtest/gtest.h>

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
      {"0,1,2,le,2,-0x10", 0xFFF0, "", "needs the value 0x10000"},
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
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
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
