// The rows of walk byte for byte, for strings that take every path of a row:
// escapes, characters a view cannot show, cut rows, an empty string, one cut
// by the end of the data and one whose stored bytes differ.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"

using namespace std::string_literals;
using nlohmann::json;

namespace {

// Builds two files of awkward counted strings, runs walk over them and compares what it prints
// with rows written out in full. Mixed and LongerThanTheCap supply the data for both tests, so a
// byte added to or taken from either shifts the positions, extents and stop offsets expected
// further down. Readable rows are compared with literals for each view. JSON rows are parsed and
// written again by the library, then compared with what read prints for the positions walk
// reported.
std::string Repeat(const std::string& piece, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; ++i) all += piece;
  return all;
}

// Counted strings of 16-bit characters: quotes and backslashes, controls,
// bytes above 0x7F, an empty one, a long one of valid and broken UTF-8 and
// UTF-16, and one that the end of the data cuts at an odd byte.
std::string Mixed() {
  // These 34 bytes hold the cases where the views part ways: C3 28 and E2 82 are broken UTF-8, F0
  // 9F 98 80 is one whole character, 00 D8 is half a surrogate pair in UTF-16 and 3D D8 00 DE a
  // full one.
  std::string tricky = "caf\xc3\xa9 \xc3\x28\xe2\x82 \t\r\x80\x9f\xa0\xf0\x9f\x98\x80\"\\\0\x01\x1f\x7f\xff\xfe\0\xd8\x3d\xd8\0\xde"s;
  // Fills up to 80 bytes with the characters from '0' to ']', which makes the string longer than
  // the 64 bytes a cut row shows.
  for (char c = '0'; tricky.size() < 80; ++c) tricky += c;
  // The count byte 28 is 40 characters, the 80 bytes of tricky. The last count promises 5
  // characters, 10 bytes, but only 61 62 follow before the data ends at 104.
  return Hex("03 41 00 22 00 5c 00  02 0a 00 7f 00  03 e9 00 ff fe 00 d8  00  28") + tricky + Hex("05 61 62");
}

// A two-byte count of 300 characters, more than writing back keeps, then "AB".
std::string LongerThanTheCap() { return Hex("01 2C") + Repeat("x\0"s, 300) + Hex("00 02 41 00 42 00"); }

// The first row up to the bar that opens its text: position, length and bytes are the same in each
// view, and only the text differs.
const std::string MixedHead =
    "0x00000000          0  6  410022005c00  |";
// The first 64 bytes of the 80-byte string, 63 to 4d. Cut rows put "..." after it, and the --full
// case adds the remaining 16 bytes, 4e to 5d.
const std::string LongHex =
    "636166c3a920c328e28220090d809fa0f09f9880225c00011f7ffffe00d83dd800de303132333435363738393a3b3c3d3e3f404142434445464748494a4b4c4d";
// Shared by the latin1 and utf8 cases, where 61 62 reads as "ab"; utf16le and hex show these bytes
// differently and spell out their own ending. Written back, the cut string has a count of 1 in
// place of 5, hence 016162.
const std::string MixedTail =
    "0x00000065        101  2  6162  |ab|  extent 3 (estimate)  stores 3  differs: 016162\n"
    "stop at 104: end of data\n";

// Options follow the data file on the command line, Rows is the whole of stdout, and Name only
// labels a failure.
struct TRowsCase {
  const char* Name;
  std::vector<std::wstring> Options;
  std::string Rows;
};

TEST(WalkRowsTest, ReadableRowsInEachView) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Mixed());
  // The case without options shows that latin1 is the default view. In utf16le a pair is read low
  // byte first, so 61 62 is U+6261 and 3D D8 00 DE is U+1F600, while the lone 00 D8 falls back to
  // \x00\xd8. In utf8 the broken C3 28 becomes \xc3 followed by a plain bracket.
  const TRowsCase cases[] = {
      {"latin1", {},
       MixedHead + "A\\x00\"\\x00\\\\\\x00|  extent 7  stores 7  same\n"
       "0x00000007          7  4  0a007f00  |\\n\\x00\\x7f\\x00|  extent 5  stores 5  same\n"
       "0x0000000c         12  6  e900fffe00d8  |\u00e9\\x00\u00ff\u00fe\\x00\u00d8|  extent 7  stores 7  same\n"
       "0x00000013         19  0    ||  extent 1  stores 1  same\n"
       "0x00000014         20  80  " + LongHex + "...  |caf\u00c3\u00a9 \u00c3(\u00e2\\x82 \\t\\r\\x80\\x9f\u00a0\u00f0\\x9f\\x98\\x80\"\\\\\\x00\\x01\\x1f\\x7f\u00ff\u00fe\\x00\u00d8=\u00d8\\x00\u00de0123456789:;<=>?@ABCDEFGHIJKLM...|  extent 81  stores 81  same\n"
       + MixedTail},
      {"utf8", {L"--text", L"utf8"},
       MixedHead + "A\\x00\"\\x00\\\\\\x00|  extent 7  stores 7  same\n"
       "0x00000007          7  4  0a007f00  |\\n\\x00\\x7f\\x00|  extent 5  stores 5  same\n"
       "0x0000000c         12  6  e900fffe00d8  |\\xe9\\x00\\xff\\xfe\\x00\\xd8|  extent 7  stores 7  same\n"
       "0x00000013         19  0    ||  extent 1  stores 1  same\n"
       "0x00000014         20  80  " + LongHex + "...  |caf\u00e9 \\xc3(\\xe2\\x82 \\t\\r\\x80\\x9f\\xa0\U0001f600\"\\\\\\x00\\x01\\x1f\\x7f\\xff\\xfe\\x00\\xd8=\\xd8\\x00\\xde0123456789:;<=>?@ABCDEFGHIJKLM...|  extent 81  stores 81  same\n"
       + MixedTail},
      {"utf8 full", {L"--text", L"utf8", L"--full"},
       MixedHead + "A\\x00\"\\x00\\\\\\x00|  extent 7  stores 7  same\n"
       "0x00000007          7  4  0a007f00  |\\n\\x00\\x7f\\x00|  extent 5  stores 5  same\n"
       "0x0000000c         12  6  e900fffe00d8  |\\xe9\\x00\\xff\\xfe\\x00\\xd8|  extent 7  stores 7  same\n"
       "0x00000013         19  0    ||  extent 1  stores 1  same\n"
       "0x00000014         20  80  " + LongHex + "4e4f505152535455565758595a5b5c5d  |caf\u00e9 \\xc3(\\xe2\\x82 \\t\\r\\x80\\x9f\\xa0\U0001f600\"\\\\\\x00\\x01\\x1f\\x7f\\xff\\xfe\\x00\\xd8=\\xd8\\x00\\xde0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\\\]|  extent 81  stores 81  same\n"
       + MixedTail},
      {"utf16le", {L"--text", L"utf16le"},
       MixedHead + "A\"\\\\|  extent 7  stores 7  same\n"
       "0x00000007          7  4  0a007f00  |\\n\\x7f\\x00|  extent 5  stores 5  same\n"
       "0x0000000c         12  6  e900fffe00d8  |\u00e9\ufeff\\x00\\xd8|  extent 7  stores 7  same\n"
       "0x00000013         19  0    ||  extent 1  stores 1  same\n"
       "0x00000014         20  80  " + LongHex + "...  |\u6163\uc366\u20a9\u28c3\u82e2\u0920\u800d\ua09f\u9ff0\u8098\u5c22\u0100\u7f1f\ufeff\\x00\\xd8\U0001f600\u3130\u3332\u3534\u3736\u3938\u3b3a\u3d3c\u3f3e\u4140\u4342\u4544\u4746\u4948\u4b4a\u4d4c...|  extent 81  stores 81  same\n"
       "0x00000065        101  2  6162  |\u6261|  extent 3 (estimate)  stores 3  differs: 016162\n"
       "stop at 104: end of data\n"},
      {"hex", {L"--text", L"hex"},
       MixedHead + "410022005c00|  extent 7  stores 7  same\n"
       "0x00000007          7  4  0a007f00  |0a007f00|  extent 5  stores 5  same\n"
       "0x0000000c         12  6  e900fffe00d8  |e900fffe00d8|  extent 7  stores 7  same\n"
       "0x00000013         19  0    ||  extent 1  stores 1  same\n"
       "0x00000014         20  80  " + LongHex + "...  |" + LongHex + "...|  extent 81  stores 81  same\n"
       "0x00000065        101  2  6162  |6162|  extent 3 (estimate)  stores 3  differs: 016162\n"
       "stop at 104: end of data\n"},
  };
  for (const TRowsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::wstring> arguments = {L"walk", PluginFile("CountedWide"), data};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    TToolRun run = RunTool(arguments);
    // A string cut by the end of the data, or one whose stored bytes differ, is reported in its
    // row and does not change the exit code.
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(run.Out, c.Rows);
  }

  // The count 01 2C is 300, high byte first, so the string takes 2 + 600 = 602 bytes and the next
  // one starts at 602, which is 0x25a. That one takes 6 more, and the walk stops at 608.
  std::wstring capped = work.Write(L"capped.bin", LongerThanTheCap());
  TToolRun run = RunTool({L"walk", PluginFile("CountedWideMsb"), capped});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // Writing back keeps 255 characters: 2 + 510 = 512 bytes, with the count 00ff. Both byte columns
  // are cut at 64 bytes, which is 32 characters of the string itself but the count and 31
  // characters of the stored form.
  EXPECT_EQ(run.Out, "0x00000000          0  600  " + Repeat("7800", 32) + "...  |" + Repeat("x\\x00", 32) +
                         "...|  extent 602 (estimate)  stores 512  differs: 00ff" + Repeat("7800", 31) + "...\n"
                         "0x0000025a        602  4  41004200  |A\\x00B\\x00|  extent 6  stores 6  same\n"
                         "stop at 608: end of data\n");
}

// Splits at line feeds and drops them. Text that ends with a line feed gives no empty last entry,
// and a missing final one goes unnoticed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Read shows the string at a position as walk does: its rows are the same
// lines, so that walk's own way of writing them is held to the library's.
TEST(WalkRowsTest, JsonRowsAreReadsRowsByteForByte) {
  TWorkFolder work;
  struct {
    const char* Plugin;
    std::wstring Data;
    // The stop row has its keys in alphabetical order, as the library writes an object.
    std::string Stop;
  } files[] = {
      {"CountedWide", work.Write(L"data.bin", Mixed()), "{\"reason\":\"end of data\",\"stop\":104}"},
      {"CountedWideMsb", work.Write(L"capped.bin", LongerThanTheCap()), "{\"reason\":\"end of data\",\"stop\":608}"},
  };
  for (const auto& file : files) {
    for (const char* name : {"latin1", "utf8", "utf16le", "hex"}) {
      SCOPED_TRACE(std::string(file.Plugin) + " " + name);
      const std::wstring view(name, name + strlen(name));
      TToolRun walk = RunTool({L"walk", L"--json", L"--text", view, PluginFile(file.Plugin), file.Data});
      ASSERT_EQ(walk.ExitCode, 0u) << walk.Err;
      std::vector<std::string> rows = Lines(walk.Out);
      // The smaller file holds two strings, so with the stop row there are at least three lines.
      // The check also makes back() and pop_back() below valid.
      ASSERT_GE(rows.size(), 3u) << walk.Out;
      EXPECT_EQ(rows.back(), file.Stop);
      // Read has no stop row, so it has to go before the rows are compared and before their
      // positions are collected.
      rows.pop_back();
      std::vector<std::wstring> read = {L"read", L"--json", L"--text", view, PluginFile(file.Plugin), file.Data};
      for (const std::string& row : rows) {
        json parsed = json::parse(row);
        // Parsing and dumping again gives the library's key order, spacing and escapes, so a row
        // that departs from any of them fails even if it holds the same values.
        EXPECT_EQ(parsed.dump(-1, ' ', false, json::error_handler_t::replace), row);
        // The positions are gathered in walk's order into one read command, so its rows line up
        // with walk's one to one.
        read.push_back(std::to_wstring(parsed["position"].get<int64_t>()));
      }
      TToolRun readRun = RunTool(read);
      ASSERT_EQ(readRun.ExitCode, 0u) << readRun.Err;
      EXPECT_EQ(Lines(readRun.Out), rows);
    }
  }
}

}  // namespace
