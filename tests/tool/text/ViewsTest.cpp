// Text views: what each shows, and that whatever it shows writes back to the
// very bytes, in Windows' own code pages too.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tests/support/XorShift.h"
#include "tool/output/ViewNames.h"

namespace {

// Checks ShowText and WriteShown against each other, through views that ViewNamed fills in from a
// name. Fixed rows pin what particular bytes show as, and random bytes then go through both
// functions in view after view, once whole and once cut at 64 bytes. The remaining tests cover the
// failures, where a function returns false and leaves the reason in its error string. A name that
// should work but fails is reported together with that reason.
TTextView View(const std::string& name) {
  TTextView view;
  std::string error;
  EXPECT_TRUE(ViewNamed(name, &view, &error)) << name << ": " << error;
  return view;
}

// A row is used in both directions, so Shown must be the exact spelling ShowText picks, not just
// one that WriteShown accepts.
struct TShowCase {
  const char* View;
  const char* Bytes;  // hex
  const char* Shown;
};

TEST(ViewsTest, ShowsWhatAViewCannotShowAsEscapes) {
  // In the long utf16le row, 3D D8 00 DE is a surrogate pair and shows as one character. 00 D8 has
  // 41 00 after it instead of a low half, so its two bytes are escaped in data order, and the last
  // 42 is half a unit. In utf8, C2 85 is well formed but encodes a control character, so it is
  // escaped too.
  const TShowCase cases[] = {
      {"latin1", "48 09 0A 0D 5C 00 7F 85 E9 2E", "H\\t\\n\\r\\\\\\x00\\x7f\\x85\u00e9."},
      {"utf8", "E3 83 86 E3 83 C3 A9 C0 80 0A", "\u30c6\\xe3\\x83\u00e9\\xc0\\x80\\n"},
      {"utf8", "C2 85 F0 9F 98 80", "\\xc2\\x85\U0001F600"},
      {"utf16le", "41 00 3D D8 00 DE 00 D8 41 00 09 00 01 00 00 DC 42", "A\U0001F600\\x00\\xd8A\\t\\x01\\x00\\x00\\xdc\\x42"},
      {"utf16be", "00 41 D8 3D DE 00 00 0A 04 2F 00", "A\U0001F600\\n\u042f\\x00"},
      {"utf16le", "3D D8 00 DE", "\U0001F600"},  // a pair that ends the bytes
      {"utf16be", "D8 3D DE 00", "\U0001F600"},
      {"hex", "00 AB FF", "00abff"},
      // ED 40 decodes, but encodes back as FA 5C: shown as its bytes.
      {"cp932", "82 A0 41 5C 0A ED 40 B1 82", "\u3042A\\\\\\n\\xed@\uff71\\x82"},
      {"cp1251", "CF F0 E8 E2 E5 F2 98 00", "\u041f\u0440\u0438\u0432\u0435\u0442\\x98\\x00"},
      {"cp1252", "80 81 E9", "\u20ac\\x81\u00e9"},
      {"cp1250", "8A E8 9D", "\u0160\u010d\u0165"},
  };
  for (const TShowCase& c : cases) {
    SCOPED_TRACE(std::string(c.View) + " " + c.Bytes);
    TTextView view = View(c.View);
    EXPECT_EQ(ShowText(view, Hex(c.Bytes)), c.Shown);
    std::string bytes, error;
    ASSERT_TRUE(WriteShown(view, c.Shown, &bytes, &error)) << error;
    // Passing the row's hex through Hex and ToHex gives both sides the same spelling, so they
    // differ only when the bytes do.
    EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.Bytes)));
  }
}

// Random bytes, half of them high, so that multi-byte characters, broken
// sequences, controls and surrogates all turn up.
std::string RandomBytes(uint32_t& state) {
  // Lengths run from 0 to 89, so some strings are empty and some are longer than the 64-byte cut.
  std::string bytes(XorShift(state) % 90, '\0');
  for (char& byte : bytes) {
    uint32_t r = XorShift(state);
    // Bit 8 of r picks the high half: 0x1C3 gives 0x80 | 0x43 = 0xC3. With the bit clear, a
    // multiple of 5 gives a control character: 50 >> 3 = 6. Other values keep their low seven
    // bits.
    byte = static_cast<char>(r & 0x100 ? 0x80 | (r & 0x7F) : r % 5 == 0 ? (r >> 3) % 0x20 : r & 0x7F);
  }
  return bytes;
}

TEST(ViewsTest, WhatIsShownWritesBackToTheVeryBytesAndACutKeepsCharactersWhole) {
  for (const char* name : {"hex", "latin1", "utf8", "utf16le", "utf16be", "cp932", "cp1251", "cp1252", "cp65001"}) {
    SCOPED_TRACE(name);
    TTextView view = View(name);
    // The seed is set again for each view, so all of them get the same strings and a failure
    // repeats on the next run.
    uint32_t state = 0x9E3779B9;
    for (int round = 0; round < 3000; ++round) {
      std::string bytes = RandomBytes(state);
      std::string shown = ShowText(view, bytes);
      // The cast matters where char is signed: bytes from 0x80 up would be negative there and
      // count as below 0x20.
      for (char c : shown)
        ASSERT_FALSE(static_cast<uint8_t>(c) < 0x20 || c == 0x7F) << "a control character is shown as itself: " << ToHex(bytes);
      std::string back, error;
      ASSERT_TRUE(WriteShown(view, shown, &back, &error)) << error << ": " << ToHex(bytes);
      ASSERT_EQ(ToHex(back), ToHex(bytes)) << shown;

      bool cut;
      std::string head = ShowText(view, bytes, 64, &cut);
      // back still holds the whole string from above, so the checks that follow pass only if
      // WriteShown replaces its contents instead of appending.
      ASSERT_TRUE(WriteShown(view, head, &back, &error)) << "the cut split an escape: " << head;
      ASSERT_EQ(bytes.compare(0, back.size(), back), 0) << "the cut split a character: " << head;
      // The limit counts bytes of data, not shown characters, and may be passed to finish a
      // character but not undershot while data remains.
      ASSERT_GE(back.size(), std::min<size_t>(bytes.size(), 64)) << head;
      ASSERT_EQ(cut, back.size() < bytes.size());
    }
  }
}

TEST(ViewsTest, ACutShowsTheCharacterThatStraddlesItWhole) {
  bool cut;
  // The three-byte character fills bytes 63 to 65, so the head covers 66 bytes and B is left over,
  // which makes cut true. Below, the tab is byte 63 and ends exactly at the limit, so nothing is
  // left even though it shows as two characters.
  std::string bytes = std::string(63, 'A') + "\xe3\x81\x82" + "B";
  EXPECT_EQ(ShowText(View("utf8"), bytes, 64, &cut), std::string(63, 'A') + "\xe3\x81\x82");
  EXPECT_TRUE(cut);
  EXPECT_EQ(ShowText(View("latin1"), std::string(63, 'A') + '\t', 64, &cut), std::string(63, 'A') + "\\t");
  EXPECT_FALSE(cut);
}

struct TWriteCase {
  const char* View;
  const char* Shown;
  const char* Bytes;  // hex; null: refused
  const char* Error;  // a part of the reason
};

TEST(ViewsTest, WritesTextInTheViewAndRefusesWhatItCannotHold) {
  const TWriteCase cases[] = {
      {"cp932", "\u3042\\x00", "82 A0 00", nullptr},
      {"utf16be", "A\U0001F600", "00 41 D8 3D DE 00", nullptr},
      {"utf16le", "\\xff", "FF", nullptr},
      {"hex", "0123456789abcdefABCDEF", "01 23 45 67 89 AB CD EF AB CD EF", nullptr},
      {"latin1", "\u044f", nullptr, "'\u044f' (U+044F) cannot be written in latin1"},
      {"cp1252", "a\u044f", nullptr, "'\u044f' (U+044F) cannot be written in cp1252"},
      {"cp932", "\u00e9", nullptr, "'\u00e9' (U+00E9) cannot be written in cp932"},  // no best fit to 'e'
      {"cp1251", "\U0001F600", nullptr, "(U+1F600) cannot be written in cp1251"},
      {"hex", "4g", nullptr, "'g' is not a hex digit"},
      {"hex", "414", nullptr, "an odd number of digits (3)"},
      {"utf8", "\\q", nullptr, "unknown escape \\q"},
      {"latin1", "\\x4", nullptr, "two hex digits"},
      {"utf8", "\xff", nullptr, "the byte 0xFF, which is not UTF-8"},
  };
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(std::string(c.View) + " " + c.Shown);
    std::string bytes, error;
    bool written = WriteShown(View(c.View), c.Shown, &bytes, &error);
    // Stopping here keeps a null Bytes from reaching Hex when a row that should be refused is
    // written after all.
    ASSERT_EQ(written, c.Bytes != nullptr) << error;
    if (written)
      EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.Bytes)));
    else
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
}

TEST(ViewsTest, NamesThatAreNoViewSayWhy) {
  struct {
    const char* Name;
    const char* Error;
  } cases[] = {
      {"cp99999", "code page 99999 is not installed here"},
      {"cp0", "code page 0 stands for the system's own"},
      {"cp00003", "code page 00003 stands for the system's own"},
      {"cp", "'cp' is no code page"},
      {"cp-1", "'cp-1' is no code page"},
      {"cp1252x", "'cp1252x' is no code page"},
      {"cp1234567", "'cp1234567' is no code page"},
      {"UTF8", "unknown text view 'UTF8'; the views are hex, latin1, utf8, utf16le, utf16be or cpNNN"},
      {"", "unknown text view ''"},
  };
  // The number decides, not its spelling: cp00003 is refused as code page 3, yet the message keeps
  // the name as typed. Names are case-sensitive, so UTF8 is unknown.
  for (auto& c : cases) {
    TTextView view;
    std::string error;
    EXPECT_FALSE(ViewNamed(c.Name, &view, &error)) << c.Name;
    EXPECT_NE(error.find(c.Error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
