// Messages closed by a zero byte, in which listed control sequences are stepped
// over whole.
#include <vector>

#include "tests/support/Bytes.h"
#include "FormatCheck.h"
#include "tests/support/ControlSequenceWalk.h"
#include "formats/MessageLength.h"
#include "host/GuardedData.h"
#include "tests/support/XorShift.h"

namespace {

using MessageScanTest = OnePlugin<"MessageScan">;

struct TScan {
  size_t Length;
  bool Closed;  // by a zero byte inside the data
};

// The message at `position` by the plain walk of the table. An entry counts
// only when it lies whole in the data; data that ends before a closing zero
// byte gives everything up to its end.
TScan Scan(const std::string& data, size_t position) {
  const auto* at = reinterpret_cast<const uint8_t*>(data.data()) + position;
  const size_t available = data.size() - position;
  size_t cursor = 0;
  while (cursor < available) {
    if (at[cursor] == 0) return {cursor + 1, true};
    const TControlSequence* entry = FindControlSequenceByWalk(at + cursor, static_cast<uint32_t>(available - cursor));
    cursor += entry ? entry->Length : 1;
  }
  return {available, false};
}

std::string Model(const std::string& data, size_t position) { return data.substr(position, Scan(data, position).Length); }

size_t Stored(const std::string& data, size_t position) {
  const TScan scan = Scan(data, position);
  return scan.Closed ? scan.Length : 0;
}

std::string Entry(uint32_t index) {
  const TControlSequence& entry = ControlSequenceTable[index];
  return std::string(reinterpret_cast<const char*>(entry.Bytes), entry.Length);
}

const std::string Fixture = Hex("48 49 1A 05 00 00 00 21 00 1A 05 00 00 03 00 00");

// Every entry with text on both sides and a closing zero byte after each.
std::string EveryEntryInText() {
  std::string data;
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) data += Hex("41") + Entry(i) + Hex("42 00");
  return data;
}

// Entries, entries with a byte changed, unlisted 0x1A runs, text and zero
// bytes mixed at random, ending in an entry cut short, so that the walk and
// the plug-in meet the cases no hand-made fixture lists.
std::string TableLikeMix(size_t pieces, uint32_t seed) {
  uint32_t state = seed;
  auto next = [&state] { return XorShift(state); };
  const char nearBytes[] = {0x00, 0x01, 0x03, 0x05, 0x06, 0x07, 0x1A, static_cast<char>(0xFF)};
  std::string data;
  for (size_t n = 0; n < pieces; ++n) {
    std::string entry = Entry(next() % ControlSequenceCount);
    switch (next() % 6) {
      case 0:
      case 1:
        data += entry;
        break;
      case 2:
        entry[2 + next() % (entry.size() - 2)] = nearBytes[next() % sizeof(nearBytes)];
        data += entry;
        break;
      case 3:
        data += entry.substr(0, 1 + next() % (entry.size() - 1));
        break;
      case 4:
        data += static_cast<char>(0x20 + next() % 0x60);
        break;
      default:
        data += '\0';
        break;
    }
  }
  std::string last = Entry(next() % ControlSequenceCount);
  return data + last.substr(0, last.size() - 1);
}

TEST_F(MessageScanTest, Reads) {
  ExpectReads(*this, {
                         {Fixture, 0, Hex("48 49 1A 05 00 00 00 21 00")},
                         {Fixture, 8, Hex("00")},
                         {Fixture, 9, Hex("1A 05 00")},
                         {Fixture, 4, Hex("00")},
                         {Fixture, 15, Hex("00")},
                         {Fixture, 16, std::nullopt},
                         {Fixture, -1, std::nullopt},
                         {Hex("1A 05 03 00 1A 05 00 00 00 00"), 0, Hex("1A 05 03 00 1A 05 00")},
                         {Hex("1A 06 00 00 00 00 00"), 0, Hex("1A 06 00")},
                         {Hex("1A 05 FF 00 00 00 00"), 0, Hex("1A 05 FF 00")},
                         {Hex("1A 00"), 0, Hex("1A 00")},
                         {Hex("41 42 43 00 44"), 1, Hex("42 43 00")},
                         {Hex("1A 05 00 00 00 1A 05 00 00 01 00 41"), 0, Hex("1A 05 00 00 00 1A 05 00 00 01 00")},
                         {Hex("1A 07 FF 00 01 01 2C 00 41"), 0, Hex("1A 07 FF 00 01 01 2C 00")},
                         {Hex("00"), 0, Hex("00")},
                         // No closing zero byte before the end: every byte to the end.
                         {Hex("41 42 43"), 0, Hex("41 42 43")},
                         {Hex("41 00 42 43"), 2, Hex("42 43")},
                         {Hex("41 1A"), 0, Hex("41 1A")},
                         {Hex("1A 05 00 00 00"), 0, Hex("1A 05 00 00 00")},
                         {Hex("41 1A 07 00 00 07 00 3C"), 0, Hex("41 1A 07 00 00 07 00 3C")},
                         {Hex("41 1A 05 01 01 03"), 0, Hex("41 1A 05 01 01 03")},
                         {Hex("1A 05 01 01"), 0, Hex("1A 05 01 01")},
                         // A sequence cut by the end is text: its first zero byte closes the message.
                         {Hex("41 1A 05 00 00"), 0, Hex("41 1A 05 00")},
                         {Hex("1A 07 FF 00 01 01"), 0, Hex("1A 07 FF 00")},
                         {Hex("1A 07 00 00 04 03"), 0, Hex("1A 07 00")},
                         {Hex("1A 06 FF 00 00"), 0, Hex("1A 06 FF 00")},
                     });
}

TEST_F(MessageScanTest, EachEntryBetweenTextComesBackWhole) {
  std::vector<TReadCase> cases;
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const std::string message = Hex("41") + Entry(i) + Hex("42 00");
    cases.push_back({message + Hex("43 00"), 0, message});
  }
  ExpectReads(*this, cases);
}

TEST_F(MessageScanTest, Encodes) {
  ExpectEncodings(*this, {
                             {"null list", std::nullopt, ""},
                             {"no nodes", std::vector<std::string>{}, ""},
                             {"empty nodes", std::vector<std::string>{"", ""}, ""},
                             {"joined as they are", std::vector<std::string>{Hex("48 49"), Hex("1A 05 00 00 00"), Hex("00")},
                              Hex("48 49 1A 05 00 00 00 00")},
                             {"empty nodes add nothing", std::vector<std::string>{"", Hex("41"), "", Hex("42 00"), ""},
                              Hex("41 42 00")},
                             {"1000 bytes", std::vector<std::string>{Pattern(1000)}, Pattern(1000)},
                             {"no zero byte added", std::vector<std::string>{Hex("41 42")}, Hex("41 42")},
                             {"longer than any cap", std::vector<std::string>{Pattern(600, 1), Pattern(70000, 2)},
                              Pattern(600, 1) + Pattern(70000, 2)},
                         });
}

// Data to read at every position: the cases above, runs of text longer than
// one 16-byte step on both sides of a sequence and of the end, and data that
// ends inside each listed sequence, after each of its bytes.
std::vector<std::string> EveryPositionFixtures() {
  const std::string text(37, 'a');
  std::vector<std::string> fixtures = {
      Fixture,
      Hex("1A 05 03 00 1A 05 00 00 00 00"),
      Hex("1A 06 00 00 00 00 00"),
      Hex("1A 05 00 00 00 1A 05 00 00 01 00"),
      // No zero byte at all: entries without one, and an unlisted 0x1A.
      Hex("41 1A 05 01 01 03 1A 05 01 01 15 42 1A 07 43"),
      text + Entry(0) + text + Hex("00") + text + Hex("1A") + text + Entry(188),
      EveryEntryInText(),
      TableLikeMix(3000, 0x2545F491),
  };
  for (uint32_t i = 0; i < ControlSequenceCount; ++i) {
    const std::string entry = Entry(i);
    for (size_t cut = 1; cut < entry.size(); ++cut) fixtures.push_back(Hex("41") + entry.substr(0, cut));
  }
  return fixtures;
}

TEST_F(MessageScanTest, EveryPositionReadsInsideTheData) {
  for (const std::string& data : EveryPositionFixtures()) ExpectEveryPosition(*this, data, Model);
}

// The plug-in takes one scan, chosen by the processor; the other runs here, in
// this program, against the guard page too, so that both stay proven.
TEST(MessageScans, ByteAndSixteenByteScansAgreeWithTheWalkEverywhere) {
  ASSERT_TRUE(DetectSse2()) << "this machine cannot run the 16-byte scan";
  for (const std::string& bytes : EveryPositionFixtures()) {
    GuardedData data(bytes);
    const uint32_t size = static_cast<uint32_t>(data.Size());
    for (uint32_t position = 0; position < size; ++position) {
      const uint8_t* at = data.Data() + position;
      const size_t expected = Scan(bytes, position).Length;
      ASSERT_EQ(MessageLengthBytes<ControlSequenceLengthAt>(at, size - position), expected) << position;
      ASSERT_EQ(MessageLengthWide<ControlSequenceLengthAt>(at, size - position), expected) << position;
    }
  }
}

TEST_F(MessageScanTest, ClosedMessagesEncodeBackToTheirStoredBytes) {
  for (const std::string& data : {Fixture, EveryEntryInText(), TableLikeMix(3000, 0x9E3779B9)})
    ExpectRoundTrips(*this, data, Stored);
}

// GetData may hand back the only non-empty node's own string, counted once
// more, also into a variable that held that string or another one.
TEST_F(MessageScanTest, OnlyCountedNodeIsSharedNotCopied) {
  struct TCase {
    const char* Name;
    int32_t References;  // held by the node and by others
    bool VariableHoldsNode;
    bool VariableHoldsOther;
  };
  const TCase cases[] = {
      {"count 1", 1, false, false},
      {"count 3", 3, false, false},
      {"variable holds the node's string", 2, true, false},
      {"variable holds another string", 1, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HostString only = HostMakeString(Hex("41 1A 05 00 00 00 00"), c.References);
    TTextStringList* list = HostMakeList({nullptr, only, nullptr});
    HostString variable = c.VariableHoldsNode ? only : c.VariableHoldsOther ? HostMakeString(Hex("5A 00")) : nullptr;
    const int32_t live = StandinState()->LiveBlocks;
    host.GetData(&variable, list);
    EXPECT_EQ(variable, only);
    EXPECT_EQ(RefCount(only), c.References + (c.VariableHoldsNode ? 0 : 1));
    EXPECT_EQ(StandinState()->LiveBlocks, live - (c.VariableHoldsOther ? 1 : 0)) << "old value not freed, or a copy made";
    HostRelease(variable);
    EXPECT_EQ(RefCount(only), c.References - (c.VariableHoldsNode ? 1 : 0));
    for (int32_t others = RefCount(only) - 1; others > 0; --others) {
      HostString other = only;
      HostRelease(other);
    }
    EXPECT_EQ(ListStrings(list), (std::vector<std::string>{"", Hex("41 1A 05 00 00 00 00"), ""}));
    HostFreeList(list);
  }
}

// A constant lives in someone else's image: the result must be a counted copy.
TEST_F(MessageScanTest, OnlyConstantNodeIsCopied) {
  std::vector<uint8_t> storage;
  const HostString constant = HostMakeConstant(storage, Hex("48 49 1A 05 00 00 00 00"));
  TTextStringList* list = HostMakeList({nullptr, constant});
  for (bool variableHoldsConstant : {false, true}) {
    SCOPED_TRACE(variableHoldsConstant ? "variable holds the constant" : "variable empty");
    HostString variable = variableHoldsConstant ? constant : nullptr;
    host.GetData(&variable, list);
    ASSERT_NE(variable, nullptr);
    EXPECT_NE(variable, constant);
    EXPECT_TRUE(StandinOwns(variable - 8)) << "not a block of the shared allocator";
    EXPECT_EQ(RefCount(variable), 1);
    EXPECT_EQ(ToHex(Bytes(variable)), "48 49 1A 05 00 00 00 00");
    EXPECT_EQ(RefCount(constant), -1);
    HostRelease(variable);
  }
  HostFreeList(list);
}

}  // namespace
