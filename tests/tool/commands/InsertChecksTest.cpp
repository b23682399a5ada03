// What insert tells a translator about a PO before and while it writes it:
// fuzzy entries it leaves out, control codes that a translation broke,
// translations the plug-in cut and why, and a run that writes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/GameFile.h"
#include "tests/support/ToolRun.h"
#include "host/WideText.h"
#include "tool/translation/Po.h"

using nlohmann::json;

namespace {

// Gives a position as the tool's messages do: at least eight hex digits padded with zeros, so 0x1a
// becomes 0x0000001a. A larger value takes more digits, and 24 bytes hold even the longest, 0x and
// sixteen digits.
std::string Position8(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
  return text;
}

// Steps one character past each hit, so overlapping hits count too: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A game file of one plug-in and its dump, every block in it.
struct TDumped {
  // The members depend on one another in order: File names the plug-in and its blocks, Work holds
  // the files on disk, Data is the path of the game file there, and Dump is the PO that the tests
  // edit in memory.
  TGameFile File;
  TWorkFolder Work;
  std::wstring Data;
  TDump Dump;

  // Data has to be set before With is called, since With puts it on the command line. The checks
  // are EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
  // constructor. After a failed dump the test therefore goes on, and At throws if no entry was
  // read.
  explicit TDumped(const std::string& plugin) : File(MakeGameFile(plugin)) {
    Data = Work.Write(L"game.bin", File.Data);
    TToolRun dump = RunTool(With(L"dump", {L"-o", Work.Path(L"strings.po")}));
    EXPECT_EQ(dump.ExitCode, 0u) << dump.Err;
    std::string error;
    EXPECT_TRUE(ReadPo(Work.Read(L"strings.po"), &Dump, &error)) << error;
  }

  // COMMAND PLUGIN FILE, the blocks, then `tail`.
  std::vector<std::wstring> With(const wchar_t* command, const std::vector<std::wstring>& tail) const {
    // dump and insert get the same pointers, walk and text blocks, so the positions in the PO are
    // the ones that insert looks up.
    std::vector<std::wstring> arguments = {command, PluginFile(File.Plugin.c_str()), Data, L"--pointers",
                                           Wide(File.Pointers), L"--walk", Wide(File.Walk), L"--text", Wide(File.View)};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return arguments;
  }

  // Returns a reference into Dump, so that a test sets Translation or Fuzzy in place and the next
  // Insert writes it out.
  TEntry& At(int64_t position) {
    for (TEntry& entry : Dump.Entries)
      if (entry.Position == position) return entry;
    // A wrong position fails the test but still needs something to return: the first entry stands
    // in, and at(0) throws if the dump is empty.
    ADD_FAILURE() << "no entry at " << position;
    return Dump.Entries.at(0);
  }

  // The dump with its translations so far, inserted with `tail`.
  TToolRun Insert(const std::vector<std::wstring>& tail) const {
    // The PO is written afresh from Dump on each call, and the input is game.bin, not out.bin.
    // Several calls in one test thus start from the same game file and don't build on one another.
    const std::wstring po = Work.Write(L"translated.po", WritePo(Dump));
    std::vector<std::wstring> arguments = {po, L"-o", Work.Path(L"out.bin")};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return RunTool(With(L"insert", arguments));
  }
};

// One plain and two fuzzy translations: without --fuzzy the counts are 1 and 2, with it 3 and 0.
TEST(InsertFuzzyTest, FuzzyTranslationsLeftOutAreCountedAndNameTheFlagThatTakesThem) {
  TDumped game("CountedWide");
  game.At(game.File.Pointed[0]).Translation = "Los";
  for (int64_t position : {game.File.Pointed[2], game.File.Walked[0]}) {
    game.At(position).Translation = "Neu";
    game.At(position).Fuzzy = true;
  }
  const TToolRun text = game.Insert({});
  ASSERT_EQ(text.ExitCode, 0u) << text.Err;
  EXPECT_NE(text.Out.find("1 translated"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("fuzzy        2 skipped, not written; --fuzzy takes them"), std::string::npos) << text.Out;

  // This local hides the type json for the rest of the test, so nlohmann's json can't be named
  // below it without its namespace.
  const TToolRun json = game.Insert({L"--json"});
  ASSERT_EQ(json.ExitCode, 0u) << json.Err;
  EXPECT_EQ(json.JsonLines().at(0)["translated"], 1);
  EXPECT_EQ(json.JsonLines().at(0)["fuzzy_skipped"], 2);

  const TToolRun fuzzy = game.Insert({L"--fuzzy", L"--json"});
  ASSERT_EQ(fuzzy.ExitCode, 0u) << fuzzy.Err;
  EXPECT_EQ(fuzzy.JsonLines().at(0)["translated"], 3);
  EXPECT_EQ(fuzzy.JsonLines().at(0)["fuzzy_skipped"], 0);
  EXPECT_EQ(game.Insert({L"--fuzzy"}).Out.find("fuzzy "), std::string::npos) << "nothing skipped, no row";
}

// The control codes of MessageScan's strings are runs of escapes: one that is
// lost, changed or added is warned of once for its string, which is written
// all the same.
TEST(InsertControlCodesTest, ATranslationWhoseEscapesDifferIsWarnedOfOnceNamingTheFirstDifference) {
  // Five translations are set and three of them differ in their codes. The other two, one without
  // codes and one plain, must stay silent.
  TDumped game("MessageScan");
  const TGameFile& file = game.File;
  // The message expected below gives character 8, which holds only while seven characters,
  // "Options", come before the escapes. The doubled backslashes are the PO's written escapes, not
  // the bytes themselves.
  ASSERT_EQ(file.Texts.at(file.Pointed[1]), "Options\\x1a\\x05\\x00\\x00\\x01");
  game.At(file.Pointed[1]).Translation = "Optionen";                                  // lost
  // "Zwei" has four characters, so the changed run starts at character 5 of the translation,
  // counted from 1, though it is at 9 in the original.
  game.At(file.Walked[1]).Translation = "Zwei\\x1a\\x05\\x00\\x00\\x02, Pause";       // changed
  game.At(file.Pointed[0]).Translation = "Go\\x1a\\x05\\x00\\x00\\x01";               // added
  game.At(file.Walked[0]).Translation = "Zeile 1";                                    // none before, none now
  game.At(file.Pointed[2]).Translation = "Ende";
  // --space end gives room to a translation that has to move; the JSON run below counts one such.
  const TToolRun run = game.Insert({L"--space", L"end"});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // The searches below would pass with extra warnings too. The count is what shows one warning per
  // string, not one per differing escape, and none for the two strings that match.
  EXPECT_EQ(Count(run.Err, ": control codes: "), 3u) << run.Err;
  EXPECT_NE(run.Err.find("tbx: warning: " + Position8(file.Pointed[1]) +
                         ": control codes: the original's \\x1a\\x05\\x00\\x00\\x01 (at character 8 of the original) "
                         "is missing\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("tbx: warning: " + Position8(file.Walked[1]) +
                         ": control codes: the original's \\x1a\\x05\\x00\\x00\\x01 (at character 9 of the original) is "
                         "\\x1a\\x05\\x00\\x00\\x02 in the translation (at character 5 of the translation)\n"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("tbx: warning: " + Position8(file.Pointed[0]) +
                         ": control codes: the translation adds \\x1a\\x05\\x00\\x00\\x01"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Out.find("warned       3 translations whose control codes differ"), std::string::npos) << run.Out;
  const TToolRun json = game.Insert({L"--space", L"end", L"--json"});
  EXPECT_EQ(json.JsonLines().at(0)["control_codes_differ"], 3);
  EXPECT_EQ(json.JsonLines().at(0)["moved"], 1) << "written all the same";
}

// A cut names its cause where the text shows it.
TEST(InsertCutTest, ACutTranslationNamesWhereAndWhyItEnds) {
  {
    TDumped game("MessageScan");
    // J, a, the zero byte, b and the terminator make 5 bytes. Reading stops at the zero byte, the
    // third character, and so gives 3.
    game.At(game.File.Walked[0]).Translation = "Ja\\x00b";
    const TToolRun run = game.Insert({});
    EXPECT_EQ(run.ExitCode, 1u) << run.Err;
    EXPECT_NE(run.Err.find(Position8(game.File.Walked[0]) +
                           ": cut: the translation gives 5 bytes, but reading back what the plug-in wrote gives 3: "
                           "the message ends at character 3, where the translation has a zero byte\n"),
              std::string::npos)
        << run.Err;
  }
  {
    TDumped game("FfTerminated");
    // The same shape for a plug-in whose strings end at FF: the cause names that byte where the
    // case above says zero byte.
    game.At(game.File.Walked[0]).Translation = "Ja\\xffb";
    const TToolRun run = game.Insert({});
    EXPECT_EQ(run.ExitCode, 1u) << run.Err;
    EXPECT_NE(run.Err.find("the message ends at character 3, where the translation has the byte \\xff, which ends a string"),
              std::string::npos)
        << run.Err;
  }
  {
    TDumped game("CountedWide");
    // 300 characters of two bytes are 600 bytes. The count before the string is one byte and holds
    // at most 255, so 510 bytes are kept and character 256 is the first one lost.
    game.At(game.File.Pointed[2]).Translation = std::string(300, 'x');
    const TToolRun run = game.Insert({L"--space", L"end"});
    EXPECT_EQ(run.ExitCode, 1u) << run.Err;
    EXPECT_NE(run.Err.find(Position8(game.File.Pointed[2]) +
                           ": cut: the translation gives 600 bytes, but reading back what the plug-in wrote gives 510: "
                           "the plug-in kept the first 510 bytes: the translation is cut at character 256 of 300\n"),
              std::string::npos)
        << run.Err;
  }
}

// Everything but the write: the same lines and exit code, and no file.
TEST(InsertDryRunTest, ADryRunSaysWhatTheRunWouldAndWritesNothing) {
  TDumped game("MessageScan");
  const TGameFile& file = game.File;
  game.At(file.Pointed[1]).Translation = "Optionen";                       // warned of
  game.At(file.Walked[2]).Translation = "Zeile drei, die nicht passt";     // not written
  game.At(file.Pointed[2]).Translation = "Das Spiel jetzt beenden";        // moved
  for (const bool asJson : {false, true}) {
    SCOPED_TRACE(asJson ? "json" : "text");
    std::vector<std::wstring> tail = {L"--space", L"end", L"--fill", L"00"};
    if (asJson) tail.push_back(L"--json");
    std::vector<std::wstring> dry = tail;
    dry.push_back(L"--dry-run");
    // The dry run has to come before the real one: out.bin must not exist yet for the next check
    // to mean anything.
    const TToolRun tried = game.Insert(dry);
    EXPECT_FALSE(game.Work.Exists(L"out.bin"));
    EXPECT_EQ(game.Work.Read(L"game.bin"), file.Data);
    const TToolRun real = game.Insert(tail);
    ASSERT_TRUE(game.Work.Exists(L"out.bin"));
    // Compared with 1 first, so that two runs which both wrongly succeed don't pass as equal.
    EXPECT_EQ(tried.ExitCode, 1u);
    EXPECT_EQ(tried.ExitCode, real.ExitCode);
    EXPECT_EQ(tried.Err, real.Err);
    EXPECT_NE(tried.Err.find("not written"), std::string::npos) << tried.Err;
    EXPECT_NE(tried.Err.find("control codes"), std::string::npos) << tried.Err;
    if (asJson) {
      // Copies of the two rows, so that dry_run, the one field meant to differ, can be taken out
      // before the rest is compared whole.
      json::object_t a = tried.JsonLines().at(0), b = real.JsonLines().at(0);
      EXPECT_EQ(a["dry_run"], true);
      EXPECT_EQ(b["dry_run"], false);
      a.erase("dry_run");
      b.erase("dry_run");
      EXPECT_EQ(json(a), json(b));
    } else {
      // Only the first line may differ between the two runs, so both outputs are compared from
      // their first newline on.
      const size_t first = tried.Out.find('\n');
      // rfind from position 0 can match only at the start, which makes this a test of how the
      // output begins.
      EXPECT_EQ(tried.Out.rfind("dry run, nothing written: would write ", 0), 0u) << tried.Out;
      EXPECT_EQ(tried.Out.substr(first), real.Out.substr(real.Out.find('\n')));
    }
    // Clears the way for the JSON pass, and for the last check of the test, both of which expect
    // no out.bin.
    DeleteFileW(game.Work.Path(L"out.bin").c_str());
  }
  // Nowhere to write is needed, and FILE itself stays as it was.
  const std::wstring po = game.Work.Write(L"translated.po", WritePo(game.Dump));
  // Calls With directly because Insert always adds -o. The first run names no output at all, the
  // second names FILE itself by --in-place; both still exit with 1 for the string that doesn't
  // fit.
  for (const std::vector<std::wstring>& tail : std::vector<std::vector<std::wstring>>{
           {po, L"--dry-run", L"--space", L"end"}, {po, L"--dry-run", L"--in-place", L"--space", L"end"}}) {
    const TToolRun run = RunTool(game.With(L"insert", tail));
    EXPECT_EQ(run.ExitCode, 1u) << run.Err;
    EXPECT_NE(run.Out.find("would write "), std::string::npos) << run.Out;
    EXPECT_EQ(game.Work.Read(L"game.bin"), file.Data);
    EXPECT_FALSE(game.Work.Exists(L"out.bin"));
  }
}

}  // namespace
