// tbx patch: the new bytes over the old string's extent, and a warning for
// each way a host would lose or misread something.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"

using namespace std::string_literals;
using nlohmann::json;

namespace {

// Counts newlines, so a last line without one is not counted and empty output gives 0. The tests
// use it to count warnings, one to a line.
size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(PatchTest, WritesTheEncodedBytesOverACopyAndSaysWhatIsLeftOrOverwritten) {
  TWorkFolder work;
  // Two strings, each a count byte and two bytes per character: "AB" at 0 with an extent of 1 + 4
  // = 5, and "C" at 5 with an extent of 3.
  const std::string original = Hex("02 41 00 42 00 01 43 00");
  std::wstring data = work.Write(L"data.bin", original);

  // Shorter than the string there: two old bytes stay, and the user is told.
  TToolRun run = RunTool({L"patch", L"--json", PluginFile("CountedWide"), data, L"0", L"u:Z", L"-o", work.Path(L"a.bin")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Err.find("tbx: warning: 2 bytes of the old string at 0 (extent 5) are left"), std::string::npos) << run.Err;
  EXPECT_EQ(Lines(run.Err), 1u) << run.Err;
  EXPECT_EQ(ToHex(work.Read(L"a.bin")), "01 5A 00 42 00 01 43 00");
  json row = run.JsonLines().at(0);
  EXPECT_EQ(row["old_extent"], 5);
  EXPECT_EQ(row["old_extent_exact"], true);
  EXPECT_EQ(row["left"], 2);
  EXPECT_EQ(row["overwrites"], false);

  // Longer: the next string is overwritten.
  run = RunTool({L"patch", L"--json", PluginFile("CountedWide"), data, L"0", L"u:XYZ", L"-o", work.Path(L"b.bin")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Err.find("they overwrite the 2 bytes that follow"), std::string::npos) << run.Err;
  EXPECT_EQ(ToHex(work.Read(L"b.bin")), "03 58 00 59 00 5A 00 00");
  EXPECT_EQ(run.JsonLines().at(0)["overwrites"], true);

  // Longer, at the last string: the file grows, and the user is told.
  run = RunTool({L"patch", L"--json", PluginFile("CountedWide"), data, L"5", L"u:XY", L"-o", work.Path(L"c.bin")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_NE(run.Err.find("the file grows by 2 bytes"), std::string::npos) << run.Err;
  EXPECT_EQ(ToHex(work.Read(L"c.bin")), "02 41 00 42 00 02 58 00 59 00");
  row = run.JsonLines().at(0);
  EXPECT_EQ(row["old_extent"], 3);
  EXPECT_EQ(row["length"], 5);
  EXPECT_EQ(row["overwrites"], false);
  EXPECT_EQ(row["size"], 10);
  // The three runs share this input and write to files of their own, so it must still be what it
  // was at the start.
  EXPECT_EQ(work.Read(L"data.bin"), original);
}

struct TPatchCase {
  const char* Name;
  const char* Plugin;
  // Data and Patched are whole files. They are std::string because the bytes include zeros, so a
  // literal with zeros in it needs the s suffix or it would end at the first one.
  std::string Data;
  std::vector<std::wstring> Arguments;  // POS, pieces and options
  std::string Patched;
  // The number counts as well: standard error must have exactly this many lines, so an empty list
  // demands a silent run.
  std::vector<const char*> Warnings;  // a part of each warning line, in order
};

// Failures name the case, not its bytes.
void PrintTo(const TPatchCase& c, std::ostream* out) { *out << c.Name; }

class PatchCaseTest : public ::testing::TestWithParam<TPatchCase> {};

// Runs one case with the exit code expected to be 0 throughout: a loss is a warning here and
// doesn't stop the patch from being written.
TEST_P(PatchCaseTest, WritesThePatchAndWarnsOfEachLoss) {
  const TPatchCase& c = GetParam();
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", c.Data);
  std::vector<std::wstring> arguments = {L"patch", PluginFile(c.Plugin), data};
  arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
  arguments.push_back(L"-o");
  arguments.push_back(work.Path(L"out.bin"));
  TToolRun run = RunTool(arguments);
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // Compared as hex so that a failure prints readable bytes.
  EXPECT_EQ(ToHex(work.Read(L"out.bin")), ToHex(c.Patched));
  EXPECT_EQ(Lines(run.Err), c.Warnings.size()) << run.Err;
  size_t at = 0;
  for (const char* warning : c.Warnings) {
    // Each search starts where the last one matched, so warnings that come in another order than
    // the case lists them fail.
    at = run.Err.find(warning, at);
    ASSERT_NE(at, std::string::npos) << warning << " in\n" << run.Err;
  }
}

// Some of the sums: "Hello" takes 2 + 10 = 12 bytes, which leaves 590 of 602. 300 characters are
// cut to 255, so FF and 510 bytes replace a single 00 and the file grows by 510. 41 42 43 is
// counted as one character; with its count byte it covers 4 of 5 bytes and leaves one. Filling
// with 20 covers the old terminator, so the string runs on through "A" to the next zero, 6 bytes
// in place of 4. The lambda names the cases, as gtest wants unique names of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchCaseTest,
    ::testing::Values(
        TPatchCase{"SameLength", "CountedWide", Hex("02 41 00 42 00 01 43 00"), {L"0", L"u:XY"},
                   Hex("02 58 00 59 00 01 43 00"), {}},
        TPatchCase{"AppendAtTheEnd", "CountedWide", Hex("02 41 00 42 00"), {L"5", L"u:Q"},
                   Hex("02 41 00 42 00 01 51 00"), {}},
        // 12 bytes over a string of 602, where writing it back would store 512.
        TPatchCase{"ShortOverLongerThanTheCap", "CountedWideMsb", LongerThanTheCap(), {L"0", L"u:Hello"},
                   Hex("00 05") + "H\0e\0l\0l\0o\0"s + LongerThanTheCap().substr(12),
                   {"590 bytes of the old string at 0 (extent 602, an estimate) are left"}},
        TPatchCase{"FilledOverLongerThanTheCap", "CountedWideMsb", LongerThanTheCap(), {L"0", L"u:Hello", L"--fill", L"00"},
                   Hex("00 05") + "H\0e\0l\0l\0o\0"s + std::string(590, '\0') + Hex("00 02 41 00 42 00"), {}},
        TPatchCase{"CutAtTheCap", "CountedWide", Hex("00"), {L"0", L"u:" + std::wstring(300, L'z')},
                   Hex("FF") + WideRun(255, 'z'),
                   {"the pieces hold 600 bytes, but reading back what the plug-in wrote gives 510", "grows by 510"}},
        TPatchCase{"OddByteNotCounted", "CountedWide", Hex("02 41 00 42 00"), {L"0", L"41", L"4243"},
                   Hex("01 41 42 43 00"), {"the pieces hold 3 bytes, but reading back what the plug-in wrote gives 2",
                                           "1 bytes of the old string"}},
        TPatchCase{"NoTerminator", "MessageScan", "Hi\0A\0"s, {L"0", L"a:Yo"}, "Yo\0A\0"s,
                   {"reads back as 3 bytes in the patched file, 2 on its own: it has no terminator",
                    "1 bytes of the old string at 0 (extent 3) are left"}},
        TPatchCase{"FilledWithTheTerminator", "MessageScan", "Hi\0A\0"s, {L"0", L"a:Yo", L"--fill", L"00"},
                   "Yo\0A\0"s, {}},
        TPatchCase{"FilledWithSpaces", "MessageScan", "Hi!\0A\0"s, {L"0", L"a:Yo", L"--fill", L"20"}, "Yo  A\0"s,
                   {"reads back as 6 bytes in the patched file, 4 on its own"}},
        TPatchCase{"TerminatorGiven", "MessageScan", "Hi\0A\0"s, {L"0", L"a:Yo", L"00"}, "Yo\0A\0"s, {}},
        // The odd byte counts as a whole character, so the byte after it joins the string.
        TPatchCase{"OddByteRunsOn", "CountedWideMsb", Hex("00 01 41 00 00 00"), {L"0", L"42"},
                   Hex("00 01 42 00 00 00"),
                   {"reads back as 2 bytes in the patched file, 1 on its own: it runs into what follows",
                    "1 bytes of the old string"}},
        TPatchCase{"TerminatedByFf", "FfTerminated", Hex("41 42 FF 43 FF"), {L"0", L"58", L"--fill", L"FF"},
                   Hex("58 FF FF 43 FF"), {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The shorter string doesn't shrink the file: 01 5A 00 goes over the first three bytes, and 42 00
// stays. The folder must then hold data.bin alone.
TEST(PatchTest, InPlaceWritesOverItsInput) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  TToolRun run = RunTool({L"patch", PluginFile("CountedWide"), data, L"0", L"u:Z", L"--in-place"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  EXPECT_EQ(ToHex(work.Read(L"data.bin")), "01 5A 00 42 00");
  EXPECT_EQ(work.Names().size(), 1u) << "no temporary file left";
}

// Bad input: one line, the input as it was, and neither output nor temporary file.
struct TPatchRefusal {
  // Name becomes part of the test's name, so it has to be unique and free of spaces and
  // punctuation.
  const char* Name;
  std::vector<std::wstring> Arguments;  // POS, pieces and options
  const wchar_t* Out;                   // in a folder that holds data.bin, kept.bin and folder
  // A part of the one line expected, enough to tell which check refused the input.
  const char* Says;
};

void PrintTo(const TPatchRefusal& c, std::ostream* out) { *out << c.Name; }

class PatchRefusalTest : public ::testing::TestWithParam<TPatchRefusal> {};

// Every case runs against the same folder and the same 5 byte file, so a case differs only in its
// arguments, its output and the message.
TEST_P(PatchRefusalTest, GivesOneLineAndWritesNothing) {
  const TPatchRefusal& c = GetParam();
  TWorkFolder work;
  const std::string original = Hex("02 41 00 42 00");
  std::wstring data = work.Write(L"data.bin", original);
  // An output that already exists: a refused patch must not have emptied or replaced it, so its
  // old content is checked after the run.
  work.Write(L"kept.bin", "old");
  CreateDirectoryW(work.Path(L"folder").c_str(), nullptr);
  std::vector<std::wstring> arguments = {L"patch", PluginFile("CountedWide"), data};
  arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
  // The output comes last, behind the case's own options, so a case that ends in --fill and a
  // value keeps the two together.
  arguments.insert(arguments.end(), {L"-o", work.Path(c.Out)});
  ExpectOneLineOfBadInput(RunTool(arguments), c.Says);
  EXPECT_EQ(work.Read(L"data.bin"), original);
  EXPECT_EQ(work.Read(L"kept.bin"), "old");
  // Sorted so that the check doesn't depend on the order in which the folder lists its files. Any
  // other name, be it the output or a temporary file, makes the lists differ.
  std::vector<std::wstring> names = work.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"data.bin", L"folder", L"kept.bin"})) << "a file was left";
}

// The second case reaches the input through another spelling of its path, so comparing the two
// arguments as text would not find it. The piece 4 is half a byte, and --fill takes exactly one
// byte as two hex digits, without the x: of a piece. Position 6 is refused in a file of 5 bytes,
// while position 5, the end itself, is accepted in AppendAtTheEnd above.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchRefusalTest,
    ::testing::Values(
        TPatchRefusal{"OutIsTheInput", {L"0", L"u:Z"}, L"data.bin", "--in-place"},
        TPatchRefusal{"OutIsTheInputByAnotherName", {L"0", L"u:Z"}, L".\\data.bin", "--in-place"},
        TPatchRefusal{"BadHexOverAFile", {L"0", L"4"}, L"kept.bin", "bad hex piece '4'"},
        TPatchRefusal{"UnreadablePiece", {L"0", L"@missing"}, L"new.bin", "cannot open missing"},
        TPatchRefusal{"OutIsAFolder", {L"0", L"u:Z"}, L"folder", "is a folder"},
        TPatchRefusal{"OutInNoFolder", {L"0", L"u:Z"}, L"no\\such\\x.bin", "does not exist"},
        TPatchRefusal{"FillNotHex", {L"0", L"u:Z", L"--fill", L"0g"}, L"out.bin", "--fill"},
        TPatchRefusal{"FillOfThreeDigits", {L"0", L"u:Z", L"--fill", L"000"}, L"out.bin", "--fill"},
        TPatchRefusal{"FillEmpty", {L"0", L"u:Z", L"--fill", L""}, L"out.bin", "--fill"},
        TPatchRefusal{"FillAsAPiece", {L"0", L"u:Z", L"--fill", L"x:00"}, L"out.bin", "--fill"},
        TPatchRefusal{"PositionPastTheEnd", {L"6", L"u:Z"}, L"out.bin", "lies outside"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
