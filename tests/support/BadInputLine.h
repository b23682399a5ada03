#pragma once
#include <gtest/gtest.h>

#include <algorithm>

#include "ToolRun.h"
#include "tool/base/ToolError.h"

// A failure as a user meets it: exit code `exit`, and one line on stderr that
// starts "tbx: " and says `says`.
inline void ExpectOneLine(DWORD exitCode, const std::string& err, int exit, const std::string& says) {
  EXPECT_EQ(exitCode, static_cast<DWORD>(exit)) << err;
  EXPECT_EQ(err.rfind("tbx: ", 0), 0u) << err;
  EXPECT_NE(err.find(says), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Bad input: exit code 2, that one line, and nothing on stdout.
inline void ExpectOneLineOfBadInput(const TToolRun& run, const std::string& says) {
  ExpectOneLine(run.ExitCode, run.Err, BadInputExit, says);
  EXPECT_EQ(run.Out, "");
}

// A command line and a part of the one line of bad input it gets.
struct TBadArguments {
  std::vector<std::wstring> Arguments;
  const char* Says;
};
