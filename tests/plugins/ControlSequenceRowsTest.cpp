// The control sequence table against a second, independent transcription in
// its compact form: runs of entries that share their leading bytes. A typo in
// either one shows as a differing entry, which the property tests can miss.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "formats/ControlSequenceTable.h"
#include "tests/support/Bytes.h"

namespace {

// A run of neighbouring entries with their shared bytes written once. `First`, `Count` and
// `Length` could be derived from the items, but are stated so that a dropped or mistyped item is
// noticed.
struct TRow {
  uint32_t First;
  uint32_t Count;
  uint8_t Length;
  const char* Leading;
  const char* Following;  // one item per entry, comma-separated
};

// An entry is the row's leading bytes followed by one item. In the row from 150, the eleventh item
// "03 E8" after "1A 07 00 00 04" gives the seven bytes of entry 160.
const TRow Rows[] = {
    {0, 70, 5, "1A 05 00 00",
     "00, 01, 02, 08, 09, 0A, 0B, 0C, 0D, 0E, 0F, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1A, 1B, 1C, 1D, 1E, 1F, "
     "20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 2A, 2B, 2C, 2D, 2E, 2F, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 3A, "
     "3B, 3C, 3D, 3E, 3F, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 4A"},
    {70, 36, 5, "1A 05 01 00",
     "01, 02, 03, 04, 05, 06, 07, 08, 0A, 1E, 24, 2A, 2C, 34, 3B, 41, 45, 46, 54, 57, 5B, 7D, 7E, 7F, 80, 86, 87, "
     "8C, 8D, 8E, 9F, A0, A3, A7, E4, F0"},
    {106, 19, 5, "1A 05 01 01", "00, 03, 04, 05, 06, 07, 08, 09, 0A, 0B, 0C, 0D, 0E, 0F, 10, 11, 12, 14, 15"},
    {125, 5, 5, "1A 05 02 00", "0C, 15, 17, 1D, 1F"},
    {130, 8, 5, "1A 05 03 00", "00, 0A, 0B, 0C, 0D, 1A, 21, 27"},
    {138, 9, 6, "1A 06 FF 00 00", "00, 01, 02, 03, 04, 05, 06, 07, 08"},
    {147, 3, 7, "1A 07 00 00 03 00", "14, 3C, 5A"},
    {150, 11, 7, "1A 07 00 00 04", "00 0C, 00 0F, 00 14, 00 1E, 00 2D, 00 3C, 00 50, 00 5A, 00 78, 00 E2, 03 E8"},
    {161, 2, 7, "1A 07 00 00 05 00", "1E, 2D"},
    {163, 1, 7, "1A 07 00 00 06 00", "03"},
    {164, 18, 7, "1A 07 00 00 07 00", "00, 01, 02, 05, 06, 08, 0A, 0D, 0E, 0F, 14, 1B, 1C, 1D, 1E, 24, 2D, 3C"},
    {182, 7, 7, "1A 07 FF 00 01", "00 32, 00 4B, 00 64, 00 7D, 00 96, 00 C8, 01 2C"},
};

TEST(ControlSequenceRows, TableHoldsEachRowEntryByEntry) {
  // The index at which the next row has to begin.
  uint32_t next = 0;
  for (const TRow& row : Rows) {
    SCOPED_TRACE("row from entry " + std::to_string(row.First));
    ASSERT_EQ(row.First, next) << "rows must follow one another";
    std::istringstream items(row.Following);
    uint32_t k = 0;
    for (std::string item; std::getline(items, item, ','); ++k) {
      const uint32_t index = row.First + k;
      // Stops before an overlong row could read past the table.
      ASSERT_LT(index, ControlSequenceCount);
      const std::string expected = Hex(row.Leading) + Hex(item.c_str());
      // Checks the transcription itself first, so that a mistyped item is not blamed on the table.
      ASSERT_EQ(expected.size(), row.Length) << "item " << k << " of the row";
      const TControlSequence& entry = ControlSequenceTable[index];
      EXPECT_EQ(entry.Length, row.Length) << "entry " << index;
      EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(entry.Bytes), row.Length)), ToHex(expected))
          << "entry " << index;
    }
    // `k` outlives the loop and now holds the number of items read.
    EXPECT_EQ(k, row.Count) << "items in the row";
    next = row.First + row.Count;
  }
  // The last row ends at 182 + 7 = 189; together with the check that rows adjoin, this shows that
  // no entry was left out.
  EXPECT_EQ(next, ControlSequenceCount);
}

}  // namespace
