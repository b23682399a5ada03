// The CSV writer and reader: RFC 4180 as spreadsheets write it.
#include <gtest/gtest.h>

#include "tool/translation/Csv.h"

namespace {

// Checks the exact bytes that WriteCsv makes of a dump, and what ReadCsv makes of CSV text that
// other programs may have rearranged. Expected output and input are spelled out as literals, so a
// change in quoting, column order or message wording shows up here. ReadCsv fills a dump and
// returns true, or returns false with a message that starts with a line number. The last test
// joins the two by writing a dump, reading it back and comparing the whole.
TEST(CsvTest, WritesABomTheColumnsTheFileRowAndOneRowAString) {
  TDump dump;
  dump.Header.Plugin = "CountedWide.tbx";
  dump.Header.SourceSha256 = std::string(64, 'b');
  TEntry entry;
  entry.Position = 0x10;
  entry.Text = "a, \"b\"";
  entry.Translation = "";
  entry.Extent = 7;
  entry.Stored = 6;
  entry.Pointers = {"0x00000100 [0]"};
  entry.Fuzzy = true;
  TEntry plain;
  plain.Position = 0x17;
  plain.Text = "x";
  dump.Entries = {entry, plain};
  EXPECT_EQ(WriteCsv(dump),
            "\xEF\xBB\xBF"
            "position,original,translation,extent,notes\r\n"
            "file,,,,\"Plugin: CountedWide.tbx\nSource-SHA256: " + std::string(64, 'b') + "\"\r\n"
            "0x00000010,\"a, \"\"b\"\"\",\\empty,7,\"writing back stores: 6 bytes\npointer: 0x00000100 [0]\nfuzzy\"\r\n"
            "0x00000017,x,,,\r\n");
}

// As a spreadsheet or a script may leave it: columns moved and added, no byte
// order mark, LF and CR line ends, the file row last, fields quoted or not.
TEST(CsvTest, ReadsColumnsByNameInAnyOrderAndAnyLineEnd) {
  // The second row ends in a lone CR and the others in LF, while the CR LF inside quotes belongs
  // to the text. Positions come in decimal (16) and hex (0x20), and the unknown column Checked is
  // passed over. In the notes, LF followed by CR makes two line ends, so a blank line stands
  // between the two notes.
  const std::string csv =
      "Notes, Translation ,Position,Checked,ORIGINAL\n"
      "\"extent: 3\n\rcut by the end of the data\",\"hi, \"\"you\"\"\",16,yes,\"two\r\nlines\"\r"
      "\"\",,0x20,,\n"
      "\"Source: a.bin\nSource-Size: 5\",,file,,\n";
  TDump dump;
  std::string error;
  ASSERT_TRUE(ReadCsv(csv, &dump, &error)) << error;
  EXPECT_EQ(dump.Header.Source, "a.bin");
  EXPECT_EQ(dump.Header.SourceSize, 5u);
  ASSERT_EQ(dump.Entries.size(), 2u);
  EXPECT_EQ(dump.Entries[0].Position, 16);
  EXPECT_EQ(dump.Entries[0].Text, "two\r\nlines");
  EXPECT_EQ(dump.Entries[0].Translation, "hi, \"you\"");
  EXPECT_EQ(dump.Entries[0].Extent, 3u) << "from the notes, with no extent column";
  EXPECT_TRUE(dump.Entries[0].Cut);
  EXPECT_EQ(dump.Entries[1].Position, 0x20);
  // An empty field means no translation at all. A translation that is set but empty is written as
  // \empty, as the first test shows.
  EXPECT_FALSE(dump.Entries[1].Translation);
}

TEST(CsvTest, TheExtentColumnIsTakenWhereItHoldsANumber) {
  TDump dump;
  std::string error;
  // The first row gives the extent twice, and the column's 12 wins over the note's 3. In the
  // second row 12.0 is not a whole number as the reader takes it: the extent stays unset, and the
  // row is still accepted.
  ASSERT_TRUE(ReadCsv("position,translation,extent,notes\n1,,12,extent: 3\n2,,12.0,\n", &dump, &error)) << error;
  ASSERT_EQ(dump.Entries.size(), 2u);
  EXPECT_EQ(dump.Entries[0].Extent, 12u);
  EXPECT_FALSE(dump.Entries[1].Extent);
}

TEST(CsvTest, AMalformedRecordGivesItsLineAndWhatIsWrong) {
  const std::string head = "position,original,translation\n";
  struct {
    std::string Csv;
    const char* Error;
  } cases[] = {
      {head + "1,a,b\n2,\"never\nclosed,\n", "3: a quoted field that is never closed"},
      {head + "1,\"a\"b,c\n", "2: text after a closing quote; inside a quoted field a quote is doubled"},
      {head + "1,\"two\r\nlines\"x,c\n", "3: text after a closing quote; inside a quoted field a quote is doubled"},
      {head + "1,a \"b\",c\n", "2: a quote inside a field that does not start with one; quote the field and double the quote"},
      {head + "1,a\n", "2: 2 fields; the first row has 3"},
      {head + "1,a,b,c\n", "2: 4 fields; the first row has 3"},
      {"position,original,translation\r\n1,\"a\rb\",x\r\n2,a,b,c\r\n", "4: 4 fields; the first row has 3"},  // a lone CR ends a line
      {head + "\n\n1,a,b\r\n0x1g,a,b\n", "5: position '0x1g' is not a position: 0x hex or decimal"},
      {head + "1,a,b\n0x1,a,b\n", "3: position 0x00000001 again; it is also on line 2"},
      {head + "1,a,\xe9t\xe9\n", "2: not UTF-8 text: save the CSV as UTF-8"},
      {head + std::string("1,a,\0\n", 6), "2: not UTF-8 text: save the CSV as UTF-8"},
      {head + "file,,\nfile,,\n", "3: a second file row; the first is on line 2"},
      {"position,original,translation,notes\nfile,,,Source-SHA256: 0\n", "2: the source SHA-256 '0' is not 64 hex digits"},
      {"position,original,extent\n", "1: no column named translation in the first row"},
      {"original,translation\n", "1: no column named position in the first row"},
      {"position;original;translation\n0;a;b\n",
       "1: no column named position in the first row; its fields are separated by semicolons, and a CSV separates them by commas"},
      {"position,translation,Position\n", "1: two columns named position"},
      {"", "1: no rows: the first row names the columns (position, original, translation, extent, notes)"},
      {"\xEF\xBB\xBF\r\n", "1: no rows: the first row names the columns (position, original, translation, extent, notes)"},
  };
  for (const auto& c : cases) {
    TDump dump;
    std::string error;
    EXPECT_FALSE(ReadCsv(c.Csv, &dump, &error)) << c.Csv;
    // The whole message is compared, so new wording in the reader must be carried over to the
    // table.
    EXPECT_EQ(error, c.Error) << c.Csv;
  }
}

}  // namespace

TEST(CsvTest, TheOldOriginalAndObsoleteRowsReadBack) {
  TDump dump;
  dump.Header.Source = "game.bin";
  dump.Header.TableSha256 = std::string(64, 'c');
  TEntry fuzzy;
  fuzzy.Position = 0x10;
  fuzzy.Text = "Exit";
  fuzzy.Translation = "Beenden";
  fuzzy.Fuzzy = true;
  fuzzy.PreviousText = "Quit, \"now\"";
  // The CSV has no column for the index, so it has to survive in the notes; the comparison of
  // whole dumps at the end covers it.
  fuzzy.Index = "0 of --at 0x10";
  TEntry gone;
  gone.Position = 0x44;
  gone.Text = "Gone";
  gone.Translation = "Weg";
  dump.Entries = {fuzzy};
  dump.Obsolete = {gone};
  const std::string csv = WriteCsv(dump);
  // The leading line end pins the row's start, and the two empty fields at its end show that
  // neither extent nor notes were written.
  EXPECT_NE(csv.find("\r\nobsolete 0x00000044,Gone,Weg,,\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("previous original: Quit, \"\"now\"\""), std::string::npos) << csv;
  TDump read;
  std::string error;
  ASSERT_TRUE(ReadCsv(csv, &read, &error)) << error;
  EXPECT_EQ(read, dump);
}
