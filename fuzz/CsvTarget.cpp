// A user's CSV file: its records write again to the same records, and
// whatever parses as a dump writes again to a CSV that parses to the same dump.
#include <stdint.h>

#include <string>

#include "../tool/translation/Csv.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

namespace {

bool IsOneLine(const std::string& error) {
  return !error.empty() && error[0] >= '1' && error[0] <= '9' && error.find('\n') == std::string::npos;
}

}  // namespace

// Past 512 bytes, files are only more records and fields through the same
// loops: in a ten-minute corpus, the files of up to 512 bytes reached every
// branch of the reader that those of up to 1 KB did.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=512");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  const std::string text(reinterpret_cast<const char*>(input), size);
  std::vector<std::vector<std::string>> records;
  std::string error;
  TCsvCursor cursor;
  TCsvRecord record;
  TCsvRead status;
  while ((status = ReadCsvRecord(text, &cursor, &record, &error)) == TCsvRead::Record) records.push_back(record.Fields);
  if (status == TCsvRead::Malformed) {
    FUZZ_CHECK(IsOneLine(error));
  } else {
    // As WriteCsv starts, so that a field that starts with a byte order mark stays whole.
    std::string rewritten = "\xEF\xBB\xBF";
    for (const auto& fields : records) AppendCsvRecord(rewritten, fields);
    TCsvCursor again;
    for (const auto& fields : records) {
      FUZZ_CHECK(ReadCsvRecord(rewritten, &again, &record, &error) == TCsvRead::Record);
      FUZZ_CHECK(record.Fields == fields);
    }
    FUZZ_CHECK(ReadCsvRecord(rewritten, &again, &record, &error) == TCsvRead::End);
  }

  TDump dump;
  if (!ReadCsv(text, &dump, &error)) {
    FUZZ_CHECK(IsOneLine(error));
    return 0;
  }
  const std::string written = WriteCsv(dump);
  TDump read;
  FUZZ_CHECK(ReadCsv(written, &read, &error));
  FUZZ_CHECK(read == dump);
  FUZZ_CHECK(WriteCsv(read) == written);
  return 0;
}
