// A user's PO file: whatever parses writes again to a PO that parses to the
// same dump, and writing that gives the same bytes.
#include <stdint.h>

#include <string>

#include "../tool/translation/Po.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

// Past 2 KB, files reached only more of the library's sort of entries.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=2048");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  const std::string text(reinterpret_cast<const char*>(input), size);
  TDump dump;
  std::string error;
  if (!ReadPo(text, &dump, &error)) {
    FUZZ_CHECK(!error.empty() && error[0] >= '1' && error[0] <= '9');
    FUZZ_CHECK(error.find('\n') == std::string::npos);
    return 0;
  }
  const std::string written = WritePo(dump);
  TDump again;
  FUZZ_CHECK(ReadPo(written, &again, &error));
  FUZZ_CHECK(again == dump);
  FUZZ_CHECK(WritePo(again) == written);
  return 0;
}
