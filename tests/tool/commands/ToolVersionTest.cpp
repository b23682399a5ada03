// tbx's version, as --version says it and as Windows shows it in the file's
// Details: the project's one version number.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ToolRun.h"
#include "tool/base/ToolError.h"

namespace {

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(ToolVersionTest, VersionFlagGivesTheProjectsVersion) {
  TToolRun run = RunTool({L"--version"});
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(DoneExit)) << run.Err;
  EXPECT_EQ(run.Out, std::string("tbx ") + PROJECT_VERSION + "\n");
}

TEST(ToolVersionTest, ResourceGivesTheProjectsVersion) {
  std::wstring path = BinPath(L"tbx.exe");
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version resource";
  std::vector<uint8_t> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
  auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(PROJECT_VERSION_MINOR, PROJECT_VERSION_MAJOR)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, PROJECT_VERSION_PATCH)));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
    ASSERT_TRUE(VerQueryValueW(info.data(), (std::wstring(L"\\StringFileInfo\\000004B0\\") + name).c_str(), &value,
                               &length))
        << name;
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), Widen(PROJECT_VERSION)) << name;
  }
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\000004B0\\OriginalFilename", &value, &length));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), L"tbx.exe");
}

}  // namespace
