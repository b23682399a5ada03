// For the independent judges (TranslationJudges.py): writes the sample dump
// as PO and CSV, with what gettext and Python's csv module must read there, and
// reads back the files they rewrite.
//
//   translation_samples write             dump.po, translated.po, translated.csv, expected.json,
//                                         newer.po (dump.po of a newer version: every string moved)
//   translation_samples read-po FILE dump|translated
//   translation_samples read-csv FILE     as the translated sample
//   translation_samples game PLUGIN       game.bin in that plug-in's format, and game.json, its job
// Exit 0 when the file reads to the sample, else 1 with the differences.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/SampleDump.h"
#include "tests/support/GameFile.h"
#include "tool/translation/Csv.h"
#include "tool/translation/EntryNotes.h"
#include "tool/translation/Po.h"

namespace {

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// What gettext must find in the compiled catalogue, and the CSV's fields.
nlohmann::json Expected(const TDump& dump) {
  nlohmann::json messages = nlohmann::json::array(), rows = nlohmann::json::array();
  for (const TEntry& entry : dump.Entries)
    messages.push_back({{"context", PositionText(entry.Position)}, {"id", entry.Text},
                        {"str", TranslationCell(entry.Translation)}});
  rows.push_back({"position", "original", "translation", "extent", "notes"});
  std::vector<std::string> header;
  for (const auto& field : HeaderFields(dump.Header)) header.push_back(field.first + ": " + field.second);
  rows.push_back({"file", "", "", "", Joined(header)});
  for (const TEntry& entry : dump.Entries) {
    std::string notes;
    AppendNoteLines(notes, entry, TNotesFor::Csv, "", "\n");
    if (!notes.empty()) notes.pop_back();
    rows.push_back({PositionText(entry.Position), entry.Text, TranslationCell(entry.Translation),
                    entry.Extent ? std::to_string(*entry.Extent) : "", notes});
  }
  return {{"messages", messages}, {"rows", rows}};
}

int Compare(bool read, const std::string& error, const TDump& got, const TDump& want) {
  if (!read) {
    std::cout << "does not read: " << error << "\n";
    return 1;
  }
  int differences = 0;
  if (!(got.Header == want.Header)) {
    std::cout << "the header differs\n";
    ++differences;
  }
  if (got.Entries.size() != want.Entries.size()) {
    std::cout << got.Entries.size() << " entries, not " << want.Entries.size() << "\n";
    return 1;
  }
  for (size_t i = 0; i < got.Entries.size(); ++i)
    if (!(got.Entries[i] == want.Entries[i])) {
      std::cout << "entry " << i << " (" << PositionText(want.Entries[i].Position) << ") differs: text '"
                << got.Entries[i].Text << "', translation '" << TranslationCell(got.Entries[i].Translation) << "'\n";
      ++differences;
    }
  return differences ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "write" && argc == 2) {
    WriteFile("dump.po", WritePo(UntranslatedSampleDump()));
    WriteFile("translated.po", WritePo(SampleDump()));
    WriteFile("translated.csv", WriteCsv(SampleDump()));
    WriteFile("expected.json", Expected(SampleDump()).dump(2));
    TDump newer = UntranslatedSampleDump();
    for (TEntry& entry : newer.Entries) entry.Position += 0x20;
    WriteFile("newer.po", WritePo(newer));
    return 0;
  }
  if (command == "game" && argc == 3) {
    const TGameFile game = MakeGameFile(argv[2]);
    WriteFile("game.bin", game.Data);
    nlohmann::json at = nlohmann::json::array();
    for (const std::string& position : AtWords(game)) at.push_back(position);
    WriteFile("game.json", nlohmann::json{{"file", "game.bin"}, {"walk", game.Walk}, {"at", at},
                                          {"pointers", game.Pointers}, {"text", game.View}}.dump(2));
    return 0;
  }
  TDump dump;
  std::string error;
  if (command == "read-po" && argc == 4) {
    const std::string which = argv[3];
    const bool read = ReadPo(ReadFile(argv[2]), &dump, &error);
    return Compare(read, error, dump, which == "dump" ? UntranslatedSampleDump() : SampleDump());
  }
  if (command == "read-csv" && argc == 3) {
    const bool read = ReadCsv(ReadFile(argv[2]), &dump, &error);
    return Compare(read, error, dump, SampleDump());
  }
  std::cerr << "usage: translation_samples write | read-po FILE dump|translated | read-csv FILE | game PLUGIN\n";
  return 2;
}
