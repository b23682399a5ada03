// The forms that say where a job's strings are, and blocks that must not overlap.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ToolErrorOf.h"
#include "tool/base/ToolError.h"
#include "tool/translation/Blocks.h"

namespace {

// Turns the text of --pointers, --walk and --at options into TBlock values and checks what comes
// out. The parsers fill in a block's table, range or positions, or throw an error that names the
// option. PointersOption, BlockName and BlocksLine print blocks back in one fixed spelling, which
// the parsers accept again. CheckBlocks then needs the size of the data to refuse blocks that
// start outside it, run past it or share bytes, and BlockRanges gives the bytes a block covers.
TEST(BlocksTest, PointerTablesParseInEveryForm) {
  struct {
    std::string Form;
    // With ..END the count is worked out: the last pointer needs room for its SIZE, not for a
    // whole STEP. From 0x10 to 0x21 with SIZE 4 and STEP 6, pointers start at 0x10, 0x16 and 0x1c.
    // The last ends at 0x20, so there are 3, although 0x1c + 6 is past the end.
    int64_t Start, Count;
    int Size;
    bool Big;
    // An empty or absent STEP becomes SIZE. Base needs 64 bits because it may be as low as
    // -0xFFFFFFFF, which an int32_t cannot hold.
    int64_t Step, Base;
    // The printed form has START in hex, COUNT in decimal and the short order name. STEP and BASE
    // are left out when they are SIZE and 0, but a BASE brings its STEP along: 0,1,1,le,,5 prints
    // as 0x0,1,1,le,1,0x5.
    std::string Printed;
  } cases[] = {
      {"0x100,40,2,le", 0x100, 40, 2, false, 2, 0, "0x100,40,2,le"},
      {"256,3,4,BE,8,-0x10", 256, 3, 4, true, 8, -16, "0x100,3,4,be,8,-0x10"},
      {"0x10,..0x20,2,little", 0x10, 8, 2, false, 2, 0, "0x10,8,2,le"},
      {"0x10,..0x21,4,big,6", 0x10, 3, 4, true, 6, 0, "0x10,3,4,be,6"},
      {"0x10,..0x14,4,be", 0x10, 1, 4, true, 4, 0, "0x10,1,4,be"},
      {"0,1,1,le,,5", 0, 1, 1, false, 1, 5, "0x0,1,1,le,1,0x5"},
      {" 0x10 , 0x2 , 3 , le , 4 , -0xFFFFFFFF ", 0x10, 2, 3, false, 4, -0xFFFFFFFFll, "0x10,2,3,le,4,-0xffffffff"},
      {"0x7fffffff,2147483647,1,le", 0x7FFFFFFF, 0x7FFFFFFF, 1, false, 1, 0, "0x7fffffff,2147483647,1,le"},
  };
  for (const auto& c : cases) {
    const TBlock block = ParsePointers(c.Form, "--pointers");
    const TPointerTable& t = block.Table;
    EXPECT_EQ(block.Kind, TBlock::Pointers);
    EXPECT_EQ(t.Start, c.Start) << c.Form;
    EXPECT_EQ(t.Count, c.Count) << c.Form;
    EXPECT_EQ(t.Size, c.Size) << c.Form;
    EXPECT_EQ(t.BigEndian, c.Big) << c.Form;
    EXPECT_EQ(t.Step, c.Step) << c.Form;
    EXPECT_EQ(t.Base, c.Base) << c.Form;
    EXPECT_EQ(PointersOption(t), c.Printed);
    const TPointerTable again = ParsePointers(PointersOption(t), "--pointers").Table;
    EXPECT_TRUE(again.Start == t.Start && again.Count == t.Count && again.Size == t.Size &&
                again.BigEndian == t.BigEndian && again.Step == t.Step && again.Base == t.Base)
        << c.Printed;
  }
}

// Several rows sit just past a limit. 0x80000000 is one more than the largest position,
// 0x100000000 one more than the largest BASE, and ..0x11 after START 0x10 leaves one byte for a
// pointer of 2.
TEST(BlocksTest, BadPointerOptionsNameThePartThatIsWrong) {
  struct {
    std::string Form, Error;
  } cases[] = {
      {"0x100,40,2", "write START,COUNT,SIZE,ORDER"},
      {"0,1,2,le,2,0,9", "write START,COUNT,SIZE,ORDER"},
      {"x,1,1,le", "START 'x' is not a position"},
      {"-4,1,1,le", "START '-4' is not a position"},
      {"0x80000000,1,1,le", "START '0x80000000' is not a position"},
      {"0,0,1,le", "COUNT '0' is not a number of pointers"},
      {"0,many,1,le", "COUNT 'many'"},
      {"0,1,5,le", "SIZE '5' is not 1 to 4"},
      {"0,1,0,le", "SIZE '0' is not 1 to 4"},
      {"0,1,2,mid", "ORDER 'mid' is not le or be"},
      {"0,1,2,le,1", "STEP 1 is less than SIZE 2"},
      {"0,1,2,le,two", "STEP 'two'"},
      {"0,1,2,le,2,0x100000000", "BASE '0x100000000' is not a number within 32 bits"},
      {"0,1,2,le,2,--1", "BASE '--1'"},
      {"0x10,..0x11,2,le", "END 0x11 leaves no room for a pointer after START 0x10"},
      {"0x10,..0x8,2,le", "END 0x8 leaves no room"},
      {"0x10,..,2,le", "END '' is not a position"},
  };
  for (const auto& c : cases) {
    const std::string error = ToolErrorOf([&] { ParsePointers(c.Form, "--pointers"); });
    // rfind with position 0 matches only at the start, so the message must open with the option
    // and the whole form as it was typed, not as it would be printed.
    EXPECT_EQ(error.rfind("--pointers '" + c.Form + "': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Form << "\n  gave: " << error;
  }
}

// A map or a relative base stands where BASE would, as the sixth part. A plain base=NUMBER is the
// same as writing the number there, so base=-16 prints as -0x10 and base=0 disappears.
TEST(BlocksTest, MapsAndRelativeBasesParseAndPrintAsTheyAreWritten) {
  struct {
    std::string Form, Printed;
    TMapKind Kind;
    // Fields a map does not use stay 0. That includes BankSize and Window for bank32k, whose sizes
    // are fixed by its kind. BankAt counts from the pointer's first byte and may be negative: -1
    // is the byte just before it.
    int64_t BankSize, Window, Header, BankAt;
  } cases[] = {
      {"0x100,4,2,le,2,base=here", "0x100,4,2,le,2,base=here", TMapKind::FromHere, 0, 0, 0, 0},
      {"0x100,4,2,le,,base=table", "0x100,4,2,le,2,base=table", TMapKind::FromTable, 0, 0, 0, 0},
      {"0x100,4,2,le,4,base=after", "0x100,4,2,le,4,base=after", TMapKind::FromAfter, 0, 0, 0, 0},
      {"0x100,4,2,le,2,base=-16", "0x100,4,2,le,2,-0x10", TMapKind::Plus, 0, 0, 0, 0},
      {"0x100,4,2,le,2,base=-0xffffffff", "0x100,4,2,le,2,-0xffffffff", TMapKind::Plus, 0, 0, 0, 0},
      {"0x100,4,2,le,2,base=0", "0x100,4,2,le", TMapKind::Plus, 0, 0, 0, 0},
      {"0x4000,4,2,le,2,map=table-bank:16384:0x4000", "0x4000,4,2,le,2,map=table-bank:0x4000:0x4000",
       TMapKind::TableBank, 0x4000, 0x4000, 0, 0},
      {"0x10,4,2,le,2,map=table-bank:0x2000:0x8000:16", "0x10,4,2,le,2,map=table-bank:0x2000:0x8000:0x10",
       TMapKind::TableBank, 0x2000, 0x8000, 0x10, 0},
      {"0x10,4,2,be,3,map=bank-byte:2:0x4000:0x8000", "0x10,4,2,be,3,map=bank-byte:0x2:0x4000:0x8000",
       TMapKind::BankByte, 0x4000, 0x8000, 0, 2},
      {"0x11,4,2,le,3,map=bank-byte:-1:0x4000:0x8000:0x10", "0x11,4,2,le,3,map=bank-byte:-0x1:0x4000:0x8000:0x10",
       TMapKind::BankByte, 0x4000, 0x8000, 0x10, -1},
      {"0x11,1,2,le,,map=bank-byte:+4:0x100:0", "0x11,1,2,le,2,map=bank-byte:0x4:0x100:0x0", TMapKind::BankByte,
       0x100, 0, 0, 4},
      // 3 bytes, the most with a bank byte
      {"0x10,4,3,le,4,map=bank-byte:3:0x100:0", "0x10,4,3,le,4,map=bank-byte:0x3:0x100:0x0", TMapKind::BankByte,
       0x100, 0, 0, 3},
      // the bank byte is the data's first byte
      {"1,1,2,le,3,map=bank-byte:-1:0x100:0", "0x1,1,2,le,3,map=bank-byte:-0x1:0x100:0x0", TMapKind::BankByte,
       0x100, 0, 0, -1},
      // 0x8000 + 0x8000 = 0x10000: the window ends with the values of 2 bytes
      {"0,1,2,le,2,map=table-bank:0x8000:0x8000", "0x0,1,2,le,2,map=table-bank:0x8000:0x8000", TMapKind::TableBank,
       0x8000, 0x8000, 0, 0},
      {"0,4,3,le,3,map=bank32k", "0x0,4,3,le,3,map=bank32k", TMapKind::Banks32K, 0, 0, 0, 0},
      {"0,4,3,le,3,map=bank32k:512", "0x0,4,3,le,3,map=bank32k:0x200", TMapKind::Banks32K, 0, 0, 0x200, 0},
      {"0,4,4,be,4,map=flat4m:0x200", "0x0,4,4,be,4,map=flat4m:0x200", TMapKind::Flat4M, 0, 0, 0x200, 0},
  };
  for (const auto& c : cases) {
    const TPointerTable t = ParsePointers(c.Form, "--pointers").Table;
    EXPECT_EQ(t.Map.Kind, c.Kind) << c.Form;
    EXPECT_EQ(t.Map.BankSize, c.BankSize) << c.Form;
    EXPECT_EQ(t.Map.Window, c.Window) << c.Form;
    EXPECT_EQ(t.Map.Header, c.Header) << c.Form;
    EXPECT_EQ(t.Map.BankAt, c.BankAt) << c.Form;
    EXPECT_EQ(PointersOption(t), c.Printed);
    // The printed form must print as itself, so parsing and printing again changes nothing
    // further.
    EXPECT_EQ(PointersOption(ParsePointers(c.Printed, "--pointers").Table), c.Printed);
  }

  // A pointer and its bank byte must fit in STEP only when another pointer follows. With STEP 2
  // and the bank byte at -1, the second pointer at 0x13 would take its bank from 0x12, the last
  // byte of the first. The accepted row with +4 above spans 5 bytes at STEP 2, but has one
  // pointer. SIZE stops at 3 there because the bank byte goes above the pointer's bytes in a
  // 32-bit value.
  struct {
    std::string Form, Error;
  } bad[] = {
      {"0,1,2,le,2,base=there", "'base=there' is not base=here, base=table, base=after or base=NUMBER"},
      {"0,1,2,le,2,map=lorom", "map 'lorom' is not table-bank, bank-byte, bank32k or flat4m"},
      {"0,1,2,le,2,map=table-bank:0x4000", "write map=table-bank:SIZE:WINDOW[:HEADER]"},
      {"0,1,2,le,2,map=table-bank:0:0x4000", "SIZE '0' is not a number from 0x1 to 0x7fffffff"},
      {"0,1,2,le,2,map=table-bank:0x4000:x", "WINDOW 'x' is not a number"},
      {"0,1,3,le,3,map=bank32k:0x200:1", "write map="},
      {"0,1,2,le,2,map=bank32k", "a 24-bit address needs SIZE 3 or 4, not 2"},
      {"0,1,2,le,2,map=flat4m:0x200", "a 24-bit address needs SIZE 3 or 4, not 2"},
      // 0xc000 + 0x8000 = 0x14000, past the 0x10000 values of 2 bytes
      {"0,1,2,le,2,map=table-bank:0x8000:0xc000", "the window 0xc000 of 0x8000 bytes does not fit in 2 bytes"},
      {"0x8,1,2,le,2,map=table-bank:0x4000:0x4000:0x10", "the table at 0x8 lies in the header of 0x10 bytes"},
      {"0,1,2,le,3,map=bank-byte:1:0x4000:0x8000", "the bank byte at 0x1 is a byte of the pointer"},
      {"0,1,2,le,3,map=bank-byte:-1:0x4000:0x8000", "the bank byte at -0x1 lies before the data"},
      {"0,2,2,le,2,map=bank-byte:2:0x4000:0x8000", "a pointer and its bank byte take 3 bytes, more than STEP 2"},
      {"0x11,2,2,le,2,map=bank-byte:-1:0x4000:0x8000", "a pointer and its bank byte take 3 bytes, more than STEP 2"},
      {"0,1,4,le,5,map=bank-byte:4:0x10:0", "a pointer with a bank byte has SIZE 1 to 3, not 4"},
  };
  for (const auto& c : bad) {
    const std::string error = ToolErrorOf([&] { ParsePointers(c.Form, "--pointers"); });
    EXPECT_EQ(error.rfind("--pointers '" + c.Form + "': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Form << "\n  gave: " << error;
  }
  // 0x81 + 0x80 = 0x101, past the 0x100 values of one byte.
  EXPECT_EQ(ToolErrorOf([] { ParsePointers("0,1,1,le,1,map=table-bank:0x80:0x81", "--pointers"); }),
            "--pointers '0,1,1,le,1,map=table-bank:0x80:0x81': the window 0x81 of 0x80 bytes does not fit in 1 byte");
}

TEST(BlocksTest, RangesAndPositionsParseOrSayWhy) {
  struct {
    std::string Form;
    int64_t Begin, End;
    // Empty for a form that parses. When it is set, Begin and End are placeholders and are not
    // compared.
    std::string Error;
  } ranges[] = {
      {"0x10..0x20", 0x10, 0x20, ""},
      {"16..", 16, ToEnd, ""},
      {"0 .. 0X7FFFFFFF", 0, 0x7FFFFFFF, ""},
      {"0x10", 0, 0, "write A..B, or A.. for the rest of the data"},
      {"0x20..0x10", 0, 0, "the end 0x10 is not after the start 0x20"},
      {"5..5", 0, 0, "the end 5 is not after the start 5"},
      {"a..b", 0, 0, "the start 'a' is not a position"},
      {"..5", 0, 0, "the start '' is not a position"},
      {"-1..5", 0, 0, "the start '-1' is not a position"},
      {"0..0x1g", 0, 0, "the end '0x1g' is not a position"},
  };
  for (const auto& c : ranges) {
    if (!c.Error.empty()) {
      const std::string error = ToolErrorOf([&] { ParseWalk(c.Form, "--walk"); });
      EXPECT_NE(error.find("--walk '" + c.Form + "': " + c.Error), std::string::npos) << error;
      continue;
    }
    // An open end stays the marker ToEnd in the block, since the size of the data is not known
    // while parsing.
    const TBlock block = ParseWalk(c.Form, "--walk");
    EXPECT_EQ(block.Kind, TBlock::Walk);
    EXPECT_EQ(block.Range.Begin, c.Begin) << c.Form;
    EXPECT_EQ(block.Range.End, c.End) << c.Form;
  }

  // Positions stay in the order given, here with 0 last. Sorting is left to BlockRanges.
  EXPECT_EQ(ParseAt({"0x10", "32", "0"}, "--at").Positions, (std::vector<int64_t>{16, 32, 0}));
  EXPECT_NE(ToolErrorOf([] { ParseAt({"0x10", "abc"}, "--at"); }).find("--at: 'abc' is not a position"), std::string::npos);
  EXPECT_NE(ToolErrorOf([] { ParseAt({}, "--at"); }).find("--at needs a position"), std::string::npos);
  // The byte order mark is a literal of its own because \xBF followed by 0 would read as one
  // longer hex escape. The list may have CRLF or LF line ends, empty lines, and blanks around a
  // number.
  EXPECT_EQ(ParseAtList("\xEF\xBB\xBF" "0x10\r\n\r\n32\n  0x40 \t\n", "at.txt", "--at").Positions,
            (std::vector<int64_t>{16, 32, 64}));
  EXPECT_NE(ToolErrorOf([] { ParseAtList("0x10\n\nzz\n", "at.txt", "--at"); }).find("at.txt line 3: 'zz' is not a position"),
            std::string::npos);
  // A list of nothing but blank lines is an error, not a block without positions.
  EXPECT_NE(ToolErrorOf([] { ParseAtList("\r\n \n", "at.txt", "--at"); }).find("at.txt: no positions"), std::string::npos);
}

// Ranges include their start and not their end, so blocks that touch are accepted: the table at
// 0x100 ends at 0x100 + 4 × 2 = 0x108, where --at begins. The same position twice within one --at
// is no overlap either. A position counts as one byte, hence 0x40..0x41, and the message names
// just the position that collides.
TEST(BlocksTest, BlocksOutsideTheDataOrSharingBytesAreRefused) {
  const int64_t size = 0x200;
  struct {
    // The order of the blocks does not matter. An overlap is reported with the block that starts
    // lower first, so 0x50..0x60 comes second in the message though it is given first. The table
    // at 0x1f0 needs 9 × 2 = 18 bytes and would end at 0x202, past 0x200.
    std::vector<TBlock> Blocks;
    std::string Error;  // empty: accepted
  } cases[] = {
      {{ParseWalk("0..0x100", "--walk"), ParsePointers("0x100,4,2,le", "--pointers"), ParseAt({"0x108", "0x108", "0x1ff"}, "--at")}, ""},
      {{ParseWalk("0x100..", "--walk"), ParseWalk("0..0x100", "--walk")}, ""},
      {{ParseWalk("0..0x100", "--walk"), ParsePointers("0xf0,16,2,le", "--pointers")},
       "blocks overlap: --walk 0x0..0x100 and --pointers 0xf0,16,2,le share 0xf0..0x100"},
      {{ParseAt({"0x10", "0x40"}, "--at"), ParseWalk("0x20..0x80", "--walk")}, "blocks overlap: --walk 0x20..0x80 and --at 0x40 share 0x40..0x41"},
      {{ParseWalk("0x50..0x60", "--walk"), ParseWalk("0..", "--walk")}, "blocks overlap: --walk 0x0.. and --walk 0x50..0x60 share 0x50..0x60"},
      {{ParsePointers("0,4,4,le", "--pointers"), ParsePointers("0xc,..0x20,2,be,2,-0x10", "--pointers")},
       "--pointers 0x0,4,4,le and --pointers 0xc,10,2,be,2,-0x10 share 0xc..0x10"},
      {{ParseWalk("0x200..0x300", "--walk")}, "--walk 0x200..0x300 starts outside the data (the data has 512 bytes)"},
      {{ParseAt({"0x10", "0x200"}, "--at")}, "--at 0x200 starts outside the data"},
      {{ParsePointers("0x1f0,9,2,le", "--pointers")}, "--pointers 0x1f0,9,2,le: the table runs past the end of the data"},
  };
  for (const auto& c : cases) {
    const std::string error = ToolErrorOf([&] { CheckBlocks(c.Blocks, size); });
    if (c.Error.empty()) EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
  // Empty data has no valid position, not even 0, since a start must be below the size.
  EXPECT_NE(ToolErrorOf([] { CheckBlocks({ParseAt({"0"}, "--at")}, 0); }).find("--at 0x0 starts outside the data"), std::string::npos);
}

TEST(BlocksTest, BlocksNameTheirOptionsAndBytes) {
  EXPECT_EQ(BlockName(ParseWalk("16..0x20", "--walk")), "--walk 0x10..0x20");
  // BlockName shortens a long --at after three positions to keep messages readable. BlocksLine
  // below must list them all, or its text could not give the blocks again.
  EXPECT_EQ(BlockName(ParseAt({"1", "2", "3", "4"}, "--at")), "--at 0x1 0x2 0x3 ...");
  EXPECT_EQ(BlockName(ParsePointers("0x10,..0x20,2,le", "--pointers")), "--pointers 0x10,8,2,le");
  // What a dump records: every block, each --at with all its positions, as
  // options that give the blocks again.
  EXPECT_EQ(BlocksLine({ParseWalk("16..", "--walk"), ParseAtList("1\n\n0x2\n3\n4\n", "at.txt", "--at"),
                        ParsePointers("0x40,2,4,be,4,-0x10", "--pointers")}),
            "--walk 0x10.. --at 0x1 0x2 0x3 0x4 --pointers 0x40,2,4,be,4,-0x10");
  EXPECT_EQ(BlocksLine({}), "");
  // The size passed in replaces an open end, so callers get a real end and not ToEnd.
  auto ranges = BlockRanges(ParseWalk("0x10..", "--walk"), 0x100);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].End, 0x100);
  ranges = BlockRanges(ParsePointers("0x10,3,2,le,4", "--pointers"), 0x100);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].Begin, 0x10);
  // The last pointer starts at 0x10 + 2 × 4 = 0x18 and adds its 2 bytes, not a whole STEP. The
  // unused bytes between pointers belong to the single range, so another block placed in such a
  // gap would overlap the table.
  EXPECT_EQ(ranges[0].End, 0x1a);
  // Bank bytes are the table's too: 0x11 − 1 up to the last pointer 0x11 + 2 × 3 and its 2 bytes.
  ranges = BlockRanges(ParsePointers("0x11,3,2,le,3,map=bank-byte:-1:0x4000:0x8000", "--pointers"), 0x100);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].Begin, 0x10);
  EXPECT_EQ(ranges[0].End, 0x19);
  // and after: 0x10 up to 0x10 + 2 × 4 + 2 (the pointer) + 1 (its bank byte at +2)
  ranges = BlockRanges(ParsePointers("0x10,3,2,le,4,map=bank-byte:2:0x4000:0x8000", "--pointers"), 0x100);
  EXPECT_EQ(ranges[0].End, 0x1b);
  ranges = BlockRanges(ParseAt({"9", "3", "9"}, "--at"), 0x100);
  // The positions come back sorted and without duplicates, one byte each: 9, 3, 9 gives 3..4 and
  // 9..10.
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].Begin, 3);
  EXPECT_EQ(ranges[1].End, 10);
}

}  // namespace
