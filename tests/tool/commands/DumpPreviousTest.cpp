// dump --previous on two versions of a file: the old translations come into
// the new dump, which insert takes as it is; and the check of a dump's table
// by its content.
#include <gtest/gtest.h>

#include "tests/support/ToolRun.h"
#include "host/WideText.h"
#include "tool/base/Numbers.h"
#include "tool/translation/Blocks.h"
#include "tool/translation/Csv.h"
#include "tool/translation/Po.h"

namespace {

// CountedWide strings: a character count, then the characters in UTF-16LE.
std::string Counted(const std::string& ascii) {
  // The count is one byte, so a text may have at most 255 characters. "Yes" becomes 03 59 00 65 00
  // 73 00: seven bytes, 1 + 2 * 3.
  std::string bytes(1, static_cast<char>(ascii.size()));
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// A version of a game file: a header, a 2-byte table, the strings it leads
// to, then a walk of strings that no pointer reaches.
struct TVersion {
  // Pointers and Walk are the values for --pointers and --walk. They hold offsets into this Data
  // alone, so they must be passed together with it.
  std::string Data, Pointers, Walk;
};

// For a head of 4 and Start, Options, Quit, the table takes bytes 4 to 9 and the strings begin at
// 10, 21 and 36. The walk then starts at 45.
TVersion MakeVersion(size_t head, const std::vector<std::string>& pointed, const std::vector<std::string>& walked) {
  TVersion version;
  version.Data.assign(head, 'H');
  const size_t first = head + 2 * pointed.size();
  std::string strings;
  for (const std::string& text : pointed) {
    // Pointers are offsets from the file's start, with no base. They are stored in two bytes, so a
    // version must stay below 64 KiB.
    const size_t at = first + strings.size();
    // The low byte goes first, to agree with the "le" in Pointers. The strings gather in their own
    // buffer meanwhile, so that the table stays in one piece.
    version.Data += std::string{static_cast<char>(at), static_cast<char>(at >> 8)};
    strings += Counted(text);
  }
  const size_t walk = first + strings.size();
  for (const std::string& text : walked) strings += Counted(text);
  version.Data += strings;
  version.Pointers = HexNumber(static_cast<int64_t>(head)) + "," + std::to_string(pointed.size()) + ",2,le";
  // The walk ends at the end of Data, so this must come after the strings are appended.
  version.Walk = HexNumber(static_cast<int64_t>(walk)) + ".." + HexNumber(static_cast<int64_t>(version.Data.size()));
  return version;
}

// EXPECT_TRUE rather than ASSERT_TRUE, which cannot be used in a function that returns a value.
// After a failed read the test goes on, and the callers' checks of the entry count stop it.
TDump ReadDump(const std::string& text, bool csv) {
  TDump dump;
  std::string error;
  EXPECT_TRUE(csv ? ReadCsv(text, &dump, &error) : ReadPo(text, &dump, &error)) << error;
  return dump;
}

// The result points into the dump, which must outlive it. The first match wins, so the texts of a
// version need to be distinct.
const TEntry* WithText(const TDump& dump, const std::string& text) {
  for (const TEntry& entry : dump.Entries)
    if (entry.Text == text) return &entry;
  return nullptr;
}

struct TFormats {
  bool OldCsv, NewCsv;
};

// GoogleTest finds this by its name and prints the parameter with it, as in "csv to po".
void PrintTo(const TFormats& c, std::ostream* out) { *out << (c.OldCsv ? "csv" : "po") << " to " << (c.NewCsv ? "csv" : "po"); }

class DumpPreviousTest : public ::testing::TestWithParam<TFormats> {};

TEST_P(DumpPreviousTest, TheOldTranslationsComeIntoTheNewVersionsDump) {
  const TFormats& c = GetParam();
  TWorkFolder work;
  const std::wstring plugin = PluginFile("CountedWide");
  // The file grew at its start and its table by a pointer: every string moved.
  // Options became Settings and No became Maybe; Gone is gone, Help is new.
  const TVersion v1 = MakeVersion(4, {"Start", "Options", "Quit"}, {"Yes", "No", "Gone"});
  // The strings now begin at 14, 25, 42, 51, 60 and 67, against 10, 21, 36, 45, 52 and 57 in v1.
  // No offset occurs in both, so equal positions cannot pair the entries.
  const TVersion v2 = MakeVersion(6, {"Start", "Settings", "Quit", "Help"}, {"Yes", "Maybe"});
  const std::wstring old = work.Write(L"v1.bin", v1.Data), next = work.Write(L"v2.bin", v2.Data);
  auto dump = [&](const std::wstring& data, const TVersion& v, std::vector<std::wstring> more) {
    std::vector<std::wstring> arguments = {L"dump", plugin, data, L"--pointers", Wide(v.Pointers), L"--walk",
                                           Wide(v.Walk), L"--text", L"utf16le"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunTool(arguments);
  };
  // No option names the format: only the extension of the file differs between the runs.
  const std::wstring oldName = c.OldCsv ? L"v1.csv" : L"v1.po", newName = c.NewCsv ? L"v2.csv" : L"v2.po";
  TToolRun first = dump(old, v1, {L"-o", work.Path(oldName)});
  ASSERT_EQ(first.ExitCode, 0u) << first.Err;
  TDump translated = ReadDump(work.Read(oldName), c.OldCsv);
  const std::map<std::string, std::string> german = {{"Start", "Los"}, {"Options", "Optionen"}, {"Quit", "Beenden"},
                                                     {"Yes", "Ja"},    {"No", "Nein"},           {"Gone", "Weg"}};
  ASSERT_EQ(translated.Entries.size(), german.size());
  // at() throws for a text that is not in the map, so an unexpected string fails the test here.
  for (TEntry& entry : translated.Entries) entry.Translation = german.at(entry.Text);
  // This replaces the first dump under the same name, so --previous reads the translated one.
  work.Write(oldName, c.OldCsv ? WriteCsv(translated) : WritePo(translated));

  TToolRun second = dump(next, v2, {L"--previous", work.Path(oldName), L"-o", work.Path(newName), L"--json"});
  ASSERT_EQ(second.ExitCode, 0u) << second.Err;
  ASSERT_EQ(second.JsonLines().size(), 1u) << second.Out;
  const nlohmann::json report = second.JsonLines()[0];
  // Start, Quit and Yes are carried, Settings and Maybe are fuzzy, and Help is new: 3 + 2 + 1
  // gives the six entries checked below. Gone is counted apart from them.
  EXPECT_EQ(report["previous"], nlohmann::json({{"dump", Utf8(work.Path(oldName))}, {"carried", 3}, {"fuzzy", 2},
                                                {"new", 1}, {"obsolete", 1}}))
      << second.Out;
  const TDump made = ReadDump(work.Read(newName), c.NewCsv);
  ASSERT_EQ(made.Entries.size(), 6u);
  struct TExpected {
    const char* Text;
    // nullopt means that the entry has no translation at all, which differs from an empty one.
    std::optional<std::string> Translation;
    bool Fuzzy;
    std::optional<std::string> PreviousText;
  };
  for (const TExpected& want : {TExpected{"Start", "Los", false, std::nullopt},
                                TExpected{"Settings", "Optionen", true, "Options"},
                                TExpected{"Quit", "Beenden", false, std::nullopt},
                                TExpected{"Help", std::nullopt, false, std::nullopt},
                                TExpected{"Yes", "Ja", false, std::nullopt},
                                TExpected{"Maybe", "Nein", true, "No"}}) {
    const TEntry* entry = WithText(made, want.Text);
    ASSERT_TRUE(entry) << want.Text;
    EXPECT_EQ(entry->Translation, want.Translation) << want.Text;
    EXPECT_EQ(entry->Fuzzy, want.Fuzzy) << want.Text;
    EXPECT_EQ(entry->PreviousText, want.PreviousText) << want.Text;
  }
  ASSERT_EQ(made.Obsolete.size(), 1u);
  EXPECT_EQ(made.Obsolete[0].Text, "Gone");
  EXPECT_EQ(made.Obsolete[0].Translation, "Weg");
  EXPECT_EQ(made.Header.Source, "v2.bin");

  // The header is the new file's: insert takes it without --force, and the
  // fuzzy translations with --fuzzy.
  TToolRun insert = RunTool({L"insert", plugin, next, L"--pointers", Wide(v2.Pointers), L"--walk", Wide(v2.Walk),
                             work.Path(newName), L"-o", work.Path(L"out.bin"), L"--space", L"end", L"--fuzzy"});
  EXPECT_EQ(insert.ExitCode, 0u) << insert.Err;
  const std::string out = work.Read(L"out.bin");
  // substr(1) drops the count byte, so only the characters are searched for. Optionen comes from a
  // fuzzy entry and Los from a carried one; neither word is in v2's data, so insert must have
  // written them.
  EXPECT_NE(out.find(Counted("Optionen").substr(1)), std::string::npos);
  EXPECT_NE(out.find(Counted("Los").substr(1)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, DumpPreviousTest,
                         ::testing::Values(TFormats{false, false}, TFormats{true, false}, TFormats{false, true},
                                           TFormats{true, true}));

// A table is the same by its bytes, whatever its file's name.
TEST(DumpTableCheckTest, ADumpsTableIsCheckedByItsContentNotItsName) {
  TWorkFolder work;
  const std::wstring plugin = PluginFile("CountedWide");
  const TVersion v = MakeVersion(4, {"Start", "Quit"}, {"Yes"});
  const std::wstring data = work.Write(L"game.bin", v.Data);
  std::string table;
  // Each printable ASCII character gets the two bytes it has in UTF-16LE, as in "4100=A", so the
  // table reads the strings MakeVersion writes.
  for (int c = 0x20; c < 0x7F; ++c) table += HexNumber(c).substr(2) + "00=" + static_cast<char>(c) + "\n";
  std::string other = table;
  // No string here has a capital A, so both tables read the same texts. Only the tables' own bytes
  // tell them apart.
  other.replace(other.find("4100=A"), 6, "4100=a");
  const std::wstring tablePath = work.Write(L"game.tbl", table);
  // --table stands last because the lambda below appends the table's path right after it.
  std::vector<std::wstring> job = {plugin, data, L"--pointers", Wide(v.Pointers), L"--walk", Wide(v.Walk), L"--table"};
  auto with = [&](const char* command, const std::wstring& table, std::vector<std::wstring> more) {
    std::vector<std::wstring> arguments = job;
    arguments.insert(arguments.begin(), Wide(command));
    arguments.push_back(table);
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunTool(arguments);
  };
  TToolRun dumped = with("dump", tablePath, {L"-o", work.Path(L"strings.po")});
  ASSERT_EQ(dumped.ExitCode, 0u) << dumped.Err;
  const std::string po = work.Read(L"strings.po");
  EXPECT_NE(po.find("X-Tbx-Table-SHA256: "), std::string::npos) << po;

  struct TCase {
    const wchar_t* Name;
    std::wstring Table;
    bool Force;
    // The exit code expected of both insert and dump --previous; Says is looked for in insert's
    // errors only.
    DWORD Exit;
    const char* Says;
  };
  // A folder of its own lets the changed table be called game.tbl too.
  CreateDirectoryW(work.Path(L"other").c_str(), nullptr);
  const std::wstring copy = work.Write(L"copy.tbl", table);
  const std::wstring sameName = work.Write(L"other\\game.tbl", other);
  // The copy has another name but the same bytes and is taken. The table with the same name and
  // other bytes is refused, and --force does not change that.
  for (const TCase& c : {TCase{L"copy", copy, false, 0, ""}, TCase{L"same-name", sameName, false, 2, "SHA-256"},
                         TCase{L"same-name-forced", sameName, true, 2, "SHA-256"}}) {
    std::vector<std::wstring> more = {work.Path(L"strings.po"), L"-o", work.Path(std::wstring(c.Name) + L".bin")};
    if (c.Force) more.push_back(L"--force");
    TToolRun insert = with("insert", c.Table, more);
    EXPECT_EQ(insert.ExitCode, c.Exit) << Utf8(c.Name) << ": " << insert.Err;
    EXPECT_NE(insert.Err.find(c.Says), std::string::npos) << Utf8(c.Name) << ": " << insert.Err;
    TToolRun previous = with("dump", c.Table, {L"--previous", work.Path(L"strings.po"), L"-o",
                                               work.Path(std::wstring(c.Name) + L".po")});
    EXPECT_EQ(previous.ExitCode, c.Exit) << Utf8(c.Name) << ": " << previous.Err;
  }
}

}  // namespace
