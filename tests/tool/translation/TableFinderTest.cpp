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
// the end and messages without their zero do not write back as they stand.
TStringExtents ExtentsOf(TModel model, const std::string& data) {
  TStringExtents extents(data.size(), 0);
  for (size_t p = 0; p < data.size(); ++p) {
    if (model == Counted) {
      const size_t extent = 1 + 2 * static_cast<uint8_t>(data[p]);
      if (p + extent <= data.size()) extents[p] = static_cast<int32_t>(extent);
    } else if (data.find('\0', p) != std::string::npos) {
      extents[p] = static_cast<int32_t>(data.find('\0', p) + 1 - p);
    }
  }
  return extents;
}

const char* const Names[] = {"Ant",        "Bear",    "Camel",   "Donkey",  "Eagles!", "Ferrets!",
                             "Gorillas!",  "Hedgehog", "Ibex",   "Jackals", "Koala",   "Lemurs",
                             "Marmosets", "Newts",   "Ocelots", "Pandas"};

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

struct TTableCase {
  const char* Name;
  int Size;
  bool BigEndian;
  int Step;
  int64_t Base;
  std::vector<int> Entries;  // the string each pointer leads to; -1 leads outside the data
  int64_t Lands, Strings;
};

void PrintTo(const TTableCase& c, std::ostream* out) { *out << c.Name; }

// The header, then the table from 0x10, the strings right after it, and zero
// bytes; the table's places between pointers hold EE.
std::string Fixture(const TTableCase& c, TModel model) {
  const size_t start = 0x10, end = start + (c.Entries.size() - 1) * c.Step + c.Size;
  std::string data = Header() + std::string(end - 0x10, '\xEE');
  std::vector<int64_t> positions;
  const int strings = *std::max_element(c.Entries.begin(), c.Entries.end()) + 1;
  for (int i = 0; i < strings; ++i) {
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

class TableFinderTest : public ::testing::TestWithParam<TTableCase> {};

TEST_P(TableFinderTest, FindsTheTableAndNothingElse) {
  const TTableCase& c = GetParam();
  for (TModel model : {Counted, Terminated}) {
    SCOPED_TRACE(model == Counted ? "counted" : "terminated");
    const std::string data = Fixture(c, model);
    const std::vector<TFoundTable> found = FindTables(data, ExtentsOf(model, data));
    ASSERT_EQ(found.size(), 1u) << Forms(found);
    const TPointerTable& table = found[0].Table;
    EXPECT_EQ(table.Start, 0x10);
    EXPECT_EQ(table.Count, static_cast<int64_t>(c.Entries.size()));
    EXPECT_EQ(table.Size, c.Size);
    EXPECT_EQ(table.BigEndian, c.BigEndian);
    EXPECT_EQ(table.Step, c.Step);
    EXPECT_EQ(table.Base, c.Base);
    EXPECT_EQ(found[0].Lands, c.Lands);
    EXPECT_EQ(found[0].Strings, c.Strings);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TableFinderTest,
    ::testing::Values(
        TTableCase{"TwoBytesFromTheTable", 2, false, 2, 0x10, {0, 1, 2, 3, 4, 5, 6, 7}, 8, 8},
        // Read as two-byte pointers, the low halves would land as well.
        TTableCase{"FourBytesBigEndianFromTheFileStart", 4, true, 4, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 8, 8},
        TTableCase{"ThreeBytesInRecordsOfEight", 3, false, 8, -0x1000, {0, 1, 2, 3, 4, 5, 6, 7}, 8, 8},
        TTableCase{"Backwards", 2, true, 2, 0x10, {7, 6, 5, 4, 3, 2, 1, 0}, 8, 8},
        TTableCase{"EveryOtherString", 2, false, 2, 0x10, {0, 2, 4, 6, 8, 10, 12, 14}, 8, 8},
        // One pointer leads outside, one shares the second string.
        TTableCase{"SharedAndOutside", 2, false, 2, 0x10, {0, 1, 2, 3, -1, 4, 1, 5, 6, 7}, 9, 8}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TableFinderTest, StringsWithoutATableGiveNone) {
  for (TModel model : {Counted, Terminated}) {
    std::string data = Header() + std::string(16, '\0');
    for (const char* name : Names) data += Encoded(model, name);
    EXPECT_EQ(Forms(FindTables(data, ExtentsOf(model, data))), "") << (model == Counted ? "counted" : "terminated");
  }
}

}  // namespace
