// The node lists both counted formats encode, with what each stores: a count
// of characters in one byte, or in two high byte first.
#include "tests/support/Bytes.h"
#include "FormatCheck.h"

namespace {

struct TCountedEncoding {
  const char* Name;
  std::optional<std::vector<std::string>> Nodes;  // nullopt: no list at all
  std::string OneByteCount, TwoByteCount;
};

const TCountedEncoding Encodings[] = {
    {"null list", std::nullopt, Hex("00"), Hex("00 00")},
    {"no nodes", std::vector<std::string>{}, Hex("00"), Hex("00 00")},
    {"empty nodes", std::vector<std::string>{"", ""}, Hex("00"), Hex("00 00")},
    {"two characters", std::vector<std::string>{Hex("41 00 42 00")}, Hex("02 41 00 42 00"), Hex("00 02 41 00 42 00")},
    // An odd byte is no character to the one, a whole one to the other.
    {"one odd byte", std::vector<std::string>{Hex("41")}, Hex("00 41"), Hex("00 01 41")},
    {"three bytes", std::vector<std::string>{Hex("41 42 43")}, Hex("01 41 42 43"), Hex("00 02 41 42 43")},
    {"cut string", std::vector<std::string>{Hex("41 00 42 00 43")}, Hex("02 41 00 42 00 43"),
     Hex("00 03 41 00 42 00 43")},
    {"joined", std::vector<std::string>{Hex("41 42"), Hex("43"), "", Hex("44 45")}, Hex("02 41 42 43 44 45"),
     Hex("00 03 41 42 43 44 45")},
    // Both write at most 255 characters.
    {"509 bytes", std::vector<std::string>{Pattern(509)}, Hex("FE") + Pattern(509), Hex("00 FF") + Pattern(509)},
    {"510 bytes", std::vector<std::string>{Pattern(510)}, Hex("FF") + Pattern(510), Hex("00 FF") + Pattern(510)},
    {"511 bytes", std::vector<std::string>{Pattern(511)}, Hex("FF") + Pattern(510), Hex("00 FF") + Pattern(510)},
    {"600 bytes", std::vector<std::string>{Pattern(600)}, Hex("FF") + Pattern(510), Hex("00 FF") + Pattern(510)},
    {"two of 300", std::vector<std::string>{Pattern(300, 1), Pattern(300, 2)},
     Hex("FF") + Pattern(300, 1) + Pattern(210, 2), Hex("00 FF") + Pattern(300, 1) + Pattern(210, 2)},
    {"cap between nodes", std::vector<std::string>{Pattern(510), Pattern(5, 3)}, Hex("FF") + Pattern(510),
     Hex("00 FF") + Pattern(510)},
};

// The cases with the stored bytes of one format.
std::vector<TEncodeCase> Cases(std::string TCountedEncoding::*stored) {
  std::vector<TEncodeCase> cases;
  for (const TCountedEncoding& e : Encodings) cases.push_back({e.Name, e.Nodes, e.*stored});
  return cases;
}

using CountedWideTest = OnePlugin<"CountedWide">;
using CountedWideMsbTest = OnePlugin<"CountedWideMsb">;

TEST_F(CountedWideTest, Encodes) { ExpectEncodings(*this, Cases(&TCountedEncoding::OneByteCount)); }

TEST_F(CountedWideMsbTest, Encodes) { ExpectEncodings(*this, Cases(&TCountedEncoding::TwoByteCount)); }

}  // namespace
