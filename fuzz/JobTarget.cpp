// A user's job file: whatever reads writes again to a job file that reads to
// the same job; merging with nothing, and taking paths from a folder twice,
// change nothing more.
#include <stdint.h>

#include <string>

#include "../tool/translation/Job.h"
#include "DefaultMaxLen.h"
#include "FileCheck.h"

// Past 512 bytes, job files reached no branch that shorter ones missed.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  DefaultMaxLen(argc, argv, "-max_len=512");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  const std::string text(reinterpret_cast<const char*>(input), size);
  TJob job;
  std::string error;
  if (!ReadJob(text, &job, &error)) {
    FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  const std::string written = JobJson(job);
  TJob again;
  FUZZ_CHECK(ReadJob(written, &again, &error));
  FUZZ_CHECK(again == job);
  FUZZ_CHECK(MergeJob(job, TJob()) == job);
  FUZZ_CHECK(MergeJob(TJob(), job) == job);
  TJob placed = job;
  TakePathsFromJobFolder(&placed, "/jobs/game.json");
  TJob twice = placed;
  TakePathsFromJobFolder(&twice, "/jobs/game.json");
  FUZZ_CHECK(twice == placed);
  return 0;
}
