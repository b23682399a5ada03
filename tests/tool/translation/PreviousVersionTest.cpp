// The translations of an earlier version's dump carried into the next one's
// entries: by text, by the same string, and never by positions or likeness.
#include <gtest/gtest.h>

#include "tool/translation/PreviousVersion.h"

namespace {

// The two block forms most cases share. A form serves as the block's name: it is written into an
// entry's notes and is also the first half of a string's key. This table has five two-byte
// pointers from 0x4, so its indexes run from 0 to 4 and their places from 0x4 to 0xC.
const char Table[] = "--pointers 0x4,5,2,le";
const char Walk[] = "--walk 0x100..0x200";

// Builds a note in the layout ParsePointerNote takes apart. Index 3 gives place 4 + 2 × 3 = 0xA.
// The place is counted from 4 even when another table is passed, so in the cases with moved tables
// only the index and the form tell two notes apart.
std::string PointerNote(int index, const char* table = Table) {
  return std::to_string(index) + " at " + PositionText(4 + 2 * index) + " (" + table + ")";
}

// An entry with neither a pointer note nor an index, so only its text and position can be matched.
// Leaving out the translation makes it an untranslated one.
TEntry Entry(int32_t position, const char* text, std::optional<std::string> translation = std::nullopt) {
  TEntry entry;
  entry.Position = position;
  entry.Text = text;
  entry.Translation = std::move(translation);
  return entry;
}

// The index is the pointer's number in its table and has no tie to the string's position, which
// lets a case move the string and keep its pointer, or the reverse.
TEntry Pointed(int32_t position, const char* text, int index, std::optional<std::string> translation = std::nullopt,
               const char* table = Table) {
  TEntry entry = Entry(position, text, std::move(translation));
  entry.Pointers.push_back(PointerNote(index, table));
  return entry;
}

// The counterpart for strings found by a walk: the index and the form go into one note such as "1
// of --walk 0x100..0x200", the layout ParseIndexNote reads.
TEntry Walked(int32_t position, const char* text, int index, std::optional<std::string> translation = std::nullopt,
              const char* walk = Walk) {
  TEntry entry = Entry(position, text, std::move(translation));
  entry.Index = std::to_string(index) + " of " + walk;
  return entry;
}

// Takes and returns the entry by value, so that it can wrap another helper inside an initializer
// list.
TEntry Fuzzy(TEntry entry) {
  entry.Fuzzy = true;
  return entry;
}

struct TCarryCase {
  const char* Name;
  std::vector<TEntry> Old;
  // Each pairs a block's form with the position where it starts.
  std::vector<TBlockPlace> Tables, Blocks;  // of the new job
  TEntry New;
  TCarry Kind;
  std::optional<std::string> Translation;
  // Expected on the entry, and not the same as Kind: an exact match of text also ends up fuzzy
  // when the old translation already was.
  bool Fuzzy;
  // Set only in the cases of Kind Fuzzy, where the translation belongs to a different text that
  // the translator needs to see.
  std::optional<std::string> PreviousText;
  const char* CarriedNote;  // a part of it; empty: none
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const TCarryCase& c, std::ostream* out) { *out << c.Name; }

class CarryTest : public ::testing::TestWithParam<TCarryCase> {};

TEST_P(CarryTest, TheEntryTakesWhatThePreviousVersionHoldsForIt) {
  const TCarryCase& c = GetParam();
  TDump old;
  old.Entries = c.Old;
  TPreviousVersion previous;
  // Indexing has to come first, since CarryPrevious looks the entry up in what this fills, and
  // counts its outcome there too.
  IndexPreviousVersion(old, c.Tables, c.Blocks, &previous);
  TEntry entry = c.New;
  EXPECT_EQ(CarryPrevious(previous, &entry), c.Kind);
  EXPECT_EQ(entry.Translation, c.Translation);
  EXPECT_EQ(entry.Fuzzy, c.Fuzzy);
  EXPECT_EQ(entry.PreviousText, c.PreviousText);
  // An empty CarriedNote is a check as well: the entry must then have no note. The pointer is
  // dereferenced, so a case may not pass null.
  if (*c.CarriedNote) EXPECT_NE(entry.Carried.find(c.CarriedNote), std::string::npos) << entry.Carried;
  else EXPECT_EQ(entry.Carried, "");
  EXPECT_EQ(entry.Text, c.New.Text);
  // One entry was carried, so the three counters must add up to one; the next check makes sure it
  // was the counter of the expected kind.
  EXPECT_EQ(previous.Carried + previous.Fuzzy + previous.New, 1);
  EXPECT_EQ(c.Kind == TCarry::Carried ? previous.Carried : c.Kind == TCarry::Fuzzy ? previous.Fuzzy : previous.New, 1);
}

const std::vector<TBlockPlace> OneTable = {{Table, 4}};
const std::vector<TBlockPlace> OneWalk = {{Walk, 0x100}};

// The same text wins over the same string, and the same string is tried when no translated entry
// has the text. With several translations of a text, that of the same string comes first, then the
// nearest: from 0x70, 0x80 is 0x10 away, 0x10 is 0x60 and 0x200 is 0x190. Moved tables pair by
// their order in the data: old 0x4 and 0x40 go with new 0x8 and 0x48, though the new ones are
// listed in reverse, so index 3 of 0x48 takes "Laden". The case names become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarryTest,
    ::testing::Values(
        TCarryCase{"SameTextMoved", {Pointed(0x10, "Start", 0, "Los")}, OneTable, {},
                   Pointed(0x30, "Start", 0), TCarry::Carried, "Los", false, std::nullopt, ""},
        TCarryCase{"SameTextBehindAnotherPointer", {Pointed(0x10, "Start", 0, "Los")}, OneTable, {},
                   Pointed(0x90, "Start", 4), TCarry::Carried, "Los", false, std::nullopt, ""},
        TCarryCase{"SameTextWithoutPointers", {Walked(0x100, "Yes", 0, "Ja")}, {}, OneWalk,
                   Walked(0x140, "Yes", 3), TCarry::Carried, "Ja", false, std::nullopt, ""},
        TCarryCase{"AnOldFuzzyTranslationStaysFuzzy", {Fuzzy(Pointed(0x10, "Start", 0, "Los"))}, OneTable, {},
                   Pointed(0x30, "Start", 0), TCarry::Carried, "Los", true, std::nullopt, ""},
        TCarryCase{"SamePointerOtherText", {Pointed(0x10, "Quit", 3, "Beenden"), Pointed(0x20, "Exit!", 4, "Raus!")},
                   OneTable, {}, Pointed(0x18, "Exit", 3), TCarry::Fuzzy, "Beenden", true, "Quit", ""},
        TCarryCase{"SameIndexOfTheWalkOtherText", {Walked(0x100, "Hello", 0, "Hallo"), Walked(0x106, "Bye", 1, "Tschüs")},
                   {}, OneWalk, Walked(0x104, "Good bye", 1), TCarry::Fuzzy, "Tschüs", true, "Bye", ""},
        TCarryCase{"SeveralTranslationsTheNearestOldPosition",
                   {Entry(0x10, "Yes", "Ja"), Entry(0x80, "Yes", "Jawohl"), Entry(0x200, "Yes", "Jo")}, {}, {},
                   Entry(0x70, "Yes"), TCarry::Carried, "Jawohl", false, std::nullopt, "the nearest, at 0x00000080"},
        TCarryCase{"SeveralTranslationsThatOfTheSameString",
                   {Pointed(0x10, "Yes", 2, "Ja"), Entry(0x80, "Yes", "Jawohl")}, OneTable, {},
                   Pointed(0x70, "Yes", 2), TCarry::Carried, "Ja", false, std::nullopt, "that of this string"},
        TCarryCase{"OneTranslationTwiceIsNoChoice", {Entry(0x10, "Yes", "Ja"), Entry(0x80, "Yes", "Ja")}, {}, {},
                   Entry(0x70, "Yes"), TCarry::Carried, "Ja", false, std::nullopt, ""},
        TCarryCase{"TheSameTextUntranslatedThenTheSameString",
                   {Entry(0x40, "Exit"), Pointed(0x10, "Quit", 3, "Beenden")}, OneTable, {},
                   Pointed(0x18, "Exit", 3), TCarry::Fuzzy, "Beenden", true, "Quit", ""},
        // Texts that are only alike, or a position that is the same, pair nothing.
        TCarryCase{"ALikeTextBehindAnotherPointerIsNew", {Pointed(0x10, "Options\\x1a", 2, "Optionen\\x1a")}, OneTable,
                   {}, Pointed(0x10, "Options", 1), TCarry::New, std::nullopt, false, std::nullopt, ""},
        TCarryCase{"TheSamePositionAloneIsNew", {Pointed(0x10, "Quit", 3, "Beenden")}, OneTable, {},
                   Pointed(0x10, "Exit", 1), TCarry::New, std::nullopt, false, std::nullopt, ""},
        TCarryCase{"AnUntranslatedSameStringIsNew", {Pointed(0x10, "Quit", 3)}, OneTable, {},
                   Pointed(0x18, "Exit", 3), TCarry::New, std::nullopt, false, std::nullopt, ""},
        TCarryCase{"NothingOldIsNew", {}, OneTable, {}, Pointed(0x10, "Fresh", 0), TCarry::New, std::nullopt, false,
                   std::nullopt, ""},
        // A table or walk that moved between versions is the same block.
        TCarryCase{"ATableThatMoved", {Pointed(0x10, "Quit", 3, "Beenden", "--pointers 0x4,5,2,le")},
                   {{"--pointers 0x8,5,2,le", 8}}, {}, Pointed(0x18, "Exit", 3, std::nullopt, "--pointers 0x8,5,2,le"),
                   TCarry::Fuzzy, "Beenden", true, "Quit", ""},
        TCarryCase{"TwoTablesThatMovedPairInOrder",
                   {Pointed(0x10, "Quit", 3, "Beenden", "--pointers 0x4,5,2,le"),
                    Pointed(0x20, "Load", 3, "Laden", "--pointers 0x40,5,2,le")},
                   {{"--pointers 0x48,5,2,le", 0x48}, {"--pointers 0x8,5,2,le", 8}}, {},
                   Pointed(0x18, "Exit", 3, std::nullopt, "--pointers 0x48,5,2,le"), TCarry::Fuzzy, "Laden", true, "Load", ""},
        TCarryCase{"AWalkThatGrew", {Walked(0x100, "Bye", 1, "Tschüs", "--walk 0x100..0x200")}, {},
                   {{"--walk 0x100..0x280", 0x100}}, Walked(0x104, "Good bye", 1, std::nullopt, "--walk 0x100..0x280"),
                   TCarry::Fuzzy, "Tschüs", true, "Bye", ""},
        // A dump made before entries noted their index: its strings without
        // pointers are one block, in order.
        TCarryCase{"AnOldDumpWithoutIndexNotes", {Entry(0x100, "Hello", "Hallo"), Entry(0x106, "Bye", "Tschüs")}, {},
                   OneWalk, Walked(0x104, "Good bye", 1), TCarry::Fuzzy, "Tschüs", true, "Bye", "" }),
    [](const ::testing::TestParamInfo<TCarryCase>& info) { return std::string(info.param.Name); });

TEST(ObsoleteTest, OldTranslationsWhoseTextIsGoneAndThatNoEntryTookStayInOrder) {
  TDump old;
  old.Entries = {Pointed(0x10, "Quit", 3, "Beenden"),   // taken as fuzzy: not obsolete
                 Entry(0x20, "Gone", "Weg"),            // obsolete
                 Entry(0x30, "Untranslated"),           // nothing to keep
                 Entry(0x40, "Start", "Los"),           // its text is there
                 Entry(0x50, "Start", "Anfang"),        // and so is this one's, though it was not taken
                 Fuzzy(Entry(0x60, "Maybe", "Vielleicht"))};
  // Translations that were already obsolete in the old dump take part again: one can return to
  // use, the other has to survive a further version.
  old.Obsolete = {Entry(0x8, "Long gone", "Lange weg"), Entry(0x70, "Back", "Zurück")};
  TPreviousVersion previous;
  IndexPreviousVersion(old, OneTable, {}, &previous);
  // "Exit" shares pointer 3 with "Quit" and takes its translation as fuzzy. "Start" at 0x44 is 4
  // from the old 0x40 and 12 from 0x50, so "Los" is the one taken.
  std::vector<TEntry> made = {Pointed(0x18, "Exit", 3), Entry(0x44, "Start"), Entry(0x90, "Back")};
  for (TEntry& entry : made) CarryPrevious(previous, &entry);
  EXPECT_EQ(made[2].Translation, "Zurück");  // an obsolete entry comes back where its text does
  // Asked for only after every new entry went through CarryPrevious, because what counts as
  // obsolete depends on which old translations were taken.
  const std::vector<TEntry> obsolete = ObsoleteEntries(previous);
  ASSERT_EQ(obsolete.size(), 3u);
  // The entry from the old obsolete list stands among those that have just become obsolete, in
  // order of position: 0x8, 0x20, 0x60.
  EXPECT_EQ(obsolete[0], Entry(0x8, "Long gone", "Lange weg"));
  EXPECT_EQ(obsolete[1], Entry(0x20, "Gone", "Weg"));
  // The whole entry is compared, so the fuzzy mark must outlive the move to the obsolete ones.
  EXPECT_EQ(obsolete[2], Fuzzy(Entry(0x60, "Maybe", "Vielleicht")));
  // "Start" and "Back" were carried by their text, "Exit" is the fuzzy one.
  EXPECT_EQ(previous.Carried, 2);
  EXPECT_EQ(previous.Fuzzy, 1);
  EXPECT_EQ(previous.New, 0);
}

TEST(PreviousNotesTest, PointerAndIndexNotesGiveTheirKeys) {
  TStringKey key;
  int64_t place = 0;
  // The place is that of the pointer, not of the string: 0x100 + 3 × 2 = 0x106.
  ASSERT_TRUE(ParsePointerNote("3 at 0x00000106 (--pointers 0x100,40,2,le)", &key, &place));
  EXPECT_EQ(key, TStringKey("--pointers 0x100,40,2,le", 3));
  EXPECT_EQ(place, 0x106);
  // The form itself contains spaces, so everything after "of" belongs to the key.
  ASSERT_TRUE(ParseIndexNote("12 of --at 0x40 0x80", &key));
  EXPECT_EQ(key, TStringKey("--at 0x40 0x80", 12));
  // Each breaks one part of the note: nothing at all, no table, an index that is no number, a
  // place that is no number, and a parenthesis left open.
  for (const char* bad : {"", "3 at 0x106", "x at 0x106 (t)", "3 at y (t)", "3 at 0x106 (t"})
    EXPECT_FALSE(ParsePointerNote(bad, &key, &place)) << bad;
  // Here the faults are an empty note, a missing index, a negative one, and a missing "of".
  for (const char* bad : {"", "of --walk 0x1..0x2", "-1 of --walk 0x1..0x2", "3 --walk"})
    EXPECT_FALSE(ParseIndexNote(bad, &key)) << bad;
}

}  // namespace
