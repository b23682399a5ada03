// The version resource that Windows shows in a file's Details tab.
#include "PluginFixture.h"
#include "host/WideText.h"
#include "tests/support/VersionInfo.h"

namespace {

// The file the loaded image came from.
std::wstring FileOf(HMODULE module) {
  wchar_t path[MAX_PATH];
  // GetModuleFileNameW returns 0 on failure, and the buffer is then not used.
  return GetModuleFileNameW(module, path, MAX_PATH) ? path : L"";
}

using VersionResourceTest = EachPlugin;

TEST_P(VersionResourceTest, IsLanguageNeutral) {
  // Type 16 is RT_VERSION, and 1 is VS_VERSION_INFO, the name that a version resource goes by.
  EXPECT_NE(FindResourceExW(host.Module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)),
            nullptr);
  TVersionInfo info(FileOf(host.Module));
  ASSERT_TRUE(info.Loaded());
  UINT length;
  auto* translation = static_cast<const WORD*>(info.Query(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  // The block is an array of WORD pairs, language first and code page second, so four bytes are
  // exactly one pair.
  ASSERT_EQ(length, 4u) << "one language and code page";
  EXPECT_EQ(translation[0], 0x0000) << "language neutral";
  EXPECT_EQ(translation[1], 1200) << "Unicode";
}

TEST_P(VersionResourceTest, GivesTheBuildsVersionTheDisplayTextAndTheModuleName) {
  TVersionInfo info(FileOf(host.Module));
  ASSERT_TRUE(info.Loaded());
  const VS_FIXEDFILEINFO* fixed = info.Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // MAKELONG takes the low word first, so the minor number comes before the major one. Version
  // 1.2.3 gives 0x00010002 here and 0x00030000 below.
  const DWORD high = MAKELONG(PLUGINS_VERSION_MINOR, PLUGINS_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, PLUGINS_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  // The module name is the plug-in's name with the extension: CountedWide gives CountedWide.tbx.
  const std::wstring module = Wide(std::string(GetParam().Name) + ".tbx");
  const std::wstring version = Wide(PLUGINS_VERSION);
  struct {
    const wchar_t* Name;
    std::wstring Expected;
  } values[] = {
      {L"FileDescription", Wide(GetParam().Text)}, {L"FileVersion", version},   {L"ProductVersion", version},
      {L"OriginalFilename", module},                {L"InternalName", module},
  };
  // The names in the table are plain ASCII, so narrowing them character by character for the
  // failure message loses nothing.
  for (auto& v : values) EXPECT_EQ(info.String(v.Name), v.Expected) << std::string(v.Name, v.Name + wcslen(v.Name));
}

INSTANTIATE_TEST_SUITE_P(Plugins, VersionResourceTest, ::testing::ValuesIn(AllPlugins()), PluginCaseName());

}  // namespace
