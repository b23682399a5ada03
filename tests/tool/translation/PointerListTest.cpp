// Pointers one by one, from a file of PLACE SIZE ORDER [BASE|map=...] lines.
#include <gtest/gtest.h>

#include "tests/support/ToolErrorOf.h"
#include "tool/translation/PointerList.h"

namespace {

// Text lists of pointers are parsed into blocks, one table of a single pointer for each line that
// holds one. The first test follows good lines three ways: to the block's name, to the line
// written from its table, and back through the parser to the same name. The second gives bad lists
// and checks that the error names the file and, where a line is at fault, its number.
TEST(PointerListTest, EachLineIsATableOfOnePointer) {
  const std::string list =
      "\xEF\xBB\xBF# menu pointers, in code\r\n"
      "0x40 2 le\r\n"
      "\r\n"
      "  96\t3 BE  -0x10   # the title\n"
      "0x1000 2 le map=table-bank:0x4000:0x8000\n"
      "0x2000 2 le base=here\n"
      "0x3001 2 le map=bank-byte:-1:0x4000:0x8000:0x10\n"
      "0 1 le  # the data's first byte\n";
  const std::vector<TBlock> blocks = ParsePointerList(list, "pointers.txt", "--pointers");
  // Each as the one-entry table that a dump's header records.
  const char* forms[] = {"0x40,1,2,le", "0x60,1,3,be,3,-0x10", "0x1000,1,2,le,2,map=table-bank:0x4000:0x8000",
                         "0x2000,1,2,le,2,base=here", "0x3001,1,2,le,2,map=bank-byte:-0x1:0x4000:0x8000:0x10",
                         "0x0,1,1,le"};
  // The written form is normalized: 96 becomes 0x60, BE becomes be, -1 becomes -0x1, and comments
  // and extra blanks are gone. Both arrays follow the order of the list, as the loop pairs them by
  // index.
  const char* lines[] = {"0x40 2 le", "0x60 3 be -0x10", "0x1000 2 le map=table-bank:0x4000:0x8000",
                         "0x2000 2 le base=here", "0x3001 2 le map=bank-byte:-0x1:0x4000:0x8000:0x10",
                         "0x0 1 le"};
  ASSERT_EQ(blocks.size(), std::size(forms));
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].Kind, TBlock::Pointers);
    EXPECT_EQ(BlockName(blocks[i]), std::string("--pointers ") + forms[i]);
    EXPECT_EQ(PointerListLine(blocks[i].Table), lines[i]);
    // The line written reads back as the same pointer.
    EXPECT_EQ(BlockName(ParsePointerList(lines[i], "again.txt", "--pointers").at(0)), BlockName(blocks[i]));
  }
  EXPECT_EQ(blocks[1].Table.Base, -0x10);
  // The bank byte before the pointer is the table's too.
  EXPECT_EQ(BlockRanges(blocks[4], 0x4000)[0].Begin, 0x3000);
}

TEST(PointerListTest, ABadLineIsRefusedWithTheFileAndItsLine) {
  struct {
    const char* List;
    std::string Error;
  } cases[] = {
      {"0x40 2 le\n0x42 2\n", "pointers.txt line 2: write PLACE SIZE ORDER [BASE|base=...|map=...]"},
      {"0x40 2 le 0 extra\n", "pointers.txt line 1: write PLACE SIZE ORDER"},
      {"\n\nplace 2 le\n", "pointers.txt line 3: PLACE 'place' is not a position"},
      {"-4 2 le\n", "pointers.txt line 1: PLACE '-4' is not a position"},
      {"0x40 5 le\n", "pointers.txt line 1: SIZE '5' is not 1 to 4"},
      {"0x40 2 middle\n", "pointers.txt line 1: ORDER 'middle' is not le or be"},
      {"0x40 2 le base=nowhere\n", "pointers.txt line 1: 'base=nowhere' is not base=here, base=table, base=after"},
      {"0x40 2 le map=bank32k\n", "pointers.txt line 1: a 24-bit address needs SIZE 3 or 4, not 2"},
      {"0x40 2 le map=bank-byte:0:0x4000:0x8000\n", "pointers.txt line 1: the bank byte at 0x0 is a byte of the pointer"},
      {"# nothing but a comment\r\n\r\n", "pointers.txt: no pointers; give one a line"},
      {"", "pointers.txt: no pointers"},
  };
  for (const auto& c : cases) {
    const std::string error = ToolErrorOf([&] { ParsePointerList(c.List, "pointers.txt", "--pointers"); });
    // Searching backwards from offset 0 can match only at the start, so each expected text is a
    // prefix and the rest of a long message may change freely.
    EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.List << "\n  gave: " << error;
  }
}

}  // namespace
