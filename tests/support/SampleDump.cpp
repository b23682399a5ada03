/*
 * Builds one fixed TDump in memory, its header first and then its entries in rising order of
 * position. A local lambda appends each entry and hands back a pointer to it, through which the
 * rarer fields are set. The untranslated form is made from a fresh copy of the same dump, so both
 * agree in positions, texts and extents and differ in translations and fuzzy marks.
 */
#include "SampleDump.h"

TDump SampleDump() {
  TDump dump;
  dump.Header.Plugin = "CountedWide.tbx";
  dump.Header.Source = "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0 \"01\", v1.bin";  // ゲーム "01", v1.bin
  dump.Header.SourceSize = 4096;
  dump.Header.SourceSha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  dump.Header.Text = "utf16le";

  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "A long line of text, number " + std::to_string(i) + ", ";

  auto add = [&](int32_t position, std::string text, std::optional<std::string> translation, uint32_t extent) {
    TEntry entry;
    entry.Position = position;
    entry.Text = std::move(text);
    entry.Translation = std::move(translation);
    entry.Extent = extent;
    entry.Stored = extent;
    dump.Entries.push_back(entry);
    return &dump.Entries.back();
  };
  // The pointer from add is good only until the next add, which may move the vector's entries.
  add(0x10, "Hello, world", "Hallo, Welt", 25)->Pointers = {"0x00000100 [0]", "0x00000104 [1]", "0x00000200 [64]"};
  add(0x29, "", std::nullopt, 1);
  add(0x2a, "Say \"hi\" \\\\ and C:\\\\path", "Sag \"hallo\" \\\\", 49);
  TEntry* lines = add(0x5b, "Line one\\nLine two\\t\\x00\\xff", "Zeile eins\nZeile zwei\tund \\x00", 55);
  lines->Fuzzy = true;
  TEntry* japanese = add(0x92, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88",
                         "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 \xd1\x82\xd0\xb5\xd0\xba\xd1\x81\xd1\x82", 13);
  japanese->Cut = true;
  japanese->WritesBackDifferently = true;
  japanese->Stored = 11;
  // One byte plus two for each ASCII character, as for "Hello, world": 2 * 12 + 1 = 25.
  add(0x100, longText, longText + "translated", static_cast<uint32_t>(2 * longText.size() + 1));
  add(0x400, "msgid \"x\"\\n#. not a comment", std::string(), 49);
  add(0x432, "%d %s 100% \\\\x41", "\xc3\xa9\xc3\xa8, ;\"", 33)->Pointers = {"table at 0x00000800, entry 3"};
  return dump;
}

TDump UntranslatedSampleDump() {
  TDump dump = SampleDump();
  for (TEntry& entry : dump.Entries) {
    entry.Translation.reset();
    entry.Fuzzy = false;
  }
  return dump;
}
