// tbx's version, as --version says it and as Windows shows it in the file's
// Details: the project's one version number.
#include <gtest/gtest.h>

#include "host/WideText.h"
#include "tests/support/ToolRun.h"
#include "tests/support/VersionInfo.h"
#include "tool/base/ToolError.h"

namespace {

// Compares the version the tool prints, and the one in the resource of tbx.exe, with the
// PROJECT_VERSION macros, so the two cannot drift apart unnoticed.
TEST(ToolVersionTest, VersionFlagGivesTheProjectsVersion) {
  TToolRun run = RunTool({L"--version"});
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(DoneExit)) << run.Err;
  EXPECT_EQ(run.Out, std::string("tbx ") + PROJECT_VERSION + "\n");
}

TEST(ToolVersionTest, ResourceGivesTheProjectsVersion) {
  TVersionInfo info(BinPath(L"tbx.exe"));
  // Both assertions come before the fixed block is dereferenced.
  ASSERT_TRUE(info.Loaded()) << "no version resource";
  const VS_FIXEDFILEINFO* fixed = info.Fixed();
  ASSERT_NE(fixed, nullptr);
  // MAKELONG takes the low word first, so the major number lands in the high word: 1.2 would give
  // 0x00010002. The patch number likewise fills the high word of the second half, above a zero.
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(PROJECT_VERSION_MINOR, PROJECT_VERSION_MAJOR)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, PROJECT_VERSION_PATCH)));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"})
    EXPECT_EQ(info.String(name), Wide(PROJECT_VERSION)) << Utf8(name);
  EXPECT_EQ(info.String(L"OriginalFilename"), L"tbx.exe");
}

}  // namespace
