#pragma once
#include <gtest/gtest.h>

#include <algorithm>

#include "ToolRun.h"
#include "tool/base/ToolError.h"

// Bad input as a user meets it: exit code 2, nothing on stdout, and one line
// on stderr that starts "tbx: " and says `says`.
inline void ExpectOneLineOfBadInput(const TToolRun& run, const std::string& says) {
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(BadInputExit)) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("tbx: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find(says), std::string::npos) << run.Err;
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
}
