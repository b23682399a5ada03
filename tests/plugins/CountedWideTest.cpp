// Strings after a one-byte character count.
#include "tests/support/Bytes.h"
#include "FormatCheck.h"

namespace {

using CountedWideTest = OnePlugin<"CountedWide">;

std::string Model(const std::string& data, size_t position) {
  size_t available = data.size() - position - 1;
  return data.substr(position + 1, std::min<size_t>(2u * static_cast<uint8_t>(data[position]), available));
}

size_t Stored(const std::string& data, size_t position) {
  size_t length = 1 + 2u * static_cast<uint8_t>(data[position]);
  return position + length <= data.size() ? length : 0;
}

const std::string Fixture = Hex("02 41 00 42 00 00");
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

TEST_F(CountedWideTest, Encodes) {
  ExpectEncodings(*this, {
                             {"null list", std::nullopt, Hex("00")},
                             {"no nodes", std::vector<std::string>{}, Hex("00")},
                             {"empty nodes", std::vector<std::string>{"", ""}, Hex("00")},
                             {"two characters", std::vector<std::string>{Hex("41 00 42 00")}, Hex("02 41 00 42 00")},
                             {"one odd byte", std::vector<std::string>{Hex("41")}, Hex("00 41")},
                             {"three bytes", std::vector<std::string>{Hex("41 42 43")}, Hex("01 41 42 43")},
                             {"cut string", std::vector<std::string>{Hex("41 00 42 00 43")}, Hex("02 41 00 42 00 43")},
                             {"joined", std::vector<std::string>{Hex("41 42"), Hex("43"), "", Hex("44 45")},
                              Hex("02 41 42 43 44 45")},
                             {"509 bytes", std::vector<std::string>{Pattern(509)}, Hex("FE") + Pattern(509)},
                             {"510 bytes", std::vector<std::string>{Pattern(510)}, Hex("FF") + Pattern(510)},
                             {"511 bytes", std::vector<std::string>{Pattern(511)}, Hex("FF") + Pattern(510)},
                             {"600 bytes", std::vector<std::string>{Pattern(600)}, Hex("FF") + Pattern(510)},
                             {"two of 300", std::vector<std::string>{Pattern(300, 1), Pattern(300, 2)},
                              Hex("FF") + Pattern(300, 1) + Pattern(210, 2)},
                             {"cap between nodes", std::vector<std::string>{Pattern(510), Pattern(5, 3)},
                              Hex("FF") + Pattern(510)},
                         });
}

// Readers follow Next from First, whatever Count says.
TEST_F(CountedWideTest, EncodesEveryLinkedNodeWhateverTheCount) {
  TTextStringList* list = HostMakeList({HostMakeString("AB"), HostMakeString("CD")});
  list->Count = 1;
  EXPECT_EQ(ToHex(Encode(list)), ToHex(Hex("02 41 42 43 44")));
  HostFreeList(list);
}

TEST_F(CountedWideTest, EveryPositionReadsInsideTheData) {
  for (const std::string& data : {Fixture, Hex("03 41 00 42 00 43"), Hex("05"), Long, Pattern(700, 4)})
    ExpectEveryPosition(*this, data, Model);
}

TEST_F(CountedWideTest, WholeStringsEncodeBackToTheirStoredBytes) {
  for (const std::string& data : {Fixture, Hex("03 41 00 42 00 43 00 00 01 FF FF"), Long})
    ExpectRoundTrips(*this, data, Stored);
}

}  // namespace
