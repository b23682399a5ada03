// What tbx says about a command line it does not take, or when asked for its
// commands: one line on stderr for anything wrong.
#include <gtest/gtest.h>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tool/base/ToolError.h"

namespace {

// Runs the tool with argument lists and judges it by the exit code, stdout and stderr that come
// back in a TToolRun. Refused command lines go through ExpectOneLineOfBadInput with the words the
// message has to hold, while accepted ones are checked for DoneExit. The command names below are
// shared by the test of the refusal and the test of the help page, so a command missing from this
// list is looked for in neither.
const char* const Commands[] = {"info", "read", "walk", "encode", "patch", "check"};

TEST(UsageTest, WithoutAKnownCommandItListsTheCommandsAndPointsToHelp) {
  // The first list spells out its type because the compiler deduces the element type from it; the
  // bare braces after it then convert to the same type.
  for (std::vector<std::wstring> arguments : {std::vector<std::wstring>{}, {L"bogus"}, {L"--json"}}) {
    TToolRun run = RunTool(arguments);
    SCOPED_TRACE(run.Err);
    ExpectOneLineOfBadInput(run, "--help");
    for (const char* command : Commands) EXPECT_NE(run.Err.find(command), std::string::npos) << command;
    EXPECT_EQ(run.Err.find("subcommand"), std::string::npos) << "CLI11's own words";
  }
  // Asking for help on an unknown command is refused with the same words as running it.
  for (std::vector<std::wstring> arguments : {std::vector<std::wstring>{L"bogus"}, {L"help", L"bogus"}}) {
    TToolRun run = RunTool(arguments);
    EXPECT_EQ(run.ExitCode, static_cast<DWORD>(BadInputExit));
    EXPECT_NE(run.Err.find("no command 'bogus'"), std::string::npos) << run.Err;
  }
}

TEST(UsageTest, HelpListsTheCommandsOrGivesTheOptionsOfOne) {
  TToolRun run = RunTool({L"help"});
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(DoneExit)) << run.Err;
  // The two spaces before and the one after match an entry of the listing, such as "  read ", and
  // not the same word inside a sentence.
  for (const char* command : Commands) EXPECT_NE(run.Out.find(std::string("  ") + command + " "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("tbx COMMAND --help"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("The guide, a section for each command: docs/tbx.md"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out, RunTool({L"--help"}).Out);

  run = RunTool({L"help", L"walk"});
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(DoneExit)) << run.Err;
  EXPECT_NE(run.Out.find("Usage: tbx walk"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("--from"), std::string::npos) << run.Out;
}

// Each wrong argument gets its own short line, not a message about another.
TEST(UsageTest, ABadArgumentIsNamedInOneShortLine) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  std::wstring empty = work.Write(L"empty.bin", "");
  const std::wstring plugin = PluginFile("CountedWide");
  // The numbers sit on the edges: 0 is one below the smallest count, 2147483648 one above the
  // largest. 0x10 is 16, so --to 15 is too low by one, and the message repeats both positions as
  // they were typed, hex included.
  const TBadArguments cases[] = {
      {{L"encode", plugin, L"-x"}, "unknown option -x"},
      {{L"encode", plugin, L"41", L"--bogus"}, "unknown option --bogus"},
      {{L"read", plugin, data, L"0", L"-q"}, "unknown option -q"},
      {{L"check", plugin, L"--positions", L"0"}, "--positions: wants a count from 1 to 2147483647, not '0'"},
      {{L"check", plugin, L"--positions", L"abc"}, "--positions: wants a count from 1 to 2147483647, not 'abc'"},
      {{L"check", plugin, L"--positions", L"2147483648"}, "--positions"},
      {{L"walk", plugin, data, L"--from", L"10", L"--to", L"5"}, "--to 5 comes before --from 10"},
      {{L"walk", plugin, data, L"--from", L"0x10", L"--to", L"15"}, "--to 15 comes before --from 0x10"},
      {{L"check", plugin, empty}, "is empty: there is nothing to read"},
  };
  for (const TBadArguments& c : cases) {
    TToolRun run = RunTool(c.Arguments);
    SCOPED_TRACE(c.Says);
    ExpectOneLineOfBadInput(run, c.Says);
    // The limit counts the whole of stderr, so a long usage text added to the message would fail
    // here.
    EXPECT_LT(run.Err.size(), 120u) << run.Err;
  }
}

// "-" is an empty piece, and a minus before a digit starts a position: neither is an option.
TEST(UsageTest, AMinusBeforeADigitOrAloneIsNoOption) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  for (std::vector<std::wstring> arguments :
       {std::vector<std::wstring>{L"encode", PluginFile("CountedWide"), L"-"},
        {L"read", PluginFile("CountedWide"), data, L"-1"},
        {L"read", PluginFile("CountedWide"), data, L"-0x10"},
        {L"walk", PluginFile("CountedWide"), data, L"--from", L"-1", L"--to", L"4"}}) {
    // The exit code is left unchecked, so a run refused for another reason passes as long as
    // stderr does not speak of an option.
    TToolRun run = RunTool(arguments);
    EXPECT_EQ(run.Err.find("option"), std::string::npos) << run.Err;
  }
  // Equal ends are the limit case of the "comes before" refusal: 2 to 2 is accepted, 10 to 5 is
  // not.
  TToolRun run = RunTool({L"walk", PluginFile("CountedWide"), data, L"--from", L"2", L"--to", L"2"});
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(DoneExit)) << "an empty range is no error: " << run.Err;
}

}  // namespace
