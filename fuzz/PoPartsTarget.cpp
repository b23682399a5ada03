// A PO read in parts: any bytes give what one reader gives, the same entries,
// header and error, wherever the cuts fall.
#include <stdint.h>

#include <string>

#include "../tool/translation/Po.h"
#include "../tool/translation/PoParts.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

// Half of read_Po's: a longer file has only more of the same cuts.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=1024");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  const std::string text(reinterpret_cast<const char*>(input), size);
  // Two to five parts, by the input's size. Read in turn: a thread each cost
  // more than all of the reading.
  const size_t parts = 2 + size % 4;
  // Without a cut both are one reader.
  if (PoCuts(text, parts).empty()) return 0;
  const TEntryTexts texts = size % 8 < 4 ? TEntryTexts::Kept : TEntryTexts::Dropped;
  TDump one, inParts;
  std::string oneError, partsError;
  const bool read = ReadPoInParts(text, &one, &oneError, texts, 1, TPartsRead::InTurn);
  FUZZ_CHECK(ReadPoInParts(text, &inParts, &partsError, texts, parts, TPartsRead::InTurn) == read);
  FUZZ_CHECK(partsError == oneError);
  FUZZ_CHECK(inParts == one);
  return 0;
}
