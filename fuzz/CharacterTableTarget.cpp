// A character table from the fuzzer's bytes, and data read through it.
//
// Input: the table file, a 0 byte, then the data. Each table of a file that
// parses must show any data as valid UTF-8 that writes back to the very bytes; and text
// that it writes must read back to text that writes the same. The shown text
// of the data's second half, looked for in the data through the table and
// through the views, stands where it is found, and the data then holds it.
#include <stdint.h>
#include <string.h>

#include "../tool/base/ToolError.h"
#include "../tool/text/CharacterTable.h"
#include "../tool/text/CleanText.h"
#include "../tool/text/Escapes.h"
#include "../tool/text/ShownRuns.h"
#include "../tool/text/TextSearch.h"
#include "../tool/text/Views.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

// Inputs of up to 128 bytes reached every branch that 4 KB ones did.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=128");
  return 0;
}

namespace {

// Any data reads as UTF-8 that writes back to the very bytes, and as runs
// that the control code check takes apart.
void Check(const TCharacterTable& table, const std::string& data) {
  FUZZ_CHECK(!table.Entries.empty());
  const std::string shown = DecodeWithTable(table, data);
  for (size_t at = 0; at < shown.size();) {
    char32_t c = 0;
    FUZZ_CHECK(DecodeUtf8(shown, &at, &c));
  }
  std::string bytes, error;
  FUZZ_CHECK(EncodeWithTable(table, shown, &bytes, &error));
  FUZZ_CHECK(bytes == data);
  std::vector<TEscapeRun> runs;
  FUZZ_CHECK(EscapeRuns(shown, table, &runs));
  FUZZ_CHECK(EscapeRunsDiffer(shown, shown, &table).empty());

  const TTextJudgement judged = JudgeText(shown, 0);
  FUZZ_CHECK(judged.Letters + judged.Unclean <= judged.Characters && judged.Characters <= shown.size());
  const std::string text = DecodeWithTable(table, data.substr(data.size() / 2));
  if (!text.empty()) {
    const TTextQuery query = TextQuery(text, Latin1View(), &table, "--text");
    const std::vector<size_t> places = TextPlaces(query, data);
    for (size_t place : places) FUZZ_CHECK(data.compare(place, query.Needle.size(), query.Needle) == 0);
    FUZZ_CHECK(places.empty() || HoldsText(query, data));
  }

  // The same through the views, which read a string a character at a time.
  const TTextView views[] = {Latin1View(), Utf8View(), Utf16LeView(), Utf16BeView()};
  for (const TTextView& view : views) {
    const std::string typed = ShowText(view, data.substr(data.size() / 2));
    if (typed.empty()) continue;
    const TTextQuery query = TextQuery(typed, view, nullptr, "--text");
    const TTextReading reading = ReadText(query, data);
    FUZZ_CHECK(reading.Shown == ShowText(view, data));
    for (size_t place : reading.Places) FUZZ_CHECK(data.compare(place, query.Needle.size(), query.Needle) == 0);
    FUZZ_CHECK(reading.Places.empty() || HoldsText(query, data));
    FUZZ_CHECK(reading.ShownBeforeLastByte == std::string::npos ||
               reading.Shown.compare(0, reading.ShownBeforeLastByte, ShowText(view, data.substr(0, data.size() - 1))) == 0);
  }

  // The data taken as shown text, as a translator might type anything.
  if (EncodeWithTable(table, data, &bytes, &error)) {
    std::string again;
    FUZZ_CHECK(EncodeWithTable(table, DecodeWithTable(table, bytes), &again, &error));
    FUZZ_CHECK(again == bytes);
  } else {
    FUZZ_CHECK(!error.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  const char* begin = reinterpret_cast<const char*>(input);
  const char* split = static_cast<const char*>(memchr(begin, 0, size));
  const std::string file(begin, split ? split : begin + size);
  const std::string data = split ? std::string(split + 1, begin + size) : std::string();

  std::vector<TCharacterTable> tables;
  try {
    tables = ParseCharacterTables(file, "t.tbl");
  } catch (const TToolError& error) {
    FUZZ_CHECK(strncmp(error.what(), "t.tbl", 5) == 0);
    return 0;
  }
  FUZZ_CHECK(!tables.empty());
  for (const TCharacterTable& table : tables) Check(table, data);
  return 0;
}
