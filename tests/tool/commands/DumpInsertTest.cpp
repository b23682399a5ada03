// tbx dump and tbx insert on a small game-like file in the format of each
// plug-in: what dump takes out reads back to the file, translations go in and
// read back through the plug-in and the rewritten table, and bad input gives
// one line, exit code 2 and no output.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "host/WideText.h"
#include "tests/support/GameFile.h"
#include "tool/base/ToolError.h"
#include "tool/translation/Csv.h"
#include "tool/translation/Po.h"

using nlohmann::json;

namespace {

size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// Lower case without padding, as positions are given on the command line: 42 gives 0x2a. Inside
// this namespace the name hides the global Hex that turns hex text into bytes, which is why the
// tests below write ::Hex for that one.
std::string Hex(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// As problem lines show positions.
std::string Position8(int64_t value) {
  // Padded to eight digits, unlike Hex above: 42 gives 0x0000002a here and 0x2a there. A search in
  // stderr finds nothing if the wrong one of the two is used.
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(value));
  return text;
}

// The game file and its job in a folder of their own.
struct TGame {
  TGameFile File;
  // Removed with its files when the game goes out of scope. A work folder cannot be copied, so a
  // TGame cannot either; the helpers take it by reference.
  TWorkFolder Work;
  // The path of game.bin. The bytes it was written from are File.Data, which the tests compare
  // with after a run.
  std::wstring Data;

  explicit TGame(const std::string& plugin) : File(MakeGameFile(plugin)) { Data = Work.Write(L"game.bin", File.Data); }

  std::wstring Plugin() const { return PluginFile(File.Plugin.c_str()); }

  // A job file with every block of the game; `extra` adds keys.
  std::wstring Job(const json& extra = json::object()) const {
    // The data file and the list of positions are named without a folder; both lie beside the job
    // file in the work folder. The "@" makes the value a file of positions instead of a position.
    json job = {{"file", "game.bin"}, {"walk", File.Walk}, {"at", "@positions.txt"}, {"pointers", File.Pointers},
                {"text", File.View}};
    // A key in `extra` replaces one of the same name. Each call writes positions.txt and game.json
    // anew, so a job made with other keys overwrites the one before it under the same path.
    job.update(extra);
    std::string positions;
    for (const std::string& at : AtWords(File)) positions += at + "\r\n";
    Work.Write(L"positions.txt", positions);
    return Work.Write(L"game.json", job.dump());
  }

  // dump or insert with PLUGIN FILE and the arguments.
  TToolRun Run(const wchar_t* command, std::vector<std::wstring> arguments) const {
    // Put in front of what the caller gave, so the order is command, plug-in, data file, then the
    // options. `arguments` is a copy, and the caller's list can be used again.
    arguments.insert(arguments.begin(), {command, Plugin(), Data});
    return RunTool(arguments);
  }
};

std::vector<std::wstring> Words(const std::vector<std::string>& words) {
  std::vector<std::wstring> wide;
  for (const std::string& word : words) wide.push_back(Wide(word));
  return wide;
}

// A dump that does not parse is recorded as a failure with the reader's message, but the test goes
// on with whatever was read. Callers that index the entries therefore assert their number first.
TDump ReadDump(const std::string& text, bool csv) {
  TDump dump;
  std::string error;
  EXPECT_TRUE(csv ? ReadCsv(text, &dump, &error) : ReadPo(text, &dump, &error)) << error;
  return dump;
}

// The pointer leads into `dump` and is good as long as its entries are not moved. Some tests cast
// the const away to set a translation, which is allowed because their dump is not const itself.
const TEntry* EntryAt(const TDump& dump, int64_t position) {
  for (const TEntry& entry : dump.Entries)
    if (entry.Position == position) return &entry;
  return nullptr;
}

// Each kind of block alone and all together, dumped and inserted untranslated.
struct TRoundTrip {
  std::string Plugin;
  const char* Blocks;  // walk, at, pointers or job (all three from a job file)
  bool Csv;
};

// GoogleTest finds this by the argument's type and names the case with it in its output, for
// example "CountedWide job csv", where it would otherwise print the bytes of the struct.
void PrintTo(const TRoundTrip& c, std::ostream* out) { *out << c.Plugin << " " << c.Blocks << (c.Csv ? " csv" : " po"); }

class DumpInsertRoundTripTest : public ::testing::TestWithParam<TRoundTrip> {};

// Works out the expected positions from the game file, dumps, compares position and text entry by
// entry, then inserts the untouched dump with the same blocks. With no translation in it, insert
// has nothing to change, so any byte that differs in the output was altered by the round trip
// itself.
TEST_P(DumpInsertRoundTripTest, DumpThenInsertUntranslatedGivesTheFileByteForByte) {
  const TRoundTrip& c = GetParam();
  TGame game(c.Plugin);
  const TGameFile& file = game.File;
  const std::string blocks = c.Blocks;
  std::vector<std::wstring> job;
  std::vector<int64_t> expected;
  if (blocks == "walk" || blocks == "job") expected.insert(expected.end(), file.Walked.begin(), file.Walked.end());
  if (blocks == "at" || blocks == "job") expected.insert(expected.end(), file.At.begin(), file.At.end());
  if (blocks == "pointers" || blocks == "job")
    expected.insert(expected.end(), file.Pointed.begin(), file.Pointed.end());
  // The lists are joined block by block, while the dump has its entries in order of position.
  // Without the sort, the comparison by index below would fail for a job with several blocks.
  std::sort(expected.begin(), expected.end());
  if (blocks == "walk") job = {L"--walk", Wide(file.Walk)};
  if (blocks == "at") {
    job = {L"--at"};
    for (const std::wstring& word : Words(AtWords(file))) job.push_back(word);
  }
  if (blocks == "pointers") job = {L"--pointers", Wide(file.Pointers)};
  // A job file already names the view under "text", so the option is added for the other three
  // kinds only.
  if (blocks != "job") job.insert(job.end(), {L"--text", Wide(file.View)});
  const std::wstring dumpName = c.Csv ? L"strings.csv" : L"strings.po";

  TToolRun dump = blocks == "job" ? RunTool({L"dump", L"--job", game.Job({{"plugin", Utf8(game.Plugin())}}), L"-o",
                                             game.Work.Path(dumpName), L"--json"})
                                  : game.Run(L"dump", [&] {
                                      // Copies `job` and leaves it as it is, because the insert
                                      // below starts from the same block options and adds a
                                      // different tail.
                                      std::vector<std::wstring> arguments = job;
                                      arguments.insert(arguments.end(), {L"-o", game.Work.Path(dumpName), L"--json"});
                                      return arguments;
                                    }());
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  const json report = dump.JsonLines().at(0);
  EXPECT_EQ(report["strings"], expected.size());
  if (blocks == "pointers" || blocks == "job") {
    // The pointer past the end is named on stderr and skipped; the run goes on.
    EXPECT_EQ(report["skipped_pointers"], 1);
    // Shared counts strings, not pointers: one string has two pointers to it, so this is 1 while
    // its entry lists 2 pointers further down.
    EXPECT_EQ(report["shared"], 1);
    EXPECT_NE(dump.Err.find("pointer " + std::to_string(file.OutsideIndex) + " at "), std::string::npos) << dump.Err;
    EXPECT_NE(dump.Err.find("0xfff0, outside the data"), std::string::npos) << dump.Err;
  } else {
    // A walk and positions read no pointer table, so there is no pointer to skip and stderr must
    // stay empty.
    EXPECT_EQ(dump.Err, "");
  }

  const TDump entries = ReadDump(game.Work.Read(dumpName), c.Csv);
  // Stops the test on a wrong number of entries, since the loop indexes both lists with the same
  // i.
  ASSERT_EQ(entries.Entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entries.Entries[i].Position, expected[i]);
    EXPECT_EQ(entries.Entries[i].Text, file.Texts.at(expected[i]));
  }
  // May be null when the blocks are a walk or positions alone. It is looked at only when the
  // pointer table was among them.
  const TEntry* shared = EntryAt(entries, file.Shared);
  if (blocks == "pointers" || blocks == "job") {
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Pointers.size(), 2u);
  }
  EXPECT_EQ(entries.Header.Plugin, file.Plugin + ".tbx");
  EXPECT_EQ(entries.Header.Source, "game.bin");
  EXPECT_EQ(entries.Header.SourceSize, file.Data.size());

  TToolRun insert = blocks == "job"
                        ? RunTool({L"insert", L"--job", game.Job({{"plugin", Utf8(game.Plugin())}}),
                                   game.Work.Path(dumpName), L"-o", game.Work.Path(L"out.bin")})
                        : game.Run(L"insert", [&] {
                            std::vector<std::wstring> arguments = job;
                            arguments.insert(arguments.end(),
                                             {game.Work.Path(dumpName), L"-o", game.Work.Path(L"out.bin")});
                            return arguments;
                          }());
  ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
  EXPECT_EQ(ToHex(game.Work.Read(L"out.bin")), ToHex(file.Data));
}

// Five cases for each plug-in: the four kinds of block as PO, and the job with all of them once
// more as CSV, so that the second format is tried on the fullest dump without doubling the number
// of runs.
std::vector<TRoundTrip> RoundTrips() {
  std::vector<TRoundTrip> cases;
  for (const std::string& plugin : GamePlugins()) {
    for (const char* blocks : {"walk", "at", "pointers", "job"}) cases.push_back({plugin, blocks, false});
    cases.push_back({plugin, "job", true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPluginAndBlock, DumpInsertRoundTripTest, ::testing::ValuesIn(RoundTrips()));

class InsertTranslationTest : public ::testing::TestWithParam<std::string> {};

// Longer and shorter translations of strings behind pointers, in a walk and
// at positions: each written where it fits, or moved, or reported.
TEST_P(InsertTranslationTest, TranslationsGoInAndReadBackThroughThePluginAndTheRewrittenTable) {
  // One job serves the dump and both inserts. The test sets seven translations by position,
  // inserts them, checks the report, then dumps the output again and looks for each text where it
  // should now be. At the end the same insert is made over the game file itself.
  TGame game(GetParam());
  const TGameFile& file = game.File;
  const std::wstring job = game.Job({{"plugin", Utf8(game.Plugin())}});
  TToolRun dump = RunTool({L"dump", L"--job", job, L"-o", game.Work.Path(L"strings.po")});
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  TDump entries = ReadDump(game.Work.Read(L"strings.po"), false);

  // Position: the translation.
  const std::vector<std::pair<int64_t, std::string>> translations = {
      {file.Pointed[0], "Go"},                                  // shorter: stays
      {file.Pointed[1], "Einstellungen und mehr"},              // shared, longer: moves once
      {file.Pointed[2], "Das Spiel jetzt beenden"},             // longer: moves
      {file.Walked[0], "Zeile 1"},                              // shorter: in place
      {file.Walked[2], "Zeile drei, die nicht passt"},          // longer, no pointer: not written
      {file.At[0], "Oui"},                                      // as long: in place
      {file.At[1], ""},                                         // empty: in place
  };
  for (const auto& [position, text] : translations) {
    TEntry* entry = const_cast<TEntry*>(EntryAt(entries, position));
    ASSERT_TRUE(entry) << position;
    entry->Translation = text;
  }
  game.Work.Write(L"translated.po", WritePo(entries));
  TToolRun insert = RunTool({L"insert", L"--job", job, game.Work.Path(L"translated.po"), L"-o",
                             game.Work.Path(L"out.bin"), L"--space", L"end", L"--fill", L"00", L"--json"});
  // Exit code 1 still comes with an output file: the strings that fit are written, and the one
  // that does not is reported and keeps its old bytes.
  ASSERT_EQ(insert.ExitCode, 1u) << insert.Err;  // one string not written
  const json report = insert.JsonLines().at(0);
  EXPECT_EQ(report["translated"], translations.size());
  // The seven translations split as 2 moved, 4 in place and 1 not written. The four are the first
  // pointed string, the first walked one and both at positions. Three pointers are rewritten for
  // two moves, because the shared string has two of them.
  EXPECT_EQ(report["moved"], 2);
  EXPECT_EQ(report["in_place"], 4);
  EXPECT_EQ(report["not_written"], 1);
  EXPECT_EQ(report["pointers_rewritten"], 3);
  ASSERT_EQ(report["problems"].size(), 1u);
  EXPECT_EQ(report["problems"][0]["position"], file.Walked[2]);
  EXPECT_NE(insert.Err.find(Position8(file.Walked[2]) + ": not written: needs "), std::string::npos) << insert.Err;
  EXPECT_NE(insert.Err.find("and its place has "), std::string::npos) << insert.Err;
  const std::string out = game.Work.Read(L"out.bin");
  // Of the translations that are too long, only those behind pointers may use --space end. The
  // walked one has no pointer that could follow it, so it is refused although there is room.
  EXPECT_GT(out.size(), file.Data.size());  // the moved strings went to the end

  // Through the rewritten table, and at the strings that stayed.
  const std::wstring output = game.Work.Path(L"out.bin");
  // The walked strings are asked for one by one with --at. The first has become shorter, so the
  // next no longer starts where it ends, and a walk would first come upon the rest of its old
  // place.
  TToolRun again = RunTool({L"dump", game.Plugin(), output, L"--pointers", Wide(file.Pointers), L"--at",
                            Wide(Hex(file.Walked[0])), Wide(Hex(file.Walked[1])), Wide(Hex(file.Walked[2])),
                            Wide(Hex(file.At[0])), Wide(Hex(file.At[1])), L"--text", Wide(file.View), L"-o",
                            game.Work.Path(L"again.po")});
  ASSERT_EQ(again.ExitCode, 0u) << again.Err;
  const TDump read = ReadDump(game.Work.Read(L"again.po"), false);
  const TEntry* first = EntryAt(read, file.Pointed[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Text, "Go");
  EXPECT_EQ(first->Pointers.size(), 1u);
  // Moved strings are found by their text, as their new positions are not known beforehand. Each
  // must be seen exactly once: a shared string written separately for each of its pointers would
  // be counted twice.
  int sharedSeen = 0, movedSeen = 0;
  for (const TEntry& entry : read.Entries) {
    if (entry.Text == "Einstellungen und mehr") {
      ++sharedSeen;
      EXPECT_EQ(entry.Pointers.size(), 2u);  // still shared
      EXPECT_NE(entry.Position, file.Shared);
    }
    if (entry.Text == "Das Spiel jetzt beenden") ++movedSeen;
  }
  EXPECT_EQ(sharedSeen, 1);
  EXPECT_EQ(movedSeen, 1);
  // The fourth pointed string got no translation, so the table must still lead to its old position
  // and its text must be the old one, though its neighbours moved.
  const TEntry* untouched = EntryAt(read, file.Pointed[3]);
  ASSERT_TRUE(untouched);
  EXPECT_EQ(untouched->Text, file.Texts.at(file.Pointed[3]));
  for (const auto& [position, text] : std::vector<std::pair<int64_t, std::string>>{
           {file.Walked[0], "Zeile 1"}, {file.Walked[1], file.Texts.at(file.Walked[1])},
           {file.Walked[2], file.Texts.at(file.Walked[2])},
           {file.At[0], "Oui"}, {file.At[1], ""}}) {
    const TEntry* entry = EntryAt(read, position);
    ASSERT_TRUE(entry) << position;
    EXPECT_EQ(entry->Text, text) << position;
  }
  // Untranslated and unwritten strings keep their bytes; the pointer past the end keeps its value.
  for (int64_t position : {file.Walked[1], file.Walked[2], file.Pointed[3]}) {
    // Compares six bytes from the start of each string, enough to see whether something was
    // written over its beginning. The whole text of each of them was compared above.
    const size_t next = static_cast<size_t>(position) + 6;
    EXPECT_EQ(out.substr(static_cast<size_t>(position), next - position), file.Data.substr(position, next - position));
  }
  // The pointer table starts at byte 8 and each pointer takes 2 bytes, so a pointer with index 5
  // would lie at 8 + 2 * 5 = 18. Its value 0xfff0 is stored low byte first, as F0 FF.
  const size_t outside = static_cast<size_t>(8 + 2 * file.OutsideIndex);
  EXPECT_EQ(ToHex(out.substr(outside, 2)), "F0 FF");

  // Written over FILE itself, which tbx reads in place meanwhile: the same bytes.
  TToolRun inPlace = RunTool({L"insert", L"--job", job, game.Work.Path(L"translated.po"), L"--in-place", L"--space",
                              L"end", L"--fill", L"00"});
  EXPECT_EQ(inPlace.ExitCode, 1u) << inPlace.Err;
  EXPECT_TRUE(game.Work.Read(L"game.bin") == out);
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, InsertTranslationTest, ::testing::ValuesIn(GamePlugins()));

// A string that no pointer reaches must fit its extent: its entry says how
// many bytes, and where every character takes as many bytes, how many
// characters, as the plug-in takes them: that many go in, one more does not.
TEST_P(InsertTranslationTest, AStringThatCannotMoveGetsItsBudgetAsThePluginTakesIt) {
  // Checks the budgets of the whole dump first, then tries the first walked string at its limit
  // and one character past it, so that both a budget too large and one too small would show.
  TGame game(GetParam());
  const TGameFile& file = game.File;
  const std::wstring job = game.Job({{"plugin", Utf8(game.Plugin())}});
  ASSERT_EQ(RunTool({L"dump", L"--job", job, L"-o", game.Work.Path(L"strings.po")}).ExitCode, 0u);
  TDump entries = ReadDump(game.Work.Read(L"strings.po"), false);
  for (const TEntry& entry : entries.Entries) {
    const bool stays = entry.Pointers.empty();
    // A string behind a pointer can move, so it gets no limit in bytes. One without a pointer must
    // stay, and its limit is the extent it has now.
    EXPECT_EQ(entry.InPlaceBytes, stays ? entry.Extent : std::nullopt) << entry.Position;
    // A text that shows a backslash gets no limit in characters: an escape such as \x00 is several
    // characters on screen for one stored value, so counting characters would mislead the
    // translator.
    EXPECT_EQ(entry.MaxLength.has_value(), stays && entry.Text.find('\\') == std::string::npos) << entry.Position;
  }
  TEntry* first = const_cast<TEntry*>(EntryAt(entries, file.Walked[0]));
  ASSERT_TRUE(first && first->MaxLength);
  // With CountedWide, for example, an extent of 13 is one count byte and room for 6 characters of
  // two bytes. Six give 1 + 12 = 13 and go in; seven need 15 and are reported. The list is made
  // from copies of the numbers, so changing the entry in the loop does not disturb it.
  for (uint32_t characters : {*first->MaxLength, *first->MaxLength + 1}) {
    first->Translation = std::string(characters, 'x');
    game.Work.Write(L"translated.po", WritePo(entries));
    TToolRun insert = RunTool({L"insert", L"--job", job, game.Work.Path(L"translated.po"), L"-o",
                               game.Work.Path(L"out.bin"), L"--json"});
    const bool fits = characters == *first->MaxLength;
    // Too long is no bad input: the run ends with 1 and names the string, where wrong options
    // would give 2.
    EXPECT_EQ(insert.ExitCode, fits ? 0u : 1u) << characters << insert.Err;
    EXPECT_EQ(insert.JsonLines().at(0)["in_place"], fits ? 1 : 0) << characters;
  }
}

// max-length only where every character of the view or table takes as many
// bytes, and the plug-in takes every count of them.
TEST(DumpInsertBudgetTest, MaxLengthOnlyWhereEveryCharacterTakesAsManyBytes) {
  std::string oneByte, mixed;
  // One line for each printable ASCII character, such as "41=A". The substr drops the "0x", and
  // two digits are left because the loop starts at 0x20.
  for (int c = 0x20; c < 0x7F; ++c) oneByte += Hex(c).substr(2) + "=" + static_cast<char>(c) + "\n";
  // One key of two bytes beside the keys of one is enough: bytes and characters no longer stand in
  // a fixed ratio for this table, and the case below expects no max-length.
  mixed = oneByte + "4c69=Li\n";
  struct {
    const char* Plugin;
    std::vector<std::string> View;  // --text VIEW, or --table with the table's text
    bool Flagged;
  } cases[] = {
      {"MessageScan", {"--text", "latin1"}, true},   {"MessageScan", {"--text", "cp1252"}, true},
      {"MessageScan", {"--text", "cp932"}, false},   {"MessageScan", {"--text", "utf8"}, false},
      {"MessageScan", {"--table", oneByte}, true},   {"MessageScan", {"--table", mixed}, false},
      {"CountedWide", {"--text", "utf16le"}, true},  {"CountedWide", {"--text", "latin1"}, false},
      {"CountedWideMsb", {"--text", "utf16be"}, true},
  };
  for (const auto& c : cases) {
    // Cut to eight characters because the second word may be the whole text of a table.
    SCOPED_TRACE(std::string(c.Plugin) + " " + c.View[0] + " " + c.View[1].substr(0, 8));
    TGame game(c.Plugin);
    // A table is given by path, so its text goes into a file first. The name of a view is passed
    // as it is.
    const std::wstring view = c.View[0] == "--table" ? game.Work.Write(L"game.tbl", c.View[1]) : Wide(c.View[1]);
    TToolRun dump = game.Run(L"dump", {L"--walk", Wide(game.File.Walk), Wide(c.View[0]), view, L"-o",
                                       game.Work.Path(L"strings.po")});
    ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
    const TDump entries = ReadDump(game.Work.Read(L"strings.po"), false);
    const TEntry* first = EntryAt(entries, game.File.Walked[0]);
    ASSERT_TRUE(first);
    // The limit in bytes is there in every case, as these strings come from a walk and have no
    // pointer. Only the limit in characters depends on the view or table.
    EXPECT_EQ(first->InPlaceBytes, first->Extent);
    EXPECT_EQ(first->MaxLength.has_value(), c.Flagged);
  }
}

// Through a character table: 16-bit characters of one and two letters.
TEST(DumpInsertTableTest, TextGoesOutAndBackThroughATable) {
  TGame game("CountedWide");
  std::string table;
  // Keys are the bytes as they lie in the file, low byte first: 'A' is "4100=A". A key written the
  // other way round would not match the text of this plug-in.
  for (int c = 0x20; c < 0x7F; ++c) table += Hex(c).substr(2) + "00=" + static_cast<char>(c) + "\n";
  // This key covers two stored characters and gives two letters. Where it matches, the text reads
  // the same as through the keys for L and i one by one, so the texts compared below do not
  // change.
  table += "4c006900=Li\n";  // the longest key wins
  const std::wstring tablePath = game.Work.Write(L"game.tbl", table);
  const std::vector<std::wstring> job = {L"--walk", Wide(game.File.Walk), L"--table", tablePath};
  // Puts the walk and the table before each command's own arguments. Dump and insert must name the
  // same table, since the text of the dump means other bytes through another one.
  auto with = [&](std::vector<std::wstring> tail) {
    std::vector<std::wstring> arguments = job;
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return arguments;
  };
  TToolRun dump = game.Run(L"dump", with({L"-o", game.Work.Path(L"strings.po")}));
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  TDump entries = ReadDump(game.Work.Read(L"strings.po"), false);
  ASSERT_EQ(entries.Entries.size(), game.File.Walked.size());
  for (const TEntry& entry : entries.Entries) EXPECT_EQ(entry.Text, game.File.Texts.at(entry.Position));
  EXPECT_EQ(entries.Header.Table, Utf8(tablePath));
  // A dump made through a table records the table's path and leaves the name of the view empty;
  // insert tells from this what it needs.
  EXPECT_EQ(entries.Header.Text, "");

  // The braces stand for themselves and are written as 7B and 7D. The text has 8 characters, hence
  // the count 08 and 1 + 2 * 8 = 17 bytes in the comparison below.
  entries.Entries[0].Translation = "Li{ne} 1";
  game.Work.Write(L"translated.po", WritePo(entries));
  // The dump's table is needed again.
  TToolRun without = game.Run(L"insert", {L"--walk", Wide(game.File.Walk), game.Work.Path(L"translated.po"), L"-o",
                                          game.Work.Path(L"out.bin")});
  // The header holds only the table's path, and insert does not open it on its own: without
  // --table the run is refused.
  EXPECT_EQ(without.ExitCode, 2u);
  EXPECT_NE(without.Err.find("give it with --table"), std::string::npos) << without.Err;
  TToolRun insert = game.Run(L"insert", with({game.Work.Path(L"translated.po"), L"-o", game.Work.Path(L"out.bin"),
                                               L"--fill", L"00"}));
  ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
  const std::string out = game.Work.Read(L"out.bin");
  EXPECT_EQ(ToHex(out.substr(static_cast<size_t>(game.File.Walked[0]), 17)),
            ToHex(::Hex("08 4C 00 69 00 7B 00 6E 00 65 00 7D 00 20 00 31 00")));
}

// Two strings end to end, the last of them run by its count past the end of
// the data, walked through utf16le.
struct TTwoStrings {
  // Members are initialized in the order they are declared, and File writes Data into Work, so it
  // must stay the last of the three.
  TWorkFolder Work;
  std::string Data;
  std::wstring File;

  explicit TTwoStrings(const char* bytes) : Data(::Hex(bytes)), File(Work.Write(L"game.bin", Data)) {}

  TToolRun Run(const wchar_t* command, std::vector<std::wstring> tail) const {
    std::vector<std::wstring> arguments = {command, PluginFile("CountedWide"), File, L"--walk", L"0..", L"--text",
                                           L"utf16le"};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return RunTool(arguments);
  }
};

// Blocks that hold nothing are most likely given wrong: the dump is written, and
// says so.
TEST(DumpInsertEmptyTest, ADumpOfNoStringSaysSoAndExitsOne) {
  // The two bytes are the file and its pointer table at once: one pointer of 2 bytes at position
  // 0, holding 0xffff. That lies outside a file of two bytes, so the pointer is skipped and no
  // string is left.
  TWorkFolder work;
  const std::wstring file = work.Write(L"game.bin", ::Hex("FF FF"));
  TToolRun dump = RunTool({L"dump", PluginFile("CountedWide"), file, L"--pointers", L"0,1,2,le", L"-o",
                           work.Path(L"strings.po")});
  // Neither success nor bad input: the empty dump is written and can be read, but the exit code
  // lets a script notice that there is nothing to translate.
  EXPECT_EQ(dump.ExitCode, 1u) << dump.Err;
  EXPECT_NE(dump.Out.find(": 0 strings"), std::string::npos) << dump.Out;
  EXPECT_NE(dump.Err.find("tbx: the job's blocks hold no string: the dump has nothing to translate\n"), std::string::npos)
      << dump.Err;
  EXPECT_EQ(ReadDump(work.Read(L"strings.po"), false).Entries.size(), 0u);
}

// The first string fills bytes 0 to 4. The second, at 5, has the count 3 and would need 6 bytes of
// text, but only 4 are left, so it is read as two characters and marked. Inserting it again must
// keep the count 03 and not correct it to 02.
TEST(DumpInsertCutTest, AStringCutByTheEndOfTheDataIsMarkedAndInsertsBackAsItWas) {
  TTwoStrings game("02 41 00 42 00 03 43 00 44 00");
  TToolRun dump = game.Run(L"dump", {L"-o", game.Work.Path(L"strings.po")});
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  EXPECT_NE(dump.Out.find(": 2 strings, 1 cut by the end of the data,"), std::string::npos) << dump.Out;
  const std::string po = game.Work.Read(L"strings.po");
  const size_t cut = po.find("#, cut-by-end-of-data");
  // The mark belongs to the second entry, so it must stand after the first entry's msgctxt and
  // before the second's. A missing mark gives npos, which passes the first of these checks but
  // fails the second.
  EXPECT_GT(cut, po.find("msgctxt \"0x00000000\"")) << po;
  EXPECT_LT(cut, po.find("msgctxt \"0x00000005\"")) << po;
  EXPECT_EQ(po.find("#, cut-by-end-of-data", cut + 1), std::string::npos) << po;
  const TDump entries = ReadDump(po, false);
  ASSERT_EQ(entries.Entries.size(), 2u);
  EXPECT_FALSE(entries.Entries[0].Cut);
  EXPECT_TRUE(entries.Entries[1].Cut);

  TToolRun insert = game.Run(L"insert", {game.Work.Path(L"strings.po"), L"-o", game.Work.Path(L"out.bin")});
  ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
  EXPECT_EQ(ToHex(game.Work.Read(L"out.bin")), ToHex(game.Data));
}

// A fuzzy translation goes in with --fuzzy only; one that is not goes in either way.
TEST(DumpInsertFuzzyTest, AFuzzyTranslationIsWrittenOnlyWithFuzzy) {
  // Both strings are translated and only the first is fuzzy, so a single run shows what happens to
  // each kind. The exit code is 0 either way: a fuzzy translation that is left out is no problem
  // to report.
  TTwoStrings game("02 41 00 42 00 02 43 00 44 00");
  TToolRun dump = game.Run(L"dump", {L"-o", game.Work.Path(L"strings.po")});
  ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
  TDump entries = ReadDump(game.Work.Read(L"strings.po"), false);
  ASSERT_EQ(entries.Entries.size(), 2u);
  entries.Entries[0].Translation = "ab";
  entries.Entries[0].Fuzzy = true;
  entries.Entries[1].Translation = "cd";
  const std::string po = WritePo(entries);
  // Makes sure that the mark really is in the PO. Without it the run lacking --fuzzy would write
  // both translations, and the fault would seem to lie in insert.
  ASSERT_NE(po.find("#, fuzzy, max-length:2\nmsgctxt \"0x00000000\""), std::string::npos) << po;
  game.Work.Write(L"translated.po", po);
  const struct {
    std::vector<std::wstring> Options;
    // Bytes 41 and 42 are "AB", 61 and 62 "ab". The second string becomes 63 and 64, "cd", in both
    // rows.
    const char* Out;
  } cases[] = {
      {{}, "02 41 00 42 00 02 63 00 64 00"},
      {{L"--fuzzy"}, "02 61 00 62 00 02 63 00 64 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Options.empty() ? "without --fuzzy" : "with --fuzzy");
    std::vector<std::wstring> tail = {game.Work.Path(L"translated.po"), L"-o", game.Work.Path(L"out.bin")};
    tail.insert(tail.end(), c.Options.begin(), c.Options.end());
    TToolRun insert = game.Run(L"insert", tail);
    ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
    EXPECT_EQ(ToHex(game.Work.Read(L"out.bin")), c.Out);
  }
}

// A dump too large for one piece is written piece by piece while it is made
// (and, behind a table, while its strings are read): every string once, in
// order, in PO and CSV, and it inserts back to the file.
TEST(DumpInsertPiecesTest, ADumpOfManyPiecesHoldsEveryStringInOrder) {
  // The file is a table of 12000 pointers of 4 bytes, followed by the strings they lead to,
  // without gaps. The strings can therefore be reached by a walk or through the table, and both
  // ways must give the same entries in the same order.
  TWorkFolder work(L"pieces");
  const int count = 12000;
  const int64_t tableEnd = 4 * count;
  std::string table, strings;
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    // The string about to be added starts where the strings so far end, counted from the end of
    // the table at 48000. It has to be taken before `strings` grows.
    const uint32_t at = static_cast<uint32_t>(tableEnd + static_cast<int64_t>(strings.size()));
    // Writes the position low byte first, in four steps of 8 bits, which is what "4,le" in the
    // pointer block below reads.
    for (int shift = 0; shift < 32; shift += 8) table += static_cast<char>(at >> shift);
    // The number makes each text different, so a lost, doubled or exchanged entry shows. The
    // longest has 7 + 5 + 59 = 71 characters, which fits the single count byte in front of it.
    std::string text = "string " + std::to_string(i) + std::string(static_cast<size_t>(20 + i % 40), 'a' + i % 26);
    strings += static_cast<char>(text.size());
    for (char c : text) strings += std::string{c, '\0'};
    texts.push_back(text);
  }
  const std::string data = table + strings;
  const std::wstring file = work.Write(L"game.bin", data);
  const std::vector<std::vector<std::wstring>> blockings = {
      {L"--walk", Wide(Hex(tableEnd)) + L".."},
      {L"--pointers", L"0x0," + std::to_wstring(count) + L",4,le"},
  };
  for (const std::vector<std::wstring>& blocks : blockings)
    for (const wchar_t* name : {L"strings.po", L"strings.csv"}) {
      SCOPED_TRACE(Utf8(blocks[0]) + " " + Utf8(name));
      auto run = [&](const wchar_t* command, std::vector<std::wstring> tail) {
        std::vector<std::wstring> arguments = {command, PluginFile("CountedWide"), file};
        arguments.insert(arguments.end(), blocks.begin(), blocks.end());
        arguments.insert(arguments.end(), tail.begin(), tail.end());
        return RunTool(arguments);
      };
      TToolRun dump = run(L"dump", {L"--text", L"utf16le", L"-o", work.Path(name)});
      ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
      const std::string text = work.Read(name);
      // A dump of 1 MiB or less might be written in one go, and the test would then pass without
      // trying what it is for. If the texts are ever made shorter, this stops it.
      ASSERT_GT(text.size(), 1u << 20) << "fewer pieces than the test needs";
      // The last letter of the file's name chooses the reader: 'v' from .csv, 'o' from .po.
      const TDump entries = ReadDump(text, std::wstring(name).back() == L'v');
      ASSERT_EQ(entries.Entries.size(), texts.size());
      int64_t at = tableEnd;
      for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(entries.Entries[i].Position, at) << i;
        EXPECT_EQ(entries.Entries[i].Text, texts[i]) << i;
        // Steps over the count byte and two bytes for each character. The first text has 7 + 1 +
        // 20 = 28 characters, so the second string is expected at 48000 + 1 + 56 = 48057.
        at += 1 + 2 * static_cast<int64_t>(texts[i].size());
      }
      TToolRun insert = run(L"insert", {work.Path(name), L"-o", work.Path(L"out.bin")});
      ASSERT_EQ(insert.ExitCode, 0u) << insert.Err;
      // Compared as a truth value, so that a failure does not print two files of this size.
      EXPECT_TRUE(work.Read(L"out.bin") == data);
    }
}

// The dump's file is made before its strings are read: a plug-in that ends
// the process meanwhile, or that turns out to be no library at all, leaves
// neither it nor its temporary file behind.
TEST(DumpInsertPiecesTest, APluginThatFailsLeavesNoDump) {
  // A crash inside the plug-in comes out as the exception's own code, and a plug-in that ends the
  // process as PluginStoppedExit. The row without a name stands for a text file with a plug-in's
  // extension, which is bad input.
  const std::vector<std::pair<const char*, DWORD>> cases = {
      {"CrashInGetStrings", static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)},
      {"DoubleFree", static_cast<DWORD>(PluginStoppedExit)},
      {nullptr, static_cast<DWORD>(BadInputExit)},
  };
  for (const auto& [plugin, exitCode] : cases) {
    SCOPED_TRACE(plugin ? plugin : "no library");
    // The false plug-in gets a folder of its own. In `work` it would appear among the names
    // checked below, where nothing but data.bin may be left.
    TWorkFolder work, plugins(L"plugins");
    const std::wstring data = work.Write(L"data.bin", ::Hex("02 41 00 42 00"));
    const std::wstring file = plugin ? FaultyFile(plugin) : plugins.Write(L"text.tbx", "not a library");
    TToolRun run = RunTool({L"dump", file, data, L"--at", L"0", L"-o", work.Path(L"strings.po")});
    EXPECT_EQ(run.ExitCode, exitCode) << run.Err;
    EXPECT_EQ(work.Names(), std::vector<std::wstring>{L"data.bin"});
  }
}

// The PO as xliff2po gives it back: no msgctxt, and a header of its own.
std::string WithoutTbxHeader(const std::string& po) {
  std::string changed =
      "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"X-Generator: Translate Toolkit 3.8.4\\n\"\n";
  // Starts at the blank line after the old header and so drops it. Each piece runs from one line
  // feed to just before the next, so a line is held with the line feed in front of it. Leaving out
  // a piece that begins with "\nmsgctxt " removes the line whole, and the comments with the
  // references stay.
  for (size_t at = po.find("\n\n"), end; at != std::string::npos; at = end) {
    end = po.find('\n', at + 1);
    const std::string line = po.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.rfind("\nmsgctxt ", 0) != 0) changed += line;
  }
  return changed + "\n";
}

// Bad input: one line on stderr, exit code 2, and no output file.
struct TBadInput {
  const char* Name;
  const char* Command;                                           // dump or insert
  // Run inside the test, once the game and its strings.po exist, because many cases change that
  // dump or write further files beside it.
  std::function<std::vector<std::wstring>(const TGame&)> Arguments;  // after PLUGIN FILE, before -o
  std::string Error;                                             // a part of the line
};

void PrintTo(const TBadInput& c, std::ostream* out) { *out << c.Name; }

// The game file of the bad input, known before it is written.
const TGameFile& Game() {
  // Made on first use, because the list of cases needs it for an expected message while the tests
  // are still being registered. The message fits the test's own game as long as MakeGameFile gives
  // the same blocks each time.
  static const TGameFile game = MakeGameFile("CountedWide");
  return game;
}

class DumpInsertBadInputTest : public ::testing::TestWithParam<TBadInput> {};

// Each case starts from a good dump of the same blocks, so the one thing wrong is what the case
// brings. Besides the message, the test checks that the folder holds the same names as before and
// that the game file kept its bytes.
TEST_P(DumpInsertBadInputTest, GivesOneLineAndNoOutput) {
  const TBadInput& c = GetParam();
  TGame game("CountedWide");
  TToolRun made = game.Run(L"dump", {L"--pointers", Wide(game.File.Pointers), L"--walk", Wide(game.File.Walk),
                                     L"--text", L"utf16le", L"-o", game.Work.Path(L"strings.po")});
  ASSERT_EQ(made.ExitCode, 0u) << made.Err;
  // Called before the names are listed, since it may write changed.po, a table or a job; those
  // belong to the input and must not count as output.
  std::vector<std::wstring> arguments = c.Arguments(game);
  const wchar_t* output = std::string(c.Command) == "dump" ? L"new.po" : L"out.bin";
  // A case may give its own -o, as the one that names the game file does; a second one would hide
  // what it tests.
  if (std::find(arguments.begin(), arguments.end(), L"-o") == arguments.end())
    arguments.insert(arguments.end(), {L"-o", game.Work.Path(output)});
  const std::vector<std::wstring> before = game.Work.Names();
  TToolRun run = game.Run(Wide(c.Command).c_str(), arguments);
  ExpectOneLineOfBadInput(run, c.Error);
  EXPECT_EQ(game.Work.Names(), before);  // no output, no temporary file
  EXPECT_EQ(game.Work.Read(L"game.bin"), game.File.Data);
}

// The PO that dump wrote, changed by `change`, in a file of the folder.
std::wstring ChangedDump(const TGame& game, const std::function<void(std::string&)>& change,
                         const wchar_t* name = L"changed.po") {
  // Works on a copy and writes it under another name, so strings.po stays as dump wrote it.
  std::string po = game.Work.Read(L"strings.po");
  change(po);
  return game.Work.Write(name, po);
}

// The same blocks and view as the dump at the start of each case. Cases that add to them or change
// the dump thus fail for their own reason and not because the job differs.
std::vector<std::wstring> Blocks(const TGame& game) {
  return {L"--pointers", Wide(game.File.Pointers), L"--walk", Wide(game.File.Walk), L"--text", L"utf16le"};
}

std::vector<std::wstring> With(std::vector<std::wstring> head, const std::vector<std::wstring>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// po2xliff and xliff2po, and some CAT tools, drop msgctxt and the header's
// own fields: the references keep the positions, and --force with the job's
// view takes the dump.
TEST(DumpInsertReferenceTest, ADumpWithoutMsgctxtOrTbxHeaderInsertsWithForce) {
  // Inserts the same translations twice, from the dump as tbx wrote it and from one stripped of
  // msgctxt and header, and expects equal files. The first output is the measure for the second,
  // so no expected bytes have to be written down here.
  TGame game("MessageScan");
  const std::wstring job = game.Job({{"plugin", Utf8(game.Plugin())}});
  ASSERT_EQ(RunTool({L"dump", L"--job", job, L"-o", game.Work.Path(L"strings.po")}).ExitCode, 0u);
  TDump entries = ReadDump(game.Work.Read(L"strings.po"), false);
  // Longer where a pointer lets the string move, else as long.
  for (TEntry& entry : entries.Entries)
    entry.Translation = entry.Pointers.empty() ? "X" + entry.Text.substr(1) : "Neu " + entry.Text;
  const std::string translated = WritePo(entries);
  game.Work.Write(L"translated.po", translated);
  const std::string stripped = WithoutTbxHeader(translated);
  // Shows that the stripping worked. If either were still in the PO, the forced insert could
  // succeed without using the references at all.
  ASSERT_EQ(stripped.find("msgctxt"), std::string::npos);
  ASSERT_EQ(stripped.find("X-Tbx-"), std::string::npos);
  game.Work.Write(L"stripped.po", stripped);
  // Ends with -o, so each list appended to it must begin with the output's path.
  const std::vector<std::wstring> insert = {L"insert", L"--job", job, L"--space", L"end", L"-o"};

  TToolRun straight = RunTool(With(insert, {game.Work.Path(L"straight.bin"), game.Work.Path(L"translated.po")}));
  ASSERT_EQ(straight.ExitCode, 0u) << straight.Err;
  EXPECT_EQ(straight.Out.find("source file"), std::string::npos) << straight.Out;
  TToolRun refused = RunTool(With(insert, {game.Work.Path(L"out.bin"), game.Work.Path(L"stripped.po")}));
  // Without --force a dump that does not name its source's SHA-256 is refused, as tbx cannot tell
  // whether it belongs to this file.
  EXPECT_EQ(refused.ExitCode, 2u);
  EXPECT_NE(refused.Err.find("does not say the SHA-256"), std::string::npos) << refused.Err;
  TToolRun forced =
      RunTool(With(insert, {game.Work.Path(L"out.bin"), game.Work.Path(L"stripped.po"), L"--force", L"--json"}));
  ASSERT_EQ(forced.ExitCode, 0u) << forced.Err;
  const json report = forced.JsonLines().at(0);
  EXPECT_EQ(report["translated"], entries.Entries.size());
  // The report says that the check was passed over, for scripts that read it. The last run repeats
  // the insert without --json to see the same in the printed summary.
  EXPECT_EQ(report["source_checked"], false);
  EXPECT_EQ(game.Work.Read(L"out.bin"), game.Work.Read(L"straight.bin"));
  TToolRun text = RunTool(With(insert, {game.Work.Path(L"out.bin"), game.Work.Path(L"stripped.po"), L"--force"}));
  EXPECT_NE(text.Out.find("source file  not checked against the dump (--force)\n"), std::string::npos) << text.Out;
}

// A dump records its blocks, an --at @FILE as its positions: insert needs no
// block options then, in PO and CSV alike. Blocks that are given, on the
// command line or in a job, win; a header that records none or bad ones is
// named.
TEST(DumpInsertHeaderBlocksTest, InsertTakesTheDumpsBlocksUnlessBlocksAreGiven) {
  // Three parts share one game: the blocks taken from the header give the same file as the job
  // does, blocks that are given replace them, and a header whose blocks cannot be used is refused.
  // The later parts read translated.po from the first.
  TGame game("MessageScan");
  const std::wstring job = game.Job({{"plugin", Utf8(game.Plugin())}});
  for (const bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "csv" : "po");
    const wchar_t* dumped = csv ? L"strings.csv" : L"strings.po";
    TToolRun dump = RunTool({L"dump", L"--job", job, L"-o", game.Work.Path(dumped)});
    ASSERT_EQ(dump.ExitCode, 0u) << dump.Err;
    TDump entries = ReadDump(game.Work.Read(dumped), csv);
    ASSERT_FALSE(entries.Entries.empty());
    std::string at = "--at";
    // Base 0 reads decimal and 0x alike, and Hex writes the number again in the form the header
    // uses. The words must therefore be compared by value and not as they stand in positions.txt.
    for (const std::string& word : AtWords(game.File)) at += " " + Hex(std::stoll(word, nullptr, 0));
    EXPECT_EQ(entries.Header.Blocks, "--walk " + game.File.Walk + " " + at + " --pointers " + game.File.Pointers);
    // Changes the first character and keeps the length, so each string fits its place. It needs
    // texts that are not empty, since substr(1) throws on an empty one, and a first character of a
    // single byte.
    for (TEntry& entry : entries.Entries) entry.Translation = "X" + entry.Text.substr(1);
    const std::wstring translated = game.Work.Write(csv ? L"translated.csv" : L"translated.po",
                                                    csv ? WriteCsv(entries) : WritePo(entries));

    TToolRun byJob = RunTool({L"insert", L"--job", job, translated, L"-o", game.Work.Path(L"job.bin")});
    ASSERT_EQ(byJob.ExitCode, 0u) << byJob.Err;
    TToolRun bare = game.Run(L"insert", {translated, L"-o", game.Work.Path(L"out.bin"), L"--json"});
    ASSERT_EQ(bare.ExitCode, 0u) << bare.Err;
    EXPECT_EQ(bare.JsonLines().at(0)["translated"], entries.Entries.size());
    // The two outputs would also be equal if neither run had written anything, so this makes sure
    // that the translations went in.
    EXPECT_NE(game.Work.Read(L"out.bin"), game.File.Data);
    EXPECT_EQ(ToHex(game.Work.Read(L"out.bin")), ToHex(game.Work.Read(L"job.bin")));
  }

  // Only the walk, given: the dump's other strings are none of the job's.
  const std::wstring po = game.Work.Path(L"translated.po");
  // Blocks that are given take the place of the dump's and are not added to them. With the walk
  // alone, the entries from --at and --pointers belong to no block, and the run stops instead of
  // leaving them out quietly.
  const std::string notOfTheJob = "is no string of the job's blocks";
  ExpectOneLineOfBadInput(game.Run(L"insert", {L"--walk", Wide(game.File.Walk), po, L"-o", game.Work.Path(L"x.bin")}),
                          notOfTheJob);
  const std::wstring walkJob = game.Work.Write(L"walk.json", json({{"walk", game.File.Walk}}).dump());
  ExpectOneLineOfBadInput(game.Run(L"insert", {L"--job", walkJob, po, L"-o", game.Work.Path(L"x.bin")}), notOfTheJob);

  const std::string header = "X-Tbx-Blocks: ";
  const struct {
    std::string Blocks;  // what the header records; empty: no field
    std::string Error;
  } bad[] = {
      {"", "changed.po does not record its blocks"},
      {"--walk 0x10..0x20 0x30..", "changed.po: the header's blocks '--walk 0x10..0x20 0x30..': --walk takes one value"},
      {"0x10", "'0x10' is not --walk, --at or --pointers"},
      {"--at", "--at without its value"},
      {"--at @positions.txt", "--at @positions.txt is not a position"},
      {"--walk 0x20..0x10", "changed.po: the header's blocks '--walk 0x20..0x10': --walk"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.Blocks);
    std::string changed = game.Work.Read(L"translated.po");
    const size_t field = changed.find(header);
    ASSERT_NE(field, std::string::npos);
    const size_t end = changed.find("\\n\"\n", field) + 4;
    // Replaces the field's whole line, from the quote one before `field` to the line feed after
    // the closing quote. The 4 added above covers the backslash, the n, the quote and the line
    // feed. The empty case removes the line, so the header has no such field at all.
    changed.replace(field - 1, end - field + 1, c.Blocks.empty() ? "" : "\"" + header + c.Blocks + "\\n\"\n");
    game.Work.Write(L"changed.po", changed);
    ExpectOneLineOfBadInput(game.Run(L"insert", {game.Work.Path(L"changed.po"), L"-o", game.Work.Path(L"x.bin")}),
                            c.Error);
  }
}

// A case holds its name, the command, the arguments it adds and a part of the one line expected.
// Most insert cases name the good blocks first and then spoil a single thing. The expected texts
// are built when the tests are registered, the arguments only when a case runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, DumpInsertBadInputTest,
    ::testing::Values(
        TBadInput{"PoThatDoesNotParse", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {ChangedDump(g, [](std::string& po) { po += "msgid \"x\"\nbogus\n"; })});
                  },
                  "changed.po line "},
        TBadInput{"EntryOutsideTheFile", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {ChangedDump(g, [](std::string& po) {
                                  // The position is well formed, but at 1 MiB it lies far behind
                                  // the end of this small file. An entry there must stop the run
                                  // rather than be passed over.
                                  po += "\nmsgctxt \"0x00100000\"\nmsgid \"x\"\nmsgstr \"y\"\n";
                                })});
                  },
                  "the entry at 0x00100000 lies outside the data"},
        // The greatest position a dump can hold reads as one, in PO and CSV.
        TBadInput{"EntryAtTheLimitOfPositions", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {ChangedDump(g, [](std::string& po) {
                                  // 0x7fffffff is the greatest signed 32-bit number. It has to be
                                  // read as a position and then fail for lying outside the data;
                                  // adding a length to it in 32 bits would overflow.
                                  po += "\nmsgctxt \"0x7fffffff\"\nmsgid \"x\"\nmsgstr \"y\"\n";
                                })});
                  },
                  "the entry at 0x7fffffff lies outside the data"},
        TBadInput{"CsvEntryAtTheLimitOfPositions", "insert",
                  [](const TGame& g) {
                    TDump dump = ReadDump(g.Work.Read(L"strings.po"), false);
                    // The same position in decimal, as a row of five fields with the last two
                    // empty. The message shows it in hex, whichever format it came from.
                    return With(Blocks(g), {g.Work.Write(L"changed.csv", WriteCsv(dump) + "2147483647,x,y,,\r\n")});
                  },
                  "the entry at 0x7fffffff lies outside the data"},
        TBadInput{"EntryThatIsNoStringOfTheJob", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {ChangedDump(g, [](std::string& po) {
                                  // Position 1 is inside the data, so it passes the check of the
                                  // bounds, but no string of the blocks starts there.
                                  po += "\nmsgctxt \"0x00000001\"\nmsgid \"x\"\nmsgstr \"y\"\n";
                                })});
                  },
                  "the entry at 0x00000001 is no string of the job's blocks"},
        TBadInput{"OverlappingBlocks", "insert",
                  [](const TGame& g) {
                    // The pointer table starts at byte 8, inside the added walk from 0 to 0x20, so
                    // the same bytes would be both pointers and text.
                    return With(Blocks(g), {L"--walk", L"0x0..0x20", g.Work.Path(L"strings.po")});
                  },
                  "blocks overlap"},
        TBadInput{"OverlappingBlocksInADump", "dump",
                  [](const TGame& g) { return With(Blocks(g), {L"--at", L"0xc"}); }, "blocks overlap"},
        TBadInput{"SpaceOverAStringThatStays", "insert",
                  [](const TGame& g) {
                    // From the second walked string to the end of the data. That string has no
                    // pointer and cannot make way, so its bytes must not be offered as free space.
                    return With(Blocks(g), {L"--space", Wide(Hex(g.File.Walked[1]) + "..") , g.Work.Path(L"strings.po")});
                  },
                  "which stays where it is"},
        // A walked string given again with --at: both blocks are named.
        TBadInput{"AtAStringOfAWalk", "insert",
                  [](const TGame& g) {
                    // The same position is used for --at and as the start of --space. Both are
                    // wrong here, and the expected line is the one about the overlapping blocks,
                    // with each of the two named as it was given.
                    const std::wstring at = Wide(Hex(g.File.Walked[1]));
                    return std::vector<std::wstring>{L"--walk", Wide(g.File.Walk), L"--at", at, L"--text", L"utf16le",
                                                     L"--space", at + L"..", g.Work.Path(L"strings.po")};
                  },
                  "tbx: blocks overlap: --walk " + Game().Walk + " and --at " + Hex(Game().Walked[1]) + " share "},
        TBadInput{"SpaceOverTheTable", "insert",
                  [](const TGame& g) { return With(Blocks(g), {L"--space", L"0x0..0x10", g.Work.Path(L"strings.po")}); },
                  "of the table of --pointers"},
        TBadInput{"TableThatDoesNotParse", "dump",
                  [](const TGame& g) {
                    return std::vector<std::wstring>{L"--walk", Wide(g.File.Walk), L"--table",
                                                     g.Work.Write(L"game.tbl", "41=A\n4g=B\n")};
                  },
                  "game.tbl line 2"},
        TBadInput{"TableThatDoesNotParseOnInsert", "insert",
                  [](const TGame& g) {
                    return std::vector<std::wstring>{L"--walk", Wide(g.File.Walk), L"--table",
                                                     g.Work.Write(L"game.tbl", "41=A\nB\n"), g.Work.Path(L"strings.po")};
                  },
                  "game.tbl line 2"},
        TBadInput{"JobWithAnUnknownKey", "dump",
                  [](const TGame& g) {
                    // An unknown key is refused and not skipped, so that a misspelt one cannot
                    // quietly leave a block out.
                    return std::vector<std::wstring>{L"--job", g.Work.Write(L"bad.json", R"({"blocks": []})")};
                  },
                  "bad.json: unknown key \"blocks\""},
        TBadInput{"JobThatDoesNotParse", "insert",
                  [](const TGame& g) {
                    // The value after "walk" is missing on the second line of the text, which is
                    // the line the message must give.
                    return std::vector<std::wstring>{L"--job", g.Work.Write(L"bad.json", "{\n\"walk\": ,\n}"),
                                                     g.Work.Path(L"strings.po")};
                  },
                  "bad.json: line 2"},
        TBadInput{"FillThatIsNoByte", "insert",
                  [](const TGame& g) { return With(Blocks(g), {L"--fill", L"0g", g.Work.Path(L"strings.po")}); },
                  "bad --fill '0g'"},
        TBadInput{"JobWithAFillThatIsNoByte", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {L"--job", g.Work.Write(L"fill.json", R"({"fill": "0g"})"),
                                            g.Work.Path(L"strings.po")});
                  },
                  "'0g': one byte as two hex digits"},
        TBadInput{"DumpOfOtherData", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {ChangedDump(g, [](std::string& po) {
                                  // The 8 is the length of "SHA256: ", so this is the first digit
                                  // of the sum. It is exchanged for another digit, which leaves a
                                  // well-formed sum of some other file.
                                  const size_t at = po.find("SHA256: ") + 8;
                                  po[at] = po[at] == '0' ? '1' : '0';
                                })});
                  },
                  "--force inserts it all the same"},
        TBadInput{"PositionsThatDisagree", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {ChangedDump(g, [](std::string& po) {
                                  // "#: game.bin:0x" has 14 characters, and the last of the eight
                                  // digits stands 7 further on. Changing it makes the reference
                                  // disagree with the msgctxt of its entry: 0x0000002a, for
                                  // example, would become 0x00000020.
                                  const size_t at = po.find("#: game.bin:0x") + 14;
                                  po[at + 7] = po[at + 7] == '0' ? '1' : '0';
                                })});
                  },
                  ", and the reference on line "},
        TBadInput{"AnotherToolsHeaderWithoutAView", "insert",
                  [](const TGame& g) {
                    // --force gets past the missing SHA-256, but not past the missing view:
                    // without one there is no telling which bytes the texts stand for.
                    return std::vector<std::wstring>{L"--pointers", Wide(g.File.Pointers), L"--force",
                                                     ChangedDump(g, [](std::string& po) { po = WithoutTbxHeader(po); })};
                  },
                  "does not say the view or table it was made through; give --text or --table"},
        TBadInput{"DumpThroughAnotherView", "insert",
                  [](const TGame& g) {
                    return std::vector<std::wstring>{L"--pointers", Wide(g.File.Pointers), L"--walk", Wide(g.File.Walk),
                                                     L"--text", L"latin1", g.Work.Path(L"strings.po")};
                  },
                  "was made through utf16le, not latin1"},
        // --force passes over the data, never over the view, which would write other bytes.
        TBadInput{"DumpThroughAnotherViewForced", "insert",
                  [](const TGame& g) {
                    return std::vector<std::wstring>{L"--pointers", Wide(g.File.Pointers), L"--walk", Wide(g.File.Walk),
                                                     L"--text", L"latin1", L"--force", g.Work.Path(L"strings.po")};
                  },
                  "was made through utf16le, not latin1"},
        TBadInput{"PreviousDumpThroughAnotherView", "dump",
                  [](const TGame& g) {
                    return std::vector<std::wstring>{L"--pointers", Wide(g.File.Pointers), L"--walk", Wide(g.File.Walk),
                                                     L"--text", L"latin1", L"--previous", g.Work.Path(L"strings.po")};
                  },
                  "strings.po was made through utf16le, not latin1"},
        TBadInput{"PreviousDumpThatDoesNotParse", "dump",
                  [](const TGame& g) {
                    return With(Blocks(g), {L"--previous", ChangedDump(g, [](std::string& po) { po += "msgid \"x\"\nbogus\n"; })});
                  },
                  "changed.po line "},
        TBadInput{"TranslationTheViewCannotWrite", "insert",
                  [](const TGame& g) {
                    return With(Blocks(g), {ChangedDump(g, [](std::string& po) {
                                  // The search begins at the first msgctxt, which skips the
                                  // header's own empty msgstr, and finds the first entry without a
                                  // translation.
                                  const size_t at = po.find("msgstr \"\"", po.find("msgctxt"));
                                  // The 9 is the length of msgstr "" with its quotes. The PO then
                                  // holds "\\xzz", which reads as \xzz: the start of a byte escape
                                  // without the two hex digits it needs.
                                  po.replace(at, 9, "msgstr \"\\\\xzz\"");
                                })});
                  },
                  "the translation at 0x"},
        TBadInput{"OutputThatIsFile", "insert",
                  [](const TGame& g) { return With(Blocks(g), {g.Work.Path(L"strings.po"), L"-o", g.Data}); },
                  "OUT is FILE itself"},
        TBadInput{"DumpOfNoKnownKind", "insert",
                  [](const TGame& g) { return With(Blocks(g), {g.Work.Write(L"strings.txt", "")}); },
                  "a .po file (gettext) or a .csv file"},
        TBadInput{"NoBlocks", "dump", [](const TGame&) { return std::vector<std::wstring>{}; },
                  "no strings to take"}));

}  // namespace
