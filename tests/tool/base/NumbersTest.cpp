// Numbers as tbx reads and writes them: the one parser under every position,
// count and base, and the one hex formatter under every "0x%08x" column.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/ToolErrorOf.h"
#include "tool/base/Numbers.h"

namespace {

// The greatest signed 32-bit value, 2147483647: the row with that number is taken and the one with
// 2147483648 is out of range.
const int64_t Position32 = 0x7FFFFFFF;

TEST(NumbersTest, ReadNumberTakesDecimalAndHexWithinItsRange) {
  struct {
    const char* Text;
    int64_t Least, Most;
    TNumberRead Read;
    int64_t Value;  // when Read is Number
  } cases[] = {
      {"0", 0, Position32, TNumberRead::Number, 0},
      {"42", 0, Position32, TNumberRead::Number, 42},
      {"0x2a", 0, Position32, TNumberRead::Number, 42},
      {"0X2A", 0, Position32, TNumberRead::Number, 42},
      {"0xAbC", 0, Position32, TNumberRead::Number, 0xABC},
      {"007", 0, Position32, TNumberRead::Number, 7},
      {"010", 0, Position32, TNumberRead::Number, 10},  // not octal
      {"0x0010", 0, Position32, TNumberRead::Number, 16},
      {"00000000000000000000000042", 0, Position32, TNumberRead::Number, 42},
      {"2147483647", 0, Position32, TNumberRead::Number, Position32},
      {"0x7fffffff", 0, Position32, TNumberRead::Number, Position32},
      {"2147483648", 0, Position32, TNumberRead::OutOfRange, 0},
      {"0x80000000", 0, Position32, TNumberRead::OutOfRange, 0},
      {"99999999999999999999999", 0, Position32, TNumberRead::OutOfRange, 0},
      {"0x10000000000000000000", 0, Position32, TNumberRead::OutOfRange, 0},
      {"4", 1, 4, TNumberRead::Number, 4},
      {"5", 1, 4, TNumberRead::OutOfRange, 0},
      {"0", 1, 4, TNumberRead::OutOfRange, 0},
      // A minus only where the range holds negatives.
      {"-1", 0, Position32, TNumberRead::NotNumber, 0},
      {"-0", 0, Position32, TNumberRead::NotNumber, 0},
      {"-1", INT32_MIN, INT32_MAX, TNumberRead::Number, -1},
      {"-0x10", INT32_MIN, INT32_MAX, TNumberRead::Number, -16},
      {"-2147483648", INT32_MIN, INT32_MAX, TNumberRead::Number, INT32_MIN},
      {"-0x80000000", INT32_MIN, INT32_MAX, TNumberRead::Number, INT32_MIN},
      {"-2147483649", INT32_MIN, INT32_MAX, TNumberRead::OutOfRange, 0},
      {"-0xffffffff", -0xFFFFFFFFll, 0xFFFFFFFF, TNumberRead::Number, -0xFFFFFFFFll},
      {"0xffffffff", -0xFFFFFFFFll, 0xFFFFFFFF, TNumberRead::Number, 0xFFFFFFFF},
      {"0x100000000", -0xFFFFFFFFll, 0xFFFFFFFF, TNumberRead::OutOfRange, 0},
      {"-0x100000000", -0xFFFFFFFFll, 0xFFFFFFFF, TNumberRead::OutOfRange, 0},
      {"9223372036854775807", INT64_MIN, INT64_MAX, TNumberRead::Number, INT64_MAX},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, TNumberRead::Number, INT64_MIN},
      {"9223372036854775808", INT64_MIN, INT64_MAX, TNumberRead::OutOfRange, 0},
      {"0x10000000000000000", INT64_MIN, INT64_MAX, TNumberRead::OutOfRange, 0},
      // Text that is no number, whatever its size.
      {"", 0, Position32, TNumberRead::NotNumber, 0},
      {"-", INT32_MIN, INT32_MAX, TNumberRead::NotNumber, 0},
      {"0x", 0, Position32, TNumberRead::NotNumber, 0},
      {"-0x", INT32_MIN, INT32_MAX, TNumberRead::NotNumber, 0},
      {"+1", INT32_MIN, INT32_MAX, TNumberRead::NotNumber, 0},
      {"--1", INT32_MIN, INT32_MAX, TNumberRead::NotNumber, 0},
      {"0x-1", INT32_MIN, INT32_MAX, TNumberRead::NotNumber, 0},
      {" 1", 0, Position32, TNumberRead::NotNumber, 0},
      {"1 ", 0, Position32, TNumberRead::NotNumber, 0},
      {"12x", 0, Position32, TNumberRead::NotNumber, 0},
      {"1a", 0, Position32, TNumberRead::NotNumber, 0},  // hex digits need 0x
      {"0x1g", 0, Position32, TNumberRead::NotNumber, 0},
      {"0x0x1", 0, Position32, TNumberRead::NotNumber, 0},
      {"1e3", 0, Position32, TNumberRead::NotNumber, 0},
      {"99999999999999999999999z", 0, Position32, TNumberRead::NotNumber, 0},  // junk outweighs size
  };
  // Each row goes through both functions: ReadNumber tells a bad form from a bad size, ParseNumber
  // says only whether a number was taken. SCOPED_TRACE adds the row's text to a failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // A value that no row expects, so the check below sees whether a refused text left the
    // caller's variable alone.
    int64_t value = -12345;
    EXPECT_EQ(ReadNumber(c.Text, c.Least, c.Most, &value), c.Read);
    EXPECT_EQ(value, c.Read == TNumberRead::Number ? c.Value : -12345);
    EXPECT_EQ(ParseNumber(c.Text, c.Least, c.Most, &value), c.Read == TNumberRead::Number);
  }
}

// The same two refusals that ReadNumber tells apart must reach the user as different sentences.
// 0x80000000 is 2147483648, one past the greatest position: it is refused as too large and not
// wrapped round to -2147483648, which is itself a position when written with its minus.
TEST(NumbersTest, PositionMessagesTellAFormFromASize) {
  EXPECT_EQ(ParsePosition("0x10"), 16);
  EXPECT_EQ(ParsePosition("-2147483648"), INT32_MIN);
  EXPECT_EQ(ToolErrorOf([] { ParsePosition("12x"); }),
            "bad position '12x': decimal or 0x hex, with a minus if need be");
  EXPECT_EQ(ToolErrorOf([] { ParsePosition("0x80000000"); }), "bad position '0x80000000': beyond 32 bits signed");
  EXPECT_EQ(ToolErrorOf([] { ParsePosition("-2147483649"); }), "bad position '-2147483649': beyond 32 bits signed");
}

// Ten digits and six letters in two cases make 22; the other 234 of the 256 byte values must give
// -1. The loop goes through the whole range, so NUL and the bytes from 0x80 up, negative where
// char is signed, are tried as well.
TEST(NumbersTest, HexDigitsAreTheTwentyTwo) {
  const std::string digits = "0123456789abcdef", upper = "ABCDEF";
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    // find gives the digit's value as its index, so 'b' gives 11. For a character not found, npos
    // becomes -1 as an int. 'B' is not found here and gets 10 + 1 = 11 from the next line.
    int want = static_cast<int>(digits.find(ch));
    if (upper.find(ch) != std::string::npos) want = 10 + static_cast<int>(upper.find(ch));
    if (want == static_cast<int>(std::string::npos)) want = -1;
    EXPECT_EQ(HexDigitValue(ch), want) << c;
  }
}

TEST(NumbersTest, ByteOrderIsLittleOrBigInAnyCase) {
  struct {
    const char* Text;
    bool Taken, BigEndian;
  } cases[] = {{"le", true, false}, {"LE", true, false}, {"little", true, false}, {"Little", true, false},
               {"be", true, true},  {"BE", true, true},  {"big", true, true},       {"BiG", true, true},
               {"", false, false},  {"l", false, false}, {"middle", false, false}, {" le", false, false},
               {"le ", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Starts as the opposite of the answer, so a call that returns true without setting it fails.
    // For refused words the variable is not looked at.
    bool bigEndian = !c.BigEndian;
    EXPECT_EQ(ParseByteOrder(c.Text, &bigEndian), c.Taken);
    if (c.Taken) EXPECT_EQ(bigEndian, c.BigEndian);
  }
}

// Compares with printf's own output. The width of eight is a minimum: 0x2a becomes 0x0000002a,
// 0x123456789ab keeps its eleven digits, and ~0 takes sixteen, 18 characters with the prefix,
// which is the longest a 64-bit value can give.
TEST(NumbersTest, HexWritesWhatPrintfWrites) {
  for (uint64_t value : {0ull, 1ull, 0x2aull, 0xabcdefull, 0x7fffffffull, 0xffffffffull, 0x100000000ull,
                         0x123456789abull, 0xfffffffffffffffbull, ~0ull}) {
    char lower[32], upper[32];
    std::snprintf(lower, sizeof lower, "0x%08llx", static_cast<unsigned long long>(value));
    std::snprintf(upper, sizeof upper, "0x%08llX", static_cast<unsigned long long>(value));
    EXPECT_EQ(Hex(value), lower);
    EXPECT_EQ(Hex(value, THexCase::Upper), upper);
    // PutHex returns the end of what it wrote, and the string is built from that range, so the
    // test does not depend on a terminating NUL.
    char put[MostHexChars + 1] = {};
    char* end = PutHex(put, value);
    EXPECT_EQ(std::string(put, end), lower);
    EXPECT_LE(static_cast<size_t>(end - put), MostHexChars);
  }
}

}  // namespace
