// Pointer tables found from what a plug-in reads, here two formats modelled
// in the test: one where any byte is a count, so that a string starts at
// every position, and one of strings up to a zero byte.
#include <gtest/gtest.h>

#include "tool/translation/Blocks.h"
#include "tool/translation/TableFinder.h"

namespace {

enum TModel { Counted, Terminated };

std::string Encoded(TModel model, const std::string& text) {
  if (model == Terminated) return text + '\0';
  std::string bytes(1, static_cast<char>(text.size()));
  for (char c : text) bytes += {c, '\0'};
  return bytes;
}

// What the plug-in of the model reads at each position: counts that run past
// the end and messages without their zero do not write back as they stand;
// an empty string is none.
TStringExtents ExtentsOf(TModel model, const std::string& data) {
  TStringExtents extents(data.size(), 0);
  for (size_t p = 0; p < data.size(); ++p) {
    if (model == Counted) {
      const size_t extent = 1 + 2 * static_cast<uint8_t>(data[p]);
      if (extent == 1) continue;
      extents[p] = p + extent <= data.size() ? static_cast<uint16_t>(extent)
                                             : static_cast<uint16_t>((data.size() - p) | InexactString);
    } else {
      const size_t zero = data.find('\0', p);
      if (zero == p) continue;
      extents[p] = zero != std::string::npos ? static_cast<uint16_t>(zero + 1 - p)
                                             : static_cast<uint16_t>((data.size() - p) | InexactString);
    }
  }
  return extents;
}

const char* const Names[] = {"Ant",       "Bear",     "Camel", "Donkey",  "Eagles!", "Ferrets!", "Gorillas!",
                             "Hedgehog",  "Ibex",     "Jackals", "Koala", "Lemurs",  "Marmosets", "Newts",
                             "Ocelots",   "Pandas",   "Quails", "Rabbits", "Seals", "Tigers",   "Urials",
                             "Vultures",  "Wombats",  "Yaks"};

// Counting numbers and zero bytes, which hold no table.
std::string Header() {
  std::string header;
  for (char n = 1; n <= 8; ++n) header += {n, '\0'};
  return header;
}

void Store(std::string& data, size_t place, int size, bool bigEndian, int64_t value) {
  for (int i = 0; i < size; ++i) {
    const int shift = 8 * (bigEndian ? size - 1 - i : i);
    data[place + i] = static_cast<char>(value >> shift & 0xFF);
  }
}

// The same bytes every run.
struct TRandom {
  uint32_t State;
  uint8_t Byte() {
    State = State * 1103515245u + 12345u;
    return static_cast<uint8_t>(State >> 16);
  }
};

struct TTableCase {
  const char* Name;
  int Size;
  bool BigEndian;
  int Step;
  int64_t Base;
  std::vector<int> Entries;  // the string each pointer leads to; -1 leads outside the data
  int64_t Lands, Strings;
  // Where the table and the strings are; the bytes between the pointers (-1:
  // random) and between the strings (their count, and -1: random).
  int64_t Start = 0x10, StringsAt = -1;
  int Filler = 0xEE, Gap = 0, GapByte = 0;
  const char* Form = nullptr;  // the --pointers form, where it is not the table's own
  int Order = 1;
};

void PrintTo(const TTableCase& c, std::ostream* out) { *out << c.Name; }

// The header, then the table, the strings after it (or from StringsAt) and
// zero bytes.
std::string Fixture(const TTableCase& c, TModel model) {
  TRandom random{static_cast<uint32_t>(c.Step * 7 + c.Size * 3 + c.BigEndian)};
  const size_t start = c.Start, end = start + (c.Entries.size() - 1) * c.Step + c.Size;
  std::string data = Header() + std::string(start - Header().size(), '\0');
  for (size_t at = start; at < end; ++at) data += c.Filler < 0 ? static_cast<char>(random.Byte()) : char(c.Filler);
  if (c.StringsAt >= 0) data.resize(static_cast<size_t>(c.StringsAt), '\0');
  std::vector<int64_t> positions;
  const int strings = *std::max_element(c.Entries.begin(), c.Entries.end()) + 1;
  for (int i = 0; i < strings; ++i) {
    if (i > 0)
      for (int k = 0, gap = c.Gap ? c.Gap + i % 3 : 0; k < gap; ++k)
        // Messages after other bytes with no zero between start at those.
        data += c.GapByte < 0 && !(model == Terminated && k == gap - 1) ? static_cast<char>(random.Byte() | 0x80)
                                                                        : '\0';
    positions.push_back(static_cast<int64_t>(data.size()));
    data += Encoded(model, Names[i]);
  }
  data += std::string(24, '\0');
  const int64_t outside = (int64_t(1) << (8 * c.Size)) - 1;
  for (size_t i = 0; i < c.Entries.size(); ++i)
    Store(data, start + i * c.Step, c.Size, c.BigEndian, c.Entries[i] < 0 ? outside : positions[c.Entries[i]] - c.Base);
  return data;
}

std::string Forms(const std::vector<TFoundTable>& found) {
  std::string forms;
  for (const TFoundTable& table : found) forms += " " + PointersOption(table.Table);
  return forms;
}

std::string Wanted(const TTableCase& c) {
  if (c.Form) return c.Form;
  TPointerTable table;
  table.Start = c.Start;
  table.Count = static_cast<int64_t>(c.Entries.size());
  table.Size = c.Size;
  table.BigEndian = c.BigEndian;
  table.Step = c.Step;
  table.Base = c.Base;
  return PointersOption(table);
}

// The table is the first candidate, with its exact form, and no other is
// above the threshold.
void ExpectFound(const TTableCase& c) {
  for (TModel model : {Counted, Terminated}) {
    SCOPED_TRACE(model == Counted ? "counted" : "terminated");
    const std::string data = Fixture(c, model);
    const std::vector<TFoundTable> found = FindTables(data, ExtentsOf(model, data)).Tables;
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(PointersOption(found[0].Table), Wanted(c)) << Forms(found);
    EXPECT_TRUE(Convincing(found[0]));
    for (size_t i = 1; i < found.size(); ++i) EXPECT_FALSE(Convincing(found[i])) << Forms(found);
    EXPECT_EQ(found[0].Lands, c.Lands);
    EXPECT_EQ(found[0].Strings, c.Strings);
    EXPECT_EQ(found[0].Exact, c.Strings);
    EXPECT_EQ(found[0].Order, c.Order);
  }
}

// A base under which the values cross a multiple of 256, and value 0 leads
// to no string: values below 256 read alike in either order, a byte apart,
// and zero bytes beside a table would read as pointers to its first string.
const int64_t Base = 0x1000 - 0xC0;

const std::vector<int> Sixteen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

class TableFinderTest : public ::testing::TestWithParam<TTableCase> {};

TEST_P(TableFinderTest, FindsTheTableWithItsForm) { ExpectFound(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Layouts, TableFinderTest,
    ::testing::Values(
        TTableCase{"TwoBytesFromTheTable", 2, false, 2, 0x10, {0, 1, 2, 3, 4, 5, 6, 7}, 8, 8},
        // Its high bytes always zero, a four-byte pointer in a small file is
        // a two-byte one beside two bytes of filler: the smaller explains as
        // much and reaches as far.
        TTableCase{"FourBytesBigEndianFromTheFileStart", 4, true, 4, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 8, 8, 0x10, -1,
                   0xEE, 0, 0, "0x12,8,2,be,4"},
        // As well, the third byte of three is filler in a small file.
        TTableCase{"ThreeBytesInRecordsOfEight", 3, false, 8, -0x1000, {0, 1, 2, 3, 4, 5, 6, 7}, 8, 8, 0x10, -1,
                   0xEE, 0, 0, "0x10,8,2,le,8,-0x1000"},
        TTableCase{"Backwards", 2, true, 2, 0x10, {7, 6, 5, 4, 3, 2, 1, 0}, 8, 8, 0x10, -1, 0xEE, 0, 0, nullptr, -1},
        TTableCase{"EveryOtherString", 2, false, 2, 0x10, {0, 2, 4, 6, 8, 10, 12, 14}, 8, 8},
        // One pointer leads outside, one shares the second string.
        TTableCase{"SharedAndOutside", 2, false, 2, 0x10, {0, 1, 2, 3, -1, 4, 1, 5, 6, 7}, 9, 8, 0x10, -1, 0xEE, 0,
                   0, nullptr, 0},
        // A filler byte read as the high byte of a three-byte pointer is no
        // part of the pointer.
        TTableCase{"ZeroFillerBigEndian", 2, true, 3, Base, Sixteen, 16, 16, 0x200, 0x1000, 0},
        TTableCase{"ZeroFillerLittleEndian", 2, false, 3, Base, Sixteen, 16, 16, 0x200, 0x1000, 0},
        TTableCase{"ZeroFillerFourBytesApart", 2, true, 4, Base, Sixteen, 16, 16, 0x200, 0x1000, 0},
        // Strings with other bytes between them: padding, or bytes of records.
        TTableCase{"StringsPaddedWithZeros", 2, false, 2, 0, Sixteen, 16, 16, 0x10, 0xC0, 0xEE, 2, 0},
        TTableCase{"StringsBetweenOtherBytes", 2, true, 6, Base, Sixteen, 16, 16, 0x200, 0x1000, -1, 3, -1},
        TTableCase{"ThreeBytesStringsBetweenOtherBytes", 3, false, 3, -0x10000, Sixteen, 16, 16, 0x10, 0xC0, 0xEE, 5, -1,
                   "0x10,16,2,le,3"},
        // The 21st of 24 pointers leads outside: the table goes on past it.
        // Its strings are padded.
        TTableCase{"AnEntryOutsideTheData",
                   2,
                   false,
                   2,
                   Base,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -1, 20, 21, 22},
                   23,
                   23,
                   0x200,
                   0x1000,
                   0xEE,
                   2},
        TTableCase{"BackwardsBetweenOtherBytes", 2, false, 6, Base,
                   {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 16, 16, 0x200, 0x1000, -1, 2, -1, nullptr,
                   -1}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every step from the pointer's size to 16 bytes, with random bytes between
// the pointers; two-byte pointers in either order, and three-byte ones in a
// file too large for two.
TEST(TableFinderTest, EveryStepUpToSixteen) {
  for (int size : {2, 3})
    for (bool big : {false, true})
      for (int step = size; step <= 16; ++step) {
        TTableCase c{"", size, big, step, Base, Sixteen, 16, 16, 0x200, size == 2 ? 0x1000 : 0x11000, -1};
        SCOPED_TRACE(Wanted(c));
        ExpectFound(c);
      }
}

TEST(TableFinderTest, TellsWhyATableEnds) {
  TTableCase c{"", 2, false, 2, Base, Sixteen, 16, 16, 0x200, 0x1000, 0xEE};
  std::string data = Fixture(c, Terminated);
  // Before the table a value that leads outside, after it one that leads to
  // zero bytes.
  Store(data, 0x1FE, 2, false, 0xF000);
  Store(data, 0x220, 2, false, static_cast<int64_t>(data.size()) - 4 - Base);
  const std::vector<TFoundTable> found = FindTables(data, ExtentsOf(Terminated, data)).Tables;
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(PointersOption(found[0].Table), "0x200,16,2,le,2,0xf40");
  EXPECT_EQ(found[0].Before, TTableEnd::Outside);
  EXPECT_EQ(found[0].After, TTableEnd::NoString);
  EXPECT_EQ(found[0].Outside, 0);
}

TEST(TableFinderTest, FewestStringsAsAsked) {
  TTableCase c{"", 2, false, 2, 0x1000, {0, 1, 2, 3, 4}, 5, 5, 0x200, 0x1000, 0xEE};
  const std::string data = Fixture(c, Terminated);
  EXPECT_EQ(Forms(FindTables(data, ExtentsOf(Terminated, data)).Tables), "");
  TTableSearch search;
  search.FewestStrings = 5;
  EXPECT_EQ(Forms(FindTables(data, ExtentsOf(Terminated, data), search).Tables), " 0x200,5,2,le,2,0x1000");
  // Four strings, the fewest: a run of four values, three changes. Its
  // values from 0x2000 are far from the zero bytes around the table.
  TTableCase four{"", 2, false, 2, -0x1000, {0, 1, 2, 3}, 4, 4, 0x200, 0x1000, 0xEE};
  const std::string fourData = Fixture(four, Terminated);
  search.FewestStrings = 4;
  EXPECT_EQ(Forms(FindTables(fourData, ExtentsOf(Terminated, fourData), search).Tables), " 0x200,4,2,le,2,-0x1000");
}

TEST(TableFinderTest, StringsWithoutATableGiveNone) {
  for (TModel model : {Counted, Terminated}) {
    std::string data = Header() + std::string(16, '\0');
    for (const char* name : Names) data += Encoded(model, name);
    std::string convincing;
    for (const TFoundTable& found : FindTables(data, ExtentsOf(model, data)).Tables)
      if (Convincing(found)) convincing += " " + PointersOption(found.Table);
    EXPECT_EQ(convincing, "") << (model == Counted ? "counted" : "terminated");
  }
}

// With maps, the values are read through each and no base is sought: a table
// of a bank's window, and one of 24-bit addresses in 32 KiB banks.
TEST(TableFinderTest, ThroughTheMapsAsked) {
  struct {
    const char* Name;
    TAddressMap Map;
    int Size;
    int64_t Start, StringsAt;
    uint32_t Bank;      // the value of the first string's position: position + Bank
    const char* Form;
  } cases[] = {
      // Banks of 0x1000 at 0x8000 behind 0x10 bytes: 0x1800 is in bank 1, 0x10 + 0x1000 + (value − 0x8000),
      // so value = position − 0x1010 + 0x8000 = position + 0x6ff0.
      {"table-bank", {TMapKind::TableBank, 0x1000, 0x8000, 0x10, 0}, 2, 0x1100, 0x1800, 0x6FF0,
       "0x1100,8,2,le,2,map=table-bank:0x1000:0x8000:0x10"},
      // 0x9000.. is bank 1 offset 0x9000..: (0x81 & 0x7f) × 0x8000 + (0x9000 − 0x8000) = 0x9000, so
      // value = 0x810000 + position.
      {"bank32k", {TMapKind::Banks32K, 0, 0, 0, 0}, 3, 0x100, 0x9000, 0x810000, "0x100,8,3,le,3,map=bank32k"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string data = Header() + std::string(0xA000 - Header().size(), '\0');
    std::vector<int64_t> positions;
    int64_t at = c.StringsAt;
    for (int i = 0; i < 8; ++i) {
      positions.push_back(at);
      const std::string bytes = Encoded(Terminated, Names[i]);
      data.replace(static_cast<size_t>(at), bytes.size(), bytes);
      at += static_cast<int64_t>(bytes.size());
    }
    for (size_t i = 0; i < positions.size(); ++i)
      Store(data, static_cast<size_t>(c.Start) + i * c.Size, c.Size, false, positions[i] + c.Bank);
    TTableSearch search;
    search.Maps = {c.Map};
    const std::vector<TFoundTable> found = FindTables(data, ExtentsOf(Terminated, data), search).Tables;
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(PointersOption(found[0].Table), c.Form) << Forms(found);
    EXPECT_EQ(found[0].Lands, 8);
    for (const TFoundTable& table : found) EXPECT_EQ(table.Table.Map.Kind, c.Map.Kind) << Forms(found);
  }
}

}  // namespace
