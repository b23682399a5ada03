// The PO writer lays a file out as gettext's tools do, and the reader reads
// what they write.
#include <gtest/gtest.h>

#include "tool/translation/Csv.h"
#include "tool/translation/Po.h"

namespace {

// Dumps go through WritePo and ReadPo, and through WriteCsv and ReadCsv where both formats must
// carry the same fields. The first test compares a whole file byte for byte, since the layout
// itself is under test; later ones look for fragments, or hand the reader PO text in forms that
// the writer does not give, and check the dump that comes back. Refused input is checked by its
// exact message, line number included. CarriedDump supplies previous originals and obsolete
// entries to the last two tests, one for the text written and one for the way back.
TEST(PoTest, WritesTheHeaderAndEachEntryAsGettextLaysThemOut) {
  TDump dump;
  dump.Header.Plugin = "MessageScan.tbx";
  dump.Header.Source = "game.bin";
  dump.Header.SourceSize = 12;
  dump.Header.SourceSha256 = std::string(64, 'a');
  dump.Header.Table = "game.tbl";
  TEntry first;
  first.Position = 0x1c;
  // Two quotes, two backslashes and a tab. In the msgid each quote and each backslash gets a
  // backslash before it, so the two backslashes become four, and the tab becomes \t.
  first.Text = "a \"b\"\\\\\t";
  first.Extent = 9;
  first.Stored = 1;
  // The line break in the second pointer is written as a space. A raw one would end the #. comment
  // and leave "lines" on a line of its own, which is not PO.
  first.Pointers = {"0x00000040 [2]", "two\nlines"};
  // Shows up twice in the output, as a #. comment and as the flag cut-by-end-of-data. The
  // translation of this entry is left unset, which gives the plain msgstr "".
  first.Cut = true;
  TEntry second;
  second.Position = 0x25;
  // A line break inside a text makes the msgstr open with an empty string and go on with one
  // string per line, here "x\n" and then "y". The original of this entry stays empty, so its msgid
  // is the mark \\empty.
  second.Translation = "x\ny";
  second.Fuzzy = true;
  second.WritesBackDifferently = true;
  TEntry third;
  third.Position = 0x26;
  // A control character is written as an octal escape of three digits, \001. The full width
  // matters when reading: a shorter escape would take in a digit that follows it in the text.
  third.Text = "\x01";
  // Set but empty, unlike the first entry's translation, which is not set. The file has to tell
  // the two apart, so this one becomes the mark \\empty and the unset one stays "".
  third.Translation = "";
  dump.Entries = {first, second, third};

  EXPECT_EQ(WritePo(dump),
            "msgid \"\"\n"
            "msgstr \"\"\n"
            "\"Project-Id-Version: game.bin\\n\"\n"
            "\"PO-Revision-Date: \\n\"\n"
            "\"Last-Translator: \\n\"\n"
            "\"Language-Team: \\n\"\n"
            "\"Language: und\\n\"\n"
            "\"MIME-Version: 1.0\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
            "\"Content-Transfer-Encoding: 8bit\\n\"\n"
            "\"X-Tbx-Plugin: MessageScan.tbx\\n\"\n"
            "\"X-Tbx-Source: game.bin\\n\"\n"
            "\"X-Tbx-Source-Size: 12\\n\"\n"
            "\"X-Tbx-Source-SHA256: " + std::string(64, 'a') + "\\n\"\n"
            "\"X-Tbx-Table: game.tbl\\n\"\n"
            "\n"
            "#. extent: 9 bytes\n"
            "#. writing back stores: 1 byte\n"
            "#. pointer: 0x00000040 [2]\n"
            "#. pointer: two lines\n"
            "#. cut by the end of the data\n"
            "#: game.bin:0x0000001c\n"
            "#, cut-by-end-of-data\n"
            "msgctxt \"0x0000001c\"\n"
            "msgid \"a \\\"b\\\"\\\\\\\\\\t\"\n"
            "msgstr \"\"\n"
            "\n"
            "#. writes back differently\n"
            "#: game.bin:0x00000025\n"
            "#, fuzzy, writes-back-differently\n"
            "msgctxt \"0x00000025\"\n"
            "msgid \"\\\\empty\"\n"
            "msgstr \"\"\n"
            "\"x\\n\"\n"
            "\"y\"\n"
            "\n"
            "#: game.bin:0x00000026\n"
            "msgctxt \"0x00000026\"\n"
            "msgid \"\\001\"\n"
            "msgstr \"\\\\empty\"\n");
}

// Every header field reads back, the blocks of the dump too; a header
// without them, as older dumps have, reads with none.
TEST(PoTest, TheHeaderReadsBackWithItsBlocks) {
  TDump dump;
  dump.Header.Plugin = "CountedWide.tbx";
  dump.Header.Source = "game.bin";
  dump.Header.SourceSize = 0x40;
  dump.Header.SourceSha256 = std::string(64, 'c');
  dump.Header.Table = "game.tbl";
  dump.Header.TableSha256 = std::string(64, 'd');
  dump.Header.Blocks = "--walk 0x10..0x20 --at 0x1 0x2 0x3 0x4 --pointers 0x30,2,2,le";
  const std::string po = WritePo(dump);
  EXPECT_NE(po.find("\"X-Tbx-Blocks: --walk 0x10..0x20 --at 0x1 0x2 0x3 0x4 --pointers 0x30,2,2,le\\n\"\n"),
            std::string::npos) << po;
  // A header with the source as its only field. Nothing else may be required of it, and what it
  // lacks must come back at its default.
  const std::string old = "msgid \"\"\nmsgstr \"X-Tbx-Source: game.bin\\n\"\n";
  for (const std::string& file : {po, old}) {
    TDump read;
    std::string error;
    ASSERT_TRUE(ReadPo(file, &read, &error)) << error;
    // Whole headers are compared, so a field lost on the way or filled in by mistake fails here.
    // The designated initializer leaves all fields but Source at their defaults, which is what the
    // short header must give.
    EXPECT_EQ(read.Header, file == po ? dump.Header : TDumpHeader{.Source = "game.bin"}) << file;
  }
  // The CSV's file row carries the same fields.
  TDump csv;
  std::string error;
  ASSERT_TRUE(ReadCsv(WriteCsv(dump), &csv, &error)) << error;
  EXPECT_EQ(csv.Header, dump.Header);
}

// As msgcat and translators' tools leave a file: rewrapped, other escapes,
// other comments, obsolete entries, CRLF line ends and a byte order mark.
TEST(PoTest, ReadsAnyWrappingEscapesCommentsAndObsoleteEntries) {
  const std::string po =
      "\xEF\xBB\xBF# translator's comment\r\n"
      "msgid \"\"\r\n"
      "msgstr \"Content-Type: text/plain; \"\r\n"
      "\"charset=utf-8\\nX-Tbx-Sou\"\r\n"
      "\"rce-Size: 7\\n\"\r\n"
      "\r\n"
      "#: game.c:12\r\n"
      "#| msgid \"old\"\r\n"
      "#. a note of someone else\r\n"
      "#.   pointer:   0x10 [1]  \r\n"
      "#. extent: 1 byte\r\n"
      "#, c-format, fuzzy\r\n"
      "  msgctxt \"4\"\r\n"
      "msgid \"\"\r\n"
      "\"wr\" \"apped\"\r\n"
      "\"\\x41\\101\\1\\a\\'\\?\\0014\"\r\n"
      "msgstr\t\"\"\r\n"
      "#~ msgctxt \"0x9\"\r\n"
      "#~ msgid \"gone\"\r\n"
      "#~ msgstr \"weg\"\r\n"
      "msgctxt \"0x00000005\"\r\n"
      "msgid \"e\xcc\x81\"\r\n"
      "msgstr \"\"\r\n"
      "\"\\\\empty\"";
  TDump dump;
  std::string error;
  ASSERT_TRUE(ReadPo(po, &dump, &error)) << error;
  // The field's name is cut in the middle by the wrapping, "X-Tbx-Sou" and then "rce-Size: 7". The
  // strings have to be joined before the header is split into fields, or the size is not found.
  EXPECT_EQ(dump.Header.SourceSize, 7u);
  // The obsolete lines stand directly between the two entries, with no blank line around them.
  // They must not add to Entries, nor run into the entry before or after them.
  ASSERT_EQ(dump.Entries.size(), 2u);
  const TEntry& first = dump.Entries[0];
  // The msgctxt is indented and decimal. The reference game.c:12 above it has no 0x, so it counts
  // as a line in a source file and does not contradict position 4.
  EXPECT_EQ(first.Position, 4);
  // Traced: "wr" and "apped" join on one line, \x41 and \101 both give A, \1 gives byte 1, then
  // come the bell, the quote and the question mark, and \0014 gives byte 1 and the digit 4. The
  // expected literal is split before "4" because C++ would read \x014 as a single hex escape.
  EXPECT_EQ(first.Text, "wrappedAA\x01\a'?\x01" "4") << "an octal escape ends after three digits";
  EXPECT_FALSE(first.Translation);
  EXPECT_FALSE(first.Fuzzy) << "fuzzy means nothing without a translation";
  EXPECT_EQ(first.Extent, 1u);
  // The spaces around the value are dropped, the one inside it stays. The note of someone else,
  // also a #. comment, must not end up among the pointers.
  EXPECT_EQ(first.Pointers, std::vector<std::string>{"0x10 [1]"});
  const TEntry& second = dump.Entries[1];
  EXPECT_EQ(second.Position, 5);
  // An e followed by a combining accent stays as these three bytes. The reader must not compose
  // them into one character, as the original would then differ from the bytes in the data.
  EXPECT_EQ(second.Text, "e\xcc\x81");
  EXPECT_EQ(second.Translation, std::string()) << "the mark of an empty translation, wrapped";
  EXPECT_FALSE(second.Extent);
}

// gettext's tools take an entry with an empty msgid for the header, so an
// empty original has a mark; the empty msgid of older dumps still reads.
TEST(PoTest, AnEmptyOriginalIsNeverAnEmptyMsgid) {
  TDump dump;
  dump.Header.Source = "game.bin";
  TEntry empty;
  empty.Position = 7;
  empty.Translation = "";
  dump.Entries = {empty};
  const std::string po = WritePo(dump);
  EXPECT_NE(po.find("msgctxt \"0x00000007\"\nmsgid \"\\\\empty\"\nmsgstr \"\\\\empty\"\n"), std::string::npos) << po;
  const std::string header = "msgid \"\"\nmsgstr \"X-Tbx-Source: game.bin\\n\"\n\n";
  // The second file has an empty msgid twice: the one without msgctxt is the header, the one with
  // msgctxt "0x7" is an entry. Checking the source as well as the entry shows that neither was
  // taken for the other.
  for (const std::string& file : {po, header + "msgctxt \"0x7\"\nmsgid \"\"\nmsgstr \"\\\\empty\"\n"}) {
    TDump read;
    std::string error;
    ASSERT_TRUE(ReadPo(file, &read, &error)) << error;
    ASSERT_EQ(read.Entries.size(), 1u) << file;
    EXPECT_EQ(read.Entries[0].Text, "") << file;
    EXPECT_EQ(read.Entries[0].Translation, std::string()) << file;
    EXPECT_EQ(read.Header.Source, "game.bin") << file;
  }
}

// po2xliff and xliff2po drop msgctxt, split a reference at the spaces of its
// file's name, and put the reference in msgctxt where a text comes twice.
TEST(PoTest, AnEntryWithoutMsgctxtTakesItsPositionFromItsReference) {
  TDump dump;
  dump.Header.Source = "my game.bin";
  TEntry entry;
  entry.Position = 0x1000;
  entry.Text = "Yes";
  dump.Entries = {entry};
  // The writer leaves the space in the file's name as it is. The second case below is such a
  // reference after a tool has split it over two lines.
  EXPECT_NE(WritePo(dump).find("\n#: my game.bin:0x00001000\nmsgctxt \"0x00001000\"\n"), std::string::npos);
  // A reference gives a position only in the form FILE:0xPOSITION, so game.c:12 is passed over,
  // and the colon in C:\data\msg.bin does not end the file's name. In the last case two references
  // and a decimal msgctxt agree, since 80 is 0x50; more than one source is fine as long as they
  // name the same position.
  struct {
    std::string Lines;
    int32_t Position;
  } cases[] = {
      {"#: msg.bin:0x00001000\n", 0x1000},
      {"#: my\n#: game.bin:0x00000020\nmsgctxt \"my game.bin:0x00000020\"\n", 0x20},
      {"#: game.c:12 C:\\data\\msg.bin:0x30\n", 0x30},
      {"#: game.c:12\nmsgctxt \"0x40\"\n", 0x40},
      {"#: a.bin:0x50 b.bin:0x00000050\nmsgctxt \"80\"\n", 0x50},
  };
  for (const auto& c : cases) {
    TDump read;
    std::string error;
    ASSERT_TRUE(ReadPo(c.Lines + "msgid \"Yes\"\nmsgstr \"Ja\"\n", &read, &error)) << c.Lines << error;
    ASSERT_EQ(read.Entries.size(), 1u) << c.Lines;
    EXPECT_EQ(read.Entries[0].Position, c.Position) << c.Lines;
    EXPECT_EQ(read.Entries[0].Translation, "Ja") << c.Lines;
  }
}

// The budget of a string that cannot move: a comment that gettext's tools
// keep, and the flag that translation platforms check; CSV has both as notes.
TEST(PoTest, TheBudgetOfAStringThatCannotMoveIsACommentAndAFlag) {
  TDump dump;
  TEntry entry;
  entry.Position = 3;
  entry.Text = "Yes";
  entry.InPlaceBytes = 29;
  entry.MaxLength = 14;
  dump.Entries = {entry};
  const std::string po = WritePo(dump);
  // The flag follows the comment directly because the dump has no source name, and so no #: line
  // stands between them. With Header.Source set this fragment would not match.
  EXPECT_NE(po.find("#. fits in place: up to 29 bytes as written back\n#, max-length:14\n"), std::string::npos) << po;
  const std::string csv = WriteCsv(dump);
  // Both notes share one CSV field, parted by a line break, so the field has to be quoted.
  EXPECT_NE(csv.find("\"fits in place: up to 29 bytes as written back\nmax-length:14\""), std::string::npos) << csv;
  for (const std::string& file : {po, csv}) {
    TDump read;
    std::string error;
    ASSERT_TRUE(file == po ? ReadPo(file, &read, &error) : ReadCsv(file, &read, &error)) << error;
    ASSERT_EQ(read.Entries.size(), 1u);
    EXPECT_EQ(read.Entries[0].InPlaceBytes, 29u) << file;
    EXPECT_EQ(read.Entries[0].MaxLength, 14u) << file;
  }
}

// The line in a message is where the fault lies, not where the reader notices it: an msgid without
// its msgstr is reported at the msgid, even when only the next entry or the end of the file shows
// that it is missing.
TEST(PoTest, AFileThatDoesNotParseGivesItsLineAndWhatIsWrong) {
  const std::string entry = "msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\"\n";
  struct {
    // A std::string because the last case holds a zero byte, which would end a plain literal. Its
    // length is given as 23, 12 bytes for the first line and 11 for the second.
    std::string Po;
    // Foreign text is quoted only up to 40 bytes: the two-byte letter and 38 of the 39 a's, then
    // "...", so the control character behind them stays out of the message. Position 0x80000000 is
    // refused as one more than an int32_t holds.
    std::string Error;
  } cases[] = {
      {"msgctxt \"1\"\nmsgid \"a\nmsgstr \"\"\n", "2: a string without its closing quote"},
      {"msgctxt \"1\"\nmsgid \"a\\\"\nmsgstr \"\"\n", "2: a string without its closing quote"},
      {"msgctxt \"1\"\nmsgid \"a\" b\nmsgstr \"\"\n", "2: text after a string: 'b'"},
      {"msgctxt \"1\"\nmsgid \"\\q\"\nmsgstr \"\"\n", "2: unknown escape \\q"},
      {"msgctxt \"1\"\nmsgid \"\\x\"\nmsgstr \"\"\n", "2: \\x without hex digits"},
      {"msgctxt \"1\"\nmsgid \"\\x100\"\nmsgstr \"\"\n", "2: an escape beyond one byte"},
      {"msgctxt \"1\"\nmsgid \"\\0\"\nmsgstr \"\"\n", "2: a zero character: a PO string cannot hold one"},
      {entry + "\n# c\n\"more\"\n", "6: a string outside any msgctxt, msgid or msgstr"},
      {entry + "msgctxt \"2\"\nmsgid \"b\"\n", "5: msgid without msgstr"},
      {entry + "msgctxt \"2\"\nmsgid \"b\"\nmsgid \"c\"\nmsgstr \"\"\n", "5: msgid without msgstr"},
      // Not at the next entry's msgctxt, as "a second msgctxt"
      {entry + "msgctxt \"2\"\nmsgid \"b\"\n\n#. x\nmsgctxt \"3\"\nmsgid \"c\"\nmsgstr \"\"\n", "5: msgid without msgstr"},
      {entry + "msgctxt \"2\"\nmsgid \"\"\n\"b\"\nmsgctxt \"3\"\nmsgid \"c\"\nmsgstr \"\"\n", "5: msgid without msgstr"},
      {entry + "msgctxt \"2\"\n", "4: msgctxt without msgid"},
      {entry + "msgid \"b\"\nmsgctxt \"2\"\n", "5: msgctxt after msgid: it comes first in an entry"},
      {entry + "msgctxt \"2\"\nmsgctxt \"3\"\n", "5: a second msgctxt in one entry"},
      {entry + "msgstr \"x\"\n", "4: a second msgstr in one entry"},
      {"msgstr \"x\"\n", "1: msgstr without msgid"},
      {"msgid\n", "1: msgid without its string"},
      {entry + "msgstr[0] \"x\"\n", "4: plural forms (msgid_plural, msgstr[N]): a dump has one text per string"},
      {entry + "msgctxt \"2\"\nmsgid \"b\"\nmsgid_plural \"bs\"\n", "6: plural forms (msgid_plural, msgstr[N]): a dump has one text per string"},
      {entry + "text\n", "4: 'text' is not PO: msgctxt, msgid, msgstr, a string or a # comment"},
      {entry + "\xd0\x96" + std::string(39, 'a') + "\x01\n", "4: '\xd0\x96" + std::string(38, 'a') + "...' is not PO: msgctxt, msgid, msgstr, a string or a # comment"},
      {entry + "msgid \"b\"\nmsgstr \"\"\n",
       "4: an entry without msgctxt or a reference FILE:0xPOSITION, which hold the string's position"},
      {entry + "#: game.c:12\nmsgid \"b\"\nmsgstr \"\"\n",
       "5: an entry without msgctxt or a reference FILE:0xPOSITION, which hold the string's position"},
      {"#: a.bin:0x10\nmsgctxt \"0x11\"\nmsgid \"a\"\nmsgstr \"\"\n",
       "2: msgctxt gives the position 0x00000011, and the reference on line 1 0x00000010; an entry has one"},
      {"#: a.bin:0x10\n#: a.bin:0x10 b.bin:0x12\nmsgid \"a\"\nmsgstr \"\"\n",
       "2: the references give two positions, 0x00000010 and 0x00000012; an entry has one"},
      {"#: a.bin:0x10\nmsgid \"a\"\nmsgstr \"\"\n\n#: a.bin:0x00000010\nmsgid \"b\"\nmsgstr \"\"\n",
       "5: position 0x00000010 again; it is also on line 1"},
      {"msgctxt \"0x1g\"\nmsgid \"a\"\nmsgstr \"\"\n", "1: msgctxt '0x1g' is not a position: 0x hex or decimal"},
      {"msgctxt \"-1\"\nmsgid \"a\"\nmsgstr \"\"\n", "1: msgctxt '-1' is not a position: 0x hex or decimal"},
      {"msgctxt \"0x80000000\"\nmsgid \"a\"\nmsgstr \"\"\n", "1: msgctxt '0x80000000' is not a position: 0x hex or decimal"},
      {entry + "\nmsgctxt \"0x01\"\nmsgid \"b\"\nmsgstr \"\"\n",
       "5: position 0x00000001 again; it is also on line 1"},
      {"msgid \"\"\nmsgstr \"\"\n\nmsgid \"\"\nmsgstr \"\"\n",
       "4: a second header (msgid \"\" without msgctxt); the first is on line 1"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "1: the PO is in ISO-8859-1, not UTF-8 (msgconv --to-code=UTF-8 converts it)"},
      {"msgid \"\"\nmsgstr \"X-Tbx-Source-SHA256: 12ab\\n\"\n",
       "1: the source SHA-256 '12ab' is not 64 hex digits"},
      {"msgid \"\"\nmsgstr \"X-Tbx-Source-Size: 12k\\n\"\n",
       "1: the source size '12k' is not a number of bytes"},
      {entry + "# \xe9t\xe9\n", "4: not UTF-8: a PO file is read as UTF-8"},
      {entry + "msgctxt \"2\"\nmsgid \"\\351\"\nmsgstr \"\"\n", "5: an escape that is not UTF-8: a PO file is read as UTF-8"},
      {std::string("msgctxt \"1\"\nmsgid \"a\0\"\n", 23), "2: a zero byte: a PO holds text only"},
  };
  for (const auto& c : cases) {
    TDump dump;
    std::string error;
    EXPECT_FALSE(ReadPo(c.Po, &dump, &error)) << c.Po;
    EXPECT_EQ(error, c.Error) << c.Po;
  }
}

}  // namespace

namespace {

// What a dump carries from an earlier version: an old original, an index, a
// note on the choice, and obsolete entries.
TDump CarriedDump() {
  TDump dump;
  dump.Header.Source = "game.bin";
  dump.Header.Table = "game.tbl";
  dump.Header.TableSha256 = std::string(64, 'b');
  TEntry fuzzy;
  fuzzy.Position = 0x10;
  fuzzy.Text = "Exit";
  fuzzy.Translation = "Beenden";
  fuzzy.Fuzzy = true;
  // The quotes have to be escaped in the #| line as in any msgid.
  fuzzy.PreviousText = "Quit \"now\"";
  fuzzy.Index = "2 of --walk 0x10..0x40";
  TEntry chosen;
  chosen.Position = 0x20;
  chosen.Text = "Yes";
  chosen.Translation = "Ja";
  chosen.Carried = "one of 2 translations of this text in the previous version: the nearest, at 0x00000030";
  TEntry gone;
  gone.Position = 0x44;
  gone.Text = "Gone";
  gone.Translation = "Weg\nfort";
  // Obsolete entries keep the fuzzy flag too. This one also has a line break in its translation,
  // so that each wrapped line needs its own #~ mark.
  gone.Fuzzy = true;
  TEntry empty;
  empty.Position = 0x48;
  empty.Text = "Blank";
  // An obsolete entry with msgstr "" is passed over when read, so without the \\empty mark this
  // one would be lost on the way back.
  empty.Translation = "";
  dump.Entries = {fuzzy, chosen};
  dump.Obsolete = {gone, empty};
  return dump;
}

}  // namespace

// The order of the lines matters to gettext's tools: comments, reference, flags and previous msgid
// come before msgctxt. Obsolete entries have no reference line; their position is in the msgctxt
// alone.
TEST(PoTest, WritesTheOldOriginalAsPreviousMsgidAndObsoleteEntriesAtTheEnd) {
  const std::string po = WritePo(CarriedDump());
  // Skips the header, which ends at the first blank line. Adding 1 steps over the line break that
  // ends its last string, so the rest starts with the blank line itself, as the expected text
  // does.
  const std::string entries = po.substr(po.find("\n\n") + 1);
  EXPECT_EQ(entries,
            "\n"
            "#. index: 2 of --walk 0x10..0x40\n"
            "#: game.bin:0x00000010\n"
            "#, fuzzy\n"
            "#| msgid \"Quit \\\"now\\\"\"\n"
            "msgctxt \"0x00000010\"\n"
            "msgid \"Exit\"\n"
            "msgstr \"Beenden\"\n"
            "\n"
            "#. carried: one of 2 translations of this text in the previous version: the nearest, at 0x00000030\n"
            "#: game.bin:0x00000020\n"
            "msgctxt \"0x00000020\"\n"
            "msgid \"Yes\"\n"
            "msgstr \"Ja\"\n"
            "\n"
            "#, fuzzy\n"
            "#~ msgctxt \"0x00000044\"\n"
            "#~ msgid \"Gone\"\n"
            "#~ msgstr \"\"\n"
            "#~ \"Weg\\n\"\n"
            "#~ \"fort\"\n"
            "\n"
            "#~ msgctxt \"0x00000048\"\n"
            "#~ msgid \"Blank\"\n"
            "#~ msgstr \"\\\\empty\"\n");
  EXPECT_NE(po.find("\"X-Tbx-Table-SHA256: " + std::string(64, 'b') + "\\n\"\n"), std::string::npos) << po;
}

// Covers both ways in: what the writer gives must restore an equal dump, and hand-wrapped text
// must give the same kind of values.
TEST(PoTest, TheOldOriginalAndObsoleteEntriesReadBackWrappedOrNot) {
  const TDump dump = CarriedDump();
  TDump read;
  std::string error;
  ASSERT_TRUE(ReadPo(WritePo(dump), &read, &error)) << error;
  EXPECT_EQ(read, dump);
  // As msgcat wraps them, and with lines no gettext tool gives meaning here.
  const std::string wrapped =
      "msgid \"\"\nmsgstr \"\"\n\n"
      "#, fuzzy\n"
      "#| msgctxt \"0x00000004\"\n"
      "#| msgid \"\"\n"
      "#| \"Qu\"\n"
      "#| \"it\"\n"
      "msgctxt \"0x10\"\nmsgid \"Exit\"\nmsgstr \"Beenden\"\n\n"
      "#~ msgctxt \"0x44\"\n#~ msgid \"\"\n#~ \"Go\"\n#~ \"ne\"\n#~ msgstr \"Weg\"\n"
      "#~| msgid \"older\"\n"
      "#~ msgctxt \"0x45\"\n#~ msgid \"Untranslated\"\n#~ msgstr \"\"\n"
      "#~ msgctxt \"0x46\"\n#~ msgid \"Bad \\q escape\"\n#~ msgstr \"x\"\n"
      "#~ msgid \"no position\"\n#~ msgstr \"x\"\n";
  // Reads into the dump that the first half filled. The counts below hold only if ReadPo replaces
  // the old contents and does not add to them.
  ASSERT_TRUE(ReadPo(wrapped, &read, &error)) << error;
  ASSERT_EQ(read.Entries.size(), 1u);
  EXPECT_EQ(read.Entries[0].PreviousText, "Quit");
  EXPECT_TRUE(read.Entries[0].Fuzzy);
  // A bad escape such as \q fails the whole file in a live entry, but in an obsolete one it costs
  // only that entry. Of the four obsolete entries the one at 0x44 is left.
  ASSERT_EQ(read.Obsolete.size(), 1u) << "untranslated, bad or without a position: passed over";
  EXPECT_EQ(read.Obsolete[0].Position, 0x44);
  EXPECT_EQ(read.Obsolete[0].Text, "Gone");
  EXPECT_EQ(read.Obsolete[0].Translation, "Weg");
  // The flag "#, fuzzy" belongs to the live entry above and must not carry over to the entries
  // after it.
  EXPECT_FALSE(read.Obsolete[0].Fuzzy);
}
