// Pieces and positions as tbx takes them from the command line.
#include <gtest/gtest.h>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "host/WideText.h"

namespace {

// The bytes MessageScan's GetData gives for one piece, which are the piece's own.
TToolRun EncodeOne(const std::wstring& view, const std::wstring& piece) {
  // With --json the bytes come as one hex field of the first row, so callers can compare them
  // without parsing the readable layout.
  return RunTool({L"encode", L"--json", L"--text", view, PluginFile("MessageScan"), piece});
}

TEST(PiecesTest, TextPiecesTakeEscapesAndTheirOwnEncoding) {
  struct {
    const wchar_t* View;
    std::wstring Piece;
    const char* Bytes;  // as tbx shows them
  } cases[] = {
      {L"latin1", L"0123456789abcdefABCDEF", "0123456789abcdefabcdef"},
      {L"latin1", L"a:A\\tB\\x82\\xa0\\\\", "41094282a05c"},
      {L"latin1", L"a:\u3042\\n", "e381820a"},
      {L"latin1", L"a:", ""},
      {L"latin1", L"u:A\\r\\xff", "41000d00ff"},
      {L"latin1", L"t:\u00e9\\x00", "e900"},
      {L"cp932", L"t:\u3042\\x00", "82a000"},
      {L"cp1251", L"t:\u042f", "df"},
      {L"utf16be", L"t:\u042f", "042f"},
      {L"hex", L"t:4142\\x43", "414243"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Piece));
    TToolRun run = EncodeOne(c.View, c.Piece);
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(run.JsonLines().at(0)["bytes"], c.Bytes);
  }
}

TEST(PiecesTest, PatchWritesTextInItsView) {
  TWorkFolder work;
  // The length is given because a string built from the bare literal would end before the zero,
  // leaving the message without its terminator.
  std::wstring data = work.Write(L"data.bin", std::string("Hi\0", 3));
  TToolRun run = RunTool({L"patch", L"--text", L"cp932", PluginFile("MessageScan"), data, L"0", L"t:\u30c6\\x00",
                          L"-o", work.Path(L"out.bin")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // U+30C6 is 83 65 in cp932 and \x00 supplies the terminator, so three bytes replace three and
  // the file keeps its length.
  EXPECT_EQ(ToHex(work.Read(L"out.bin")), "83 65 00");
}

TEST(PiecesTest, ABadPieceSaysWhy) {
  struct {
    const wchar_t* View;
    std::wstring Piece;
    const char* Says;
  } cases[] = {
      {L"latin1", L"4g", "bad hex piece '4g': 'g' is not a hex digit"},
      {L"latin1", L"123", "bad hex piece '123': an odd number of digits (3)"},
      {L"latin1", L"", "bad hex piece '': no digits; write - for an empty node"},
      {L"latin1", L"41\u044f", "bad hex piece '41\u044f': '\u044f' (U+044F) is not a hex digit"},
      {L"latin1", L"a:C:\\path", "bad piece 'a:C:\\path': unknown escape \\p"},
      {L"latin1", L"u:\\x4", "bad piece 'u:\\x4': \\x needs two hex digits"},
      {L"latin1", L"t:\u044f", "bad piece 't:\u044f': '\u044f' (U+044F) cannot be written in latin1"},
      {L"cp1252", L"t:a\\", "bad piece 't:a\\': a backslash ends the text"},
  };
  for (auto& c : cases) {
    TToolRun run = EncodeOne(c.View, c.Piece);
    SCOPED_TRACE(c.Says);
    ExpectOneLineOfBadInput(run, c.Says);
    // A find at position 0 alone means "starts with": the reason must follow "tbx: " directly,
    // with nothing ahead of it.
    EXPECT_EQ(run.Err.rfind(std::string("tbx: ") + c.Says, 0), 0u) << run.Err;
  }
}

// Positions span the signed 32-bit range. 0x80000000 is refused rather than wrapped to
// -2147483648, which has to be written with its sign.
TEST(PiecesTest, PositionsAreDecimalOrHexWithEitherSign) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  const std::vector<std::pair<std::wstring, int64_t>> good = {
      {L"0", 0}, {L"5", 5}, {L"0x5", 5}, {L"0X1f", 31}, {L"0xaBcDeF", 0xABCDEF}, {L"-1", -1}, {L"-0x10", -16},
      {L"-0X10", -16}, {L"2147483647", INT32_MAX}, {L"0x7fffffff", INT32_MAX}, {L"-2147483648", INT32_MIN},
      {L"-0x80000000", INT32_MIN}};
  std::vector<std::wstring> arguments = {L"read", L"--json", PluginFile("CountedWide"), data};
  // The good positions go into one run. Many lie outside the five data bytes, yet each still gets
  // its row, in the order given, and the exit code stays 0.
  for (auto& g : good) arguments.push_back(g.first);
  TToolRun run = RunTool(arguments);
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  std::vector<nlohmann::json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), good.size()) << run.Out;
  for (size_t i = 0; i < good.size(); ++i) EXPECT_EQ(rows[i]["position"], good[i].second) << i;

  // Each bad position needs its own run, since one is enough to end it with exit code 2. The two
  // longest numbers overflow even 64 bits; cut to their low 64 bits, the hex one would pass as 0.
  for (const wchar_t* bad : {L"0x80000000", L"2147483648", L"-2147483649", L"-0x80000001", L"99999999999999999999",
                             L"0x1000000000000000000", L"-", L"0x", L"-0x", L"1-", L"+1", L"0x-1", L" 1",
                             L"0x1g", L"1e3"}) {
    run = RunTool({L"read", PluginFile("CountedWide"), data, bad});
    EXPECT_EQ(run.ExitCode, 2u) << Utf8(bad);
    EXPECT_NE(run.Err.find("bad position"), std::string::npos) << run.Err;
  }
}

}  // namespace
