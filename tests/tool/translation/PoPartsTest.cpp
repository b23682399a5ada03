// A PO read in parts gives what one reader gives: the same entries, header
// and error, wherever the cuts fall.
#include <gtest/gtest.h>

#include "tests/support/SampleDump.h"
#include "tool/translation/Po.h"
#include "tool/translation/PoParts.h"

namespace {

// The numbers (from 1) of the lines that start at the given offsets.
std::vector<size_t> LinesAt(const std::string& text, const std::vector<size_t>& offsets) {
  std::vector<size_t> lines;
  for (size_t offset : offsets) lines.push_back(1 + std::count(text.begin(), text.begin() + offset, '\n'));
  return lines;
}

// As many parts as bytes: every cut there is.
std::vector<size_t> EveryCut(const std::string& text) { return LinesAt(text, PoCuts(text, text.size())); }

TEST(PoPartsTest, CutsOnlyWhereACommentFinishesAnEntry) {
  const struct {
    std::string Po;
    std::vector<size_t> Lines;
  } cases[] = {
      {"msgid \"\"\nmsgstr \"\"\n\"X: y\\n\"\n\n#. extent: 1 byte\n#, fuzzy\nmsgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\n# c\n",
       {5, 10}},
      // Blank and string lines, CRLF and indents between the msgstr and the comment.
      {"msgctxt \"1\"\nmsgid \"a\"\n  msgstr \"\"\r\n\r\n\t\"b\"\r\n \r\n#. x\r\n", {7}},
      // An obsolete line neither finishes an entry nor lets one be seen above it.
      {"msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\"\n#~ msgid \"old\"\n#. x\nmsgctxt \"2\"\nmsgid \"b\"\nmsgstr \"\"\n", {}},
      {"msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\"\n#~ msgid \"old\"\n", {}},
      // Inside an entry, and the second comment of one.
      {"msgctxt \"1\"\n#. x\nmsgid \"a\"\n# y\nmsgstr \"\"\n#. z\n#. w\n", {6}},
      // Only a line that starts with # is taken: not an indented comment, nor a string.
      {"msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\"\n  # c\n\"# d\"\n", {}},
      {"msgstr \"\"\n# c\n", {2}},
      {"# c\n\n# d\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(EveryCut(c.Po), c.Lines) << c.Po;
}

TEST(PoPartsTest, CutsNearTheEvenCutsOnly) {
  std::string po;
  for (int i = 0; i < 400; ++i) po += "#. extent: 1 byte\nmsgctxt \"" + std::to_string(i) + "\"\nmsgid \"a\"\nmsgstr \"\"\n";
  const std::vector<size_t> cuts = PoCuts(po, 4);
  ASSERT_EQ(cuts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GE(cuts[i], po.size() / 4 * (i + 1));
    EXPECT_LT(cuts[i], po.size() / 4 * (i + 1) + 64);
  }
  // Blank lines only near the even cuts, and the msgstr too far above the
  // comment there is.
  const std::string longText = "msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\"\n" + std::string(200000, '\n') + "#. x\n";
  EXPECT_TRUE(PoCuts(longText, 4).empty());
}

struct TRead {
  bool Ok;
  TDump Dump;
  std::string Error;
  size_t Parts = 0;
};

TRead ReadInParts(const std::string& po, size_t parts, TEntryTexts texts) {
  TRead read;
  read.Ok = ReadPoInParts(po, &read.Dump, &read.Error, texts, parts, TPartsRead::SideBySide, &read.Parts);
  return read;
}

const std::string Entry1 = "#. extent: 1 byte\nmsgctxt \"1\"\nmsgid \"a\"\nmsgstr \"A\"\n\n";
const std::string Entry2 = "#. pointer: 0x8\n#, fuzzy\nmsgctxt \"2\"\nmsgid \"b\"\nmsgstr \"B\"\n\"b\"\n\n";
const std::string Entry3 = "# c\n#~ msgid \"old\"\n#. extent: 3 bytes\nmsgctxt \"0x3\"\nmsgid \"c\"\nmsgstr \"\"\n";
const std::string Header = "msgid \"\"\nmsgstr \"X-Tbx-Source: game.bin\\n\"\n\n";

// Any number of parts, up to one per byte, gives what one reader does; a
// result that parts can show to be the same comes from parts.
TEST(PoPartsTest, EveryCutReadsAsOneReaderDoes) {
  const struct {
    std::string Po;
    std::string Error;  // empty: it reads
    bool FromParts;     // at some number of parts
  } cases[] = {
      {Header + Entry1 + Entry2 + Entry3, "", true},
      {"\xEF\xBB\xBF" + Header + Entry1 + Entry2 + Entry3, "", true},
      // The header after a cut: only one reader tells it from a second.
      {Entry1 + "# c\n" + Header, "", false},
      {Header + Entry1 + "#. x\n" + Header + Entry2, "10: a second header (msgid \"\" without msgctxt); the first is on line 1", false},
      {Entry1 + Entry2 + Entry3 + "#. x\nmsgctxt \"2\"\nmsgid \"d\"\nmsgstr \"\"\n",
       "20: position 0x00000002 again; it is also on line 8", true},
      {Entry1 + Entry2 + Entry3 + "#. x\nmsgctxt \"4\"\nmsgid \"d\"\nmsgstr \"\\q\"\n", "22: unknown escape \\q", false},
      {Entry1 + Entry2 + Entry3 + "#. x\nmsgctxt \"4\"\nmsgid \"d\"\n", "21: msgid without msgstr", false},
      {Entry1 + Entry2 + "# \xe9\n" + Entry3, "13: not UTF-8: a PO file is read as UTF-8", false},
      {Entry1 + Entry2 + std::string("# \0\n", 4) + Entry3, "13: a zero byte: a PO holds text only", false},
      {Entry1 + "#. x\n\"y\"\n" + Entry2, "7: a string outside any msgctxt, msgid or msgstr", false},
  };
  for (const auto& c : cases) {
    for (TEntryTexts texts : {TEntryTexts::Kept, TEntryTexts::Dropped}) {
      const TRead one = ReadInParts(c.Po, 1, texts);
      EXPECT_EQ(one.Ok, c.Error.empty()) << c.Po;
      EXPECT_EQ(one.Error, c.Error) << c.Po;
      bool fromParts = false;
      for (size_t parts : {2, 3, 4, 5, 6, 7, 8, 12, 16, 0}) {
        const TRead read = ReadInParts(c.Po, parts ? parts : c.Po.size(), texts);
        EXPECT_EQ(read.Ok, one.Ok) << parts << " parts: " << c.Po;
        EXPECT_EQ(read.Error, one.Error) << parts << " parts: " << c.Po;
        EXPECT_TRUE(read.Dump == one.Dump) << parts << " parts: " << c.Po;
        fromParts = fromParts || read.Parts > 1;
      }
      EXPECT_EQ(fromParts, c.FromParts) << c.Po;
    }
  }
}

// ReadPo itself cuts a text of a megabyte and more.
TEST(PoPartsTest, ALargeFileReadsInPartsToWhatWasWritten) {
  TDump dump = SampleDump();
  const std::vector<TEntry> sample = dump.Entries;
  dump.Entries.clear();
  for (int32_t i = 0; dump.Entries.size() < 40000; ++i)
    for (TEntry entry : sample) {
      entry.Position = static_cast<int32_t>(dump.Entries.size());
      dump.Entries.push_back(entry);
    }
  const std::string po = WritePo(dump);
  ASSERT_GT(po.size(), 1u << 20);
  TDump read;
  std::string error;
  ASSERT_TRUE(ReadPo(po, &read, &error)) << error;
  EXPECT_TRUE(read == dump);
  size_t parts = 0;
  ASSERT_TRUE(ReadPoInParts(po, &read, &error, TEntryTexts::Kept, 4, TPartsRead::SideBySide, &parts)) << error;
  EXPECT_EQ(parts, 4u);

  // The last entry's position again: the line numbers of the last part.
  const std::string again = po + "\nmsgctxt \"0x00000000\"\nmsgid \"\"\nmsgstr \"\"\n";
  const size_t lines = std::count(po.begin(), po.end(), '\n');
  EXPECT_FALSE(ReadPo(again, &read, &error));
  const size_t first = 1 + std::count(po.begin(), po.begin() + po.find("msgctxt \"0x00000000\""), '\n');
  EXPECT_EQ(error, std::to_string(lines + 2) + ": position 0x00000000 again; it is also on line " + std::to_string(first));
}

}  // namespace
