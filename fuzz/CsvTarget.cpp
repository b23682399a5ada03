// A user's CSV file: its records write again to the same records, and
// whatever parses as a dump writes again to a CSV that parses to the same dump.
#include <stdint.h>

#include <string>

#include "../tool/translation/Csv.h"
#include "FileCheck.h"

namespace {

bool IsOneLine(const std::string& error) {
  return !error.empty() && error[0] >= '1' && error[0] <= '9' && error.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  const std::string text(reinterpret_cast<const char*>(input), size);
  std::vector<TCsvRecord> records, again;
  std::string error;
  if (!ReadCsvRecords(text, &records, &error)) {
    FUZZ_CHECK(IsOneLine(error));
    return 0;
  }
  // As WriteCsv starts, so that a field that starts with a byte order mark stays whole.
  std::string rewritten = "\xEF\xBB\xBF";
  for (const TCsvRecord& record : records) AppendCsvRecord(rewritten, record.Fields);
  FUZZ_CHECK(ReadCsvRecords(rewritten, &again, &error));
  FUZZ_CHECK(again.size() == records.size());
  for (size_t i = 0; i < records.size(); ++i) FUZZ_CHECK(again[i].Fields == records[i].Fields);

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
