// Strings after a two-byte count stored high byte first.
#include "tests/support/Bytes.h"
#include "FormatCheck.h"

namespace {

using CountedWideMsbTest = OnePlugin<"CountedWideMsb">;

// The high byte weighs 256, so 01 2C gives 256 + 44 = 300 characters. Both bytes must exist:
// callers check position + 2 against the size first.
size_t Count(const std::string& data, size_t position) {
  return 256u * static_cast<uint8_t>(data[position]) + static_cast<uint8_t>(data[position + 1]);
}

// Fewer than two bytes left make an empty string, not a missing one. Otherwise the count is cut to
// what remains: at position 1 of Fixture the count is 0x0241 = 577, or 1154 bytes, but only the
// last 4 are there.
std::string Model(const std::string& data, size_t position) {
  if (position + 2 > data.size()) return "";
  return data.substr(position + 2, std::min<size_t>(2 * Count(data, position), data.size() - position - 2));
}

// Only strings of up to 255 characters are written back as they were read.
size_t Stored(const std::string& data, size_t position) {
  // The size test must stay first, since it keeps Count from indexing past the end.
  if (position + 2 > data.size() || Count(data, position) > 255) return 0;
  size_t length = 2 + 2 * Count(data, position);
  return position + length <= data.size() ? length : 0;
}

const std::string Fixture = Hex("00 02 41 00 42 00 00");
// A count of 0xFFFF with far fewer bytes behind it, and a string of 300
// characters that lies whole in the data.
const std::string Long = Hex("FF FF") + Pattern(1000) + Hex("01 2C") + Pattern(600, 1) + Hex("00 FF") + Pattern(510, 2);

// The large cases pin the count as unsigned: 80 00 is 32768 characters or 65536 bytes, and FF FF
// is 131070 bytes, so the last of 131071 stays unread.
TEST_F(CountedWideMsbTest, Reads) {
  ExpectReads(*this, {
                         {Fixture, 0, Hex("41 00 42 00")},
                         {Fixture, 1, Hex("00 42 00 00")},
                         {Fixture, 5, ""},
                         {Fixture, 6, ""},
                         {Fixture, 7, std::nullopt},
                         {Hex("00 03 41 00 42 00 43 00"), 0, Hex("41 00 42 00 43 00")},
                         {Hex("00 03 41 00 42 00 43"), 0, Hex("41 00 42 00 43")},
                         {Hex("01 00 41 00"), 0, Hex("41 00")},
                         {Hex("00 01 41"), 1, ""},
                         {Hex("01 2C") + Pattern(600), 0, Pattern(600)},
                         {Hex("FF FF") + Pattern(131070), 0, Pattern(131070)},
                         {Hex("FF FF") + Pattern(131071), 0, Pattern(131070)},
                         {Hex("80 00") + Pattern(70000), 0, Pattern(65536)},
                         {Hex("FF"), 0, ""},
                         {Hex("00"), 0, ""},
                     });
}

// Encodes: in CountedEncodingsTest.cpp, beside the other counted format.

TEST_F(CountedWideMsbTest, EveryPositionReadsInsideTheData) {
  for (const std::string& data : {Fixture, Hex("00 03 41 00 42 00 43"), Hex("05"), Hex("00 01"), Long})
    ExpectEveryPosition(*this, data, Model);
}

// In the second data, whole strings start at 0 (8 bytes), 8 (an empty one, 2 bytes) and 10 (4
// bytes, ending exactly at the end). In Long the string of 300 characters is skipped, as its count
// is over 255.
TEST_F(CountedWideMsbTest, WholeStringsEncodeBackToTheirStoredBytes) {
  for (const std::string& data : {Fixture, Hex("00 03 41 00 42 00 43 00 00 00 00 01 FF FF"), Long})
    ExpectRoundTrips(*this, data, Stored);
}

// The list itself is needed here, to be measured and then encoded: 600 bytes come in, 255
// characters or 510 bytes go out.
TEST_F(CountedWideMsbTest, LongerStringIsReadWholeButWrittenWithTheCap) {
  GuardedData data(Hex("01 2C") + Pattern(600));
  host.SetVariables(data.Data(), data.Size());
  TTextStringList* list = host.GetStrings(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(HostStringLength(list->First->Str), 600u);
  EXPECT_EQ(ToHex(Encode(list)), ToHex(Hex("00 FF") + Pattern(510)));
  host.DisposeStrings(list);
}

}  // namespace
