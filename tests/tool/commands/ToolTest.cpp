// The tbx tool, run as a user runs it, on the real plug-ins, on faulty ones and
// on small fixture files.
#include <gtest/gtest.h>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tests/support/BadInputLine.h"
#include "host/WideText.h"

using namespace std::string_literals;
using nlohmann::json;

namespace {

// Each test builds a command line, hands it to RunTool and judges the exit code, standard output,
// standard error and any files the run leaves in a TWorkFolder. Tests that expect success assert
// the exit code first, so output is parsed only after a run that worked. The read, encode and
// check tests take their cases from tables, where a row holds a plug-in name and what the tool
// must say or write. Across the cases exit code 0 means done, 1 means a failed check and 2 means
// bad input.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::vector<std::wstring> Args(std::initializer_list<std::wstring> list) { return list; }

// The hex the tool prints, from "02 41 00".
std::string HexText(const char* spaced) {
  std::string hex;
  // tolower is undefined for negative values, so the character goes through unsigned char first.
  // "02 4A" becomes "024a", two digits a byte, which is why callers halve the size to get a byte
  // count.
  for (const char* p = spaced; *p; ++p)
    if (*p != ' ') hex += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return hex;
}

struct TReadCase {
  const char* Plugin;
  const char* Data;  // hex
  // An empty string is not the same as null: it expects a string that was found and holds no
  // bytes.
  std::vector<std::pair<std::wstring, const char*>> Rows;  // position argument, bytes (null: none)
};

class ReadTest : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ReadTest, GivesTheStringAtEachPositionOrNone) {
  const TReadCase& c = GetParam();
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex(c.Data));
  std::vector<std::wstring> arguments = {L"read", L"--json", PluginFile(c.Plugin), data};
  // All positions go into one run, so the rows come back in argument order and are matched by
  // index below.
  for (auto& row : c.Rows) arguments.push_back(row.first);
  TToolRun run = RunTool(arguments);
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  std::vector<json> rows = run.JsonLines();
  // This must stop the test, because the loop indexes c.Rows by the row number of the output.
  ASSERT_EQ(rows.size(), c.Rows.size()) << run.Out;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    if (c.Rows[i].second) {
      EXPECT_EQ(rows[i]["bytes"], HexText(c.Rows[i].second));
      // The length counts bytes, not characters: "41 00 42 00" is 8 hex digits, so 4, although it
      // holds two wide characters.
      EXPECT_EQ(rows[i]["length"], HexText(c.Rows[i].second).size() / 2);
    } else {
      EXPECT_TRUE(rows[i]["bytes"].is_null());
    }
  }
}

// In the first case the count 02 at 0 covers four bytes and the next string starts at 5. Position
// 7 holds a 00, a count of zero, so it gives an empty string, while 8 is the size of the data and
// gives none, as does -1. MessageScan strings keep their closing 00. The plug-in name becomes the
// test name, which must be unique in the suite, so a second case for one plug-in needs another
// naming rule.
INSTANTIATE_TEST_SUITE_P(
    Plugins, ReadTest,
    ::testing::Values(
        TReadCase{"CountedWide", "02 41 00 42 00 01 43 00",
                  {{L"0", "41 00 42 00"}, {L"0x5", "43 00"}, {L"8", nullptr}, {L"-1", nullptr}, {L"7", ""}}},
        TReadCase{"CountedWideMsb", "00 02 41 00 42 00 FF", {{L"0", "41 00 42 00"}, {L"7", nullptr}}},
        TReadCase{"MessageScan", "48 69 00 41 00", {{L"0", "48 69 00"}, {L"3", "41 00"}, {L"0x5", nullptr}}}),
    [](const auto& info) { return std::string(info.param.Plugin); });

struct TEncodeCase {
  const char* Plugin;
  std::vector<std::wstring> Pieces;
  // The whole encoded string as hex, with the count in front where the format has one.
  const char* Bytes;
};

class EncodeTest : public ::testing::TestWithParam<TEncodeCase> {};

// The same pieces are encoded twice, first as hex in the JSON row and then with -o added to the
// same argument list, so both outputs are held to one expected value.
TEST_P(EncodeTest, GivesTheBytesOfGetDataAndWritesThemRaw) {
  const TEncodeCase& c = GetParam();
  std::vector<std::wstring> arguments = {L"encode", L"--json", PluginFile(c.Plugin)};
  arguments.insert(arguments.end(), c.Pieces.begin(), c.Pieces.end());
  TToolRun run = RunTool(arguments);
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  std::vector<json> rows = run.JsonLines();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["bytes"], HexText(c.Bytes));

  TWorkFolder work;
  arguments.push_back(L"-o");
  arguments.push_back(work.Path(L"out.bin"));
  run = RunTool(arguments);
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(ToHex(work.Read(L"out.bin")), ToHex(Hex(c.Bytes)));
}

// A u: piece gives UTF-16 little-endian, a: gives ASCII, bare digits are hex and - adds no bytes.
// In the second case 41 and 4200 make three bytes, and the count is 1 because it counts whole
// two-byte units. CountedWideMsb turns round only the count, not the characters. CountedWide
// appears twice, so these tests keep their default numbered names.
INSTANTIATE_TEST_SUITE_P(
    Pieces, EncodeTest,
    ::testing::Values(TEncodeCase{"CountedWide", {L"u:AB"}, "02 41 00 42 00"},
                      TEncodeCase{"CountedWide", {L"41", L"-", L"4200"}, "01 41 42 00"},
                      TEncodeCase{"CountedWideMsb", {L"u:AB"}, "00 02 41 00 42 00"},
                      TEncodeCase{"MessageScan", {L"a:Hi", L"00"}, "48 69 00"},
                      TEncodeCase{"MessageScan", {L"-"}, ""}));

// A plain TEST can share this name because the parameterised tests register under
// Pieces/EncodeTest, a separate suite.
TEST(EncodeTest, PiecesFromAFileAndInAnyScript) {
  TWorkFolder work;
  // The s suffix keeps the embedded zero. A plain literal converted to std::string would end
  // before it and the piece would be one byte long.
  std::wstring piece = work.Write(L"piece.bin", "\x41\x00"s);
  TToolRun run = RunTool({L"encode", PluginFile("CountedWide"), L"@" + piece, L"u:\u041F\u0440\u0438\u0432\u0435\u0442",
                          L"-o", work.Path(L"out.bin")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // The file piece gives one character and the u: piece six, so the count is 07 and 14 bytes
  // follow.
  EXPECT_EQ(ToHex(work.Read(L"out.bin")), "07 41 00 1F 04 40 04 38 04 32 04 35 04 42 04");
  // Reading the encoded file back as text checks the round trip through the same plug-in.
  run = RunTool({L"read", L"--json", L"--text", L"utf16le", PluginFile("CountedWide"), work.Path(L"out.bin"), L"0"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.JsonLines().at(0)["text"], "A\u041F\u0440\u0438\u0432\u0435\u0442");
}

TEST(BadInputTest, OneLineOnStderrAndExitCodeTwo) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  std::wstring notALibrary = work.Write(L"text.tbx", "not a library");
  // A library without the seven exports: the allocator itself, under another name.
  CopyFileW(BinPath(L"borlndmm.dll").c_str(), work.Path(L"NoExports.tbx").c_str(), FALSE);
  // Larger than a 32-bit DataSize can say; sparse, so it costs nothing.
  HANDLE big = CreateFileW(work.Path(L"big.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  LARGE_INTEGER size;
  size.QuadPart = 0x80000000LL;
  // SetEndOfFile sets the size at the current file pointer, so the pointer must move first.
  // 0x80000000 is 2147483648, one more than the limit the message has to name. The handle was
  // opened without sharing and must be closed before the tool can open the file.
  SetFilePointerEx(big, size, nullptr, FILE_BEGIN);
  SetEndOfFile(big);
  CloseHandle(big);
  const std::wstring plugin = PluginFile("CountedWide");
  // Each row pairs a command line with a text its error line must contain. 0x100000000 is one past
  // the largest 32-bit value, 4G holds a character that is not a hex digit, and 123 has an odd
  // number of digits, so it does not divide into bytes.
  const TBadArguments cases[] = {
      {{L"read", plugin, work.Path(L"missing.bin"), L"0"}, "cannot open"},
      {{L"read", plugin, work.Path(L"big.bin"), L"0"}, "2147483647"},
      {{L"read", notALibrary, data, L"0"}, "is not a 32-bit Windows library"},
      {{L"read", work.Path(L"NoExports.tbx"), data, L"0"}, "lacks the export"},
      {{L"read", work.Path(L"missing.tbx"), data, L"0"}, "no plug-in"},
      {{L"read", plugin, data, L"12x"}, "bad position"},
      {{L"read", plugin, data, L"0x100000000"}, "bad position"},
      {{L"encode", plugin, L"4G"}, "bad hex"},
      {{L"encode", plugin, L"123"}, "bad hex"},
      {{L"read", plugin, data, L"0", L"--bogus"}, "--bogus"},
      {{L"read", plugin}, "required"},
      {{L"info", plugin, L"--allocator", work.Path(L"data.bin")}, "borlndmm.dll"},
      {{L"check", plugin, work.Path(L"missing.bin")}, "cannot open"},
      {{L"check", notALibrary}, "is not a 32-bit Windows library"},
      {{L"frobnicate"}, "no command 'frobnicate'"},
  };
  for (const TBadArguments& c : cases) {
    // The cases share one loop, so the trace tells which of them failed.
    SCOPED_TRACE(c.Says);
    ExpectOneLineOfBadInput(RunTool(c.Arguments), c.Says);
  }
}

// The whole line, as Windows words the cause, without its full stop.
TEST(BadInputTest, TheLineOfAMissingFileIsWhole) {
  TWorkFolder work;
  const std::wstring missing = work.Path(L"missing.bin");
  TToolRun run = RunTool({L"walk", PluginFile("CountedWide"), missing});
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(BadInputExit));
  EXPECT_EQ(run.Err, "tbx: cannot open " + Utf8(missing) + ": File not found\n");
  EXPECT_EQ(run.Out, "");
}

// Outside check the plug-in runs in tbx's own process: a crash there ends it,
// but with a line that says so, and never with exit code 0 or 2.
TEST(CrashTest, AnInProcessCrashIsNamedOnStderr) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  TToolRun run = RunTool({L"read", FaultyFile("CrashInGetStrings"), data, L"0"});
  // The process ends with the exception code itself, 0xC0000005, so a caller can tell a crash from
  // the tool's own exit codes.
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_NE(run.Err.find("tbx: crashed with exception 0xC0000005"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("tbx check"), std::string::npos) << run.Err;
}

TEST(HelpTest, EveryCommandHasHelp) {
  for (const wchar_t* command : {L"info", L"read", L"walk", L"encode", L"patch", L"check"}) {
    TToolRun run = RunTool({command, L"--help"});
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_NE(run.Out.find("PLUGIN"), std::string::npos) << run.Out;
  }
}

TEST(UnicodeTest, NamesInAnyScript) {
  TWorkFolder work(L"\u30c6\u30b9\u30c8");  // a Japanese folder name
  std::wstring data = work.Write(L"\u0434\u0430\u043d\u043d\u044b\u0435.bin", Hex("02 41 00 42 00"));  // Cyrillic
  std::wstring plugin = work.Path(L"\u0444\u043e\u0440\u043c\u0430\u0442.tbx");
  CopyFileW(PluginFile("CountedWide").c_str(), plugin.c_str(), FALSE);
  // The allocator is put beside the copied plug-in before the first run, since the last check
  // below expects it to be taken from this folder.
  CopyFileW(BinPath(L"borlndmm.dll").c_str(), work.Path(L"borlndmm.dll").c_str(), FALSE);
  TToolRun run = RunTool({L"read", L"--json", plugin, data, L"0"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(run.JsonLines().at(0)["bytes"], "41004200");
  run = RunTool({L"patch", plugin, data, L"0", L"u:\u042f", L"-o", work.Path(L"\u51fa\u529b.bin")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // The new string takes three bytes, count 01 and 2F 04, over the first three of the old five.
  // The remaining 42 00 stays as it was, so the file keeps its size.
  EXPECT_EQ(ToHex(work.Read(L"\u51fa\u529b.bin")), "01 2F 04 42 00");
  run = RunTool({L"info", L"--json", plugin});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  std::string allocator = run.JsonLines().at(0)["allocator"];
  // These bytes are the UTF-8 form of the Japanese folder name given to TWorkFolder.
  EXPECT_NE(allocator.find("\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88"), std::string::npos)
      << "the allocator in the plug-in's own folder comes first: " << allocator;
}

TEST(InfoTest, ExportsAsMeasuredAndTheBoundAllocator) {
  TToolRun run = RunTool({L"info", L"--json", PluginFile("MessageScan")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  json info = run.JsonLines().at(0);
  EXPECT_EQ(info["module"], "MessageScan.tbx");
  EXPECT_EQ(info["description"], "Message script");
  EXPECT_EQ(info["method"], 8);
  EXPECT_EQ(info["need_end"], true);
  EXPECT_EQ(info["stand_in"], true);
  // Stops here on a wrong count, because the fourth export is read by index below.
  ASSERT_EQ(info["exports"].size(), 7u);
  for (const json& e : info["exports"]) {
    // An export that removes another number of argument bytes than its caller expects would leave
    // the caller's stack pointer shifted.
    EXPECT_EQ(e["bytes_removed"], e["bytes_expected"]) << e["name"];
    EXPECT_EQ(e["same_by_ordinal"], true) << e["name"];
  }
  EXPECT_EQ(info["exports"][3]["name"], "GetStrings");
  EXPECT_EQ(info["exports"][3]["bytes_removed"], 8);
  std::vector<std::string> libraries;
  for (const json& i : info["imports"]) libraries.push_back(i["library"]);
  EXPECT_NE(std::find(libraries.begin(), libraries.end(), "borlndmm.dll"), libraries.end());

  // Naming an allocator overrides the one found by default, so stand_in turns false and the
  // reported path leads into the bench folder.
  run = RunTool({L"info", L"--json", PluginFile("MessageScan"), L"--allocator", BinPath(L"bench\\borlndmm.dll")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  info = run.JsonLines().at(0);
  EXPECT_EQ(info["stand_in"], false);
  EXPECT_NE(info["allocator"].get<std::string>().find("bench"), std::string::npos);
}

class CheckPassTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CheckPassTest, EveryCheckPasses) {
  TToolRun run = RunTool({L"check", L"--json", PluginFile(GetParam())});
  EXPECT_EQ(run.ExitCode, 0u) << run.Out << run.Err;
  std::vector<json> lines = run.JsonLines();
  int checks = 0;
  for (const json& line : lines) {
    // The output also holds records that are not checks, such as the closing one with passed.
    if (!line.contains("check")) continue;
    ++checks;
    EXPECT_EQ(line["verdict"], "PASS") << line.dump();
  }
  // Without a lower bound the loop would also succeed on output with no checks in it. It is not an
  // exact count, so added checks do not break the test.
  EXPECT_GE(checks, 11);
  EXPECT_EQ(lines.back()["passed"], true);
}

// A check that cannot count blocks with a foreign allocator is reported as skipped, which must
// neither print FAIL nor change exit code 0.
TEST_P(CheckPassTest, WithAnotherAllocatorTheCountingChecksAreSkipped) {
  TToolRun run = RunTool({L"check", PluginFile(GetParam()), L"--allocator", BinPath(L"bench\\borlndmm.dll")});
  EXPECT_EQ(run.ExitCode, 0u) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("skipped every block back after DisposeStrings"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("FAIL"), std::string::npos) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(Plugins, CheckPassTest, ::testing::Values("CountedWide", "CountedWideMsb", "MessageScan"),
                         [](const auto& info) { return std::string(info.param); });

TEST(CheckPassTest, SamplesTheGivenFile) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Pattern(1000));
  TToolRun run = RunTool({L"check", PluginFile("MessageScan"), data, L"--positions", L"10"});
  EXPECT_EQ(run.ExitCode, 0u) << run.Out << run.Err;
  // The data is 1000 bytes long and --positions limits the sample to 10 of them.
  EXPECT_NE(run.Out.find("PASS one-node list: 10 positions sampled of 1000"), std::string::npos) << run.Out;
}

struct TFaultCase {
  const char* Plugin;
  // Compared whole with the check's name in the output, unlike Reason, which is searched for.
  const char* FailingCheck;
  const char* Reason;  // a part of the reason given
};

class CheckFailTest : public ::testing::TestWithParam<TFaultCase> {};

// The expected check must fail for the expected reason in one and the same record. Other checks
// may fail as well, since one fault can show in several places.
TEST_P(CheckFailTest, NamesTheCheckThatFails) {
  const TFaultCase& c = GetParam();
  TToolRun run = RunTool({L"check", L"--json", FaultyFile(c.Plugin)});
  EXPECT_EQ(run.ExitCode, 1u) << run.Out << run.Err;
  bool named = false;
  for (const json& line : run.JsonLines()) {
    // value() gives an empty string for records without a verdict. Indexing a const json object
    // with a missing key is undefined, so check and reason are read only after FAIL is seen.
    if (line.value("verdict", "") != "FAIL") continue;
    if (line["check"] == c.FailingCheck && line["reason"].get<std::string>().find(c.Reason) != std::string::npos)
      named = true;
  }
  EXPECT_TRUE(named) << run.Out;
  EXPECT_EQ(run.JsonLines().back()["passed"], false);
}

// CrashInGetStrings also serves the crash test above. There the tool itself ends with 0xC0000005,
// while check carries on, quotes that code as the reason and exits with 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, CheckFailTest,
    ::testing::Values(
        TFaultCase{"WrongBytes", "argument bytes and registers", "GetStrings removed 4 argument bytes, not 8"},
        TFaultCase{"LeakAfterDispose", "every block back after DisposeStrings", "1 block(s) left live"},
        TFaultCase{"ReadPastEnd", "no read at or past the end", "exit code 0xC0000005"},
        TFaultCase{"ConstantData", "GetData gives a counted string", "a constant (count -1)"},
        TFaultCase{"WrongOrdinal", "exports by name and ordinal", "NeedEnd (ordinal 2)"},
        TFaultCase{"CrashInGetStrings", "GetStrings at every position", "exit code 0xC0000005"},
        TFaultCase{"DoubleFree", "DisposeStrings at every position",
                   "exit code 204; message box \"Error\": Runtime error 204 at "},
        TFaultCase{"OverwrittenZero", "well-formed string", "no zero byte after the last"},
        TFaultCase{"SharedCountKept", "Description", "the old value's count went from 2 to 2"},
        TFaultCase{"FaultAtUnload", "unloading the plug-in", "access violation writing 0x00000000; the process ended "
                                                             "with exit code 0xC0000005"},
        TFaultCase{"RefusedAllocation", "GetData leaves the list",
                   "exit code 203; message box \"Error\": Runtime error 203 at "}),
    [](const auto& info) { return std::string(info.param.Plugin); });

}  // namespace
