// Strings after a one-byte character count.
#include "tests/support/Bytes.h"
#include "FormatCheck.h"

namespace {

using CountedWideTest = OnePlugin<"CountedWide">;

// The position must lie inside the data, or the unsigned subtraction wraps. At the last byte
// nothing is available and the result is empty. At position 3 of Fixture, 0x42 asks for 132 bytes
// and gets the 2 that remain.
std::string Model(const std::string& data, size_t position) {
  size_t available = data.size() - position - 1;
  return data.substr(position + 1, std::min<size_t>(2u * static_cast<uint8_t>(data[position]), available));
}

// An empty string still takes its count byte, so a whole string gives at least 1 and cannot be
// mistaken for the 0 that means cut short.
size_t Stored(const std::string& data, size_t position) {
  size_t length = 1 + 2u * static_cast<uint8_t>(data[position]);
  return position + length <= data.size() ? length : 0;
}

const std::string Fixture = Hex("02 41 00 42 00 00");
// The first string fills 511 bytes exactly. The second has count 0x80, 128 characters or 256
// bytes, and leaves 44 pattern bytes behind it.
const std::string Long = Hex("FF") + Pattern(510) + Hex("80") + Pattern(300, 1);

TEST_F(CountedWideTest, Reads) {
  ExpectReads(*this, {
                         {Fixture, 0, Hex("41 00 42 00")},
                         {Fixture, 1, Hex("00 42 00 00")},
                         {Fixture, 2, ""},
                         {Fixture, 3, Hex("00 00")},
                         {Fixture, 4, ""},
                         {Fixture, 5, ""},
                         {Fixture, 6, std::nullopt},
                         {Fixture, -1, std::nullopt},
                         {Hex("03 41 00 42 00 43 00"), 0, Hex("41 00 42 00 43 00")},
                         {Hex("03 41 00 42 00 43"), 0, Hex("41 00 42 00 43")},
                         {Hex("FF") + Pattern(600), 0, Pattern(510)},
                         {Hex("80") + Pattern(300), 0, Pattern(256)},
                         {Hex("00"), 0, ""},
                         {Hex("FF"), 0, ""},
                         {Hex("7F"), 0, ""},
                     });
}

// Encodes: in CountedEncodingsTest.cpp, beside the other counted format.

// Readers follow Next from First, whatever Count says.
TEST_F(CountedWideTest, EncodesEveryLinkedNodeWhateverTheCount) {
  TTextStringList* list = HostMakeList({HostMakeString("AB"), HostMakeString("CD")});
  // Count now says one node while two are linked. Both must be written: two bytes each, four in
  // all, hence the stored count of 02.
  list->Count = 1;
  EXPECT_EQ(ToHex(Encode(list)), ToHex(Hex("02 41 42 43 44")));
  HostFreeList(list);
}

TEST_F(CountedWideTest, EveryPositionReadsInsideTheData) {
  for (const std::string& data : {Fixture, Hex("03 41 00 42 00 43"), Hex("05"), Long, Pattern(700, 4)})
    ExpectEveryPosition(*this, data, Model);
}

// The second data holds whole strings of 7, 1 and 3 bytes end to end, at 0, 7 and 8.
TEST_F(CountedWideTest, WholeStringsEncodeBackToTheirStoredBytes) {
  for (const std::string& data : {Fixture, Hex("03 41 00 42 00 43 00 00 01 FF FF"), Long})
    ExpectRoundTrips(*this, data, Stored);
}

}  // namespace
