// The version resource that Windows shows in a file's Details tab.
#include <vector>

#include "PluginFixture.h"

namespace {

// Names and texts are ASCII, which widens byte by byte.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class VersionInfo {
 public:
  explicit VersionInfo(HMODULE module) {
    wchar_t path[MAX_PATH];
    if (!GetModuleFileNameW(module, path, MAX_PATH)) return;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (!size) return;
    bytes.resize(size);
    if (!GetFileVersionInfoW(path, 0, size, bytes.data())) bytes.clear();
  }

  bool Loaded() const { return !bytes.empty(); }

  // The value at `path`, and its length in the units that VerQueryValue gives.
  const void* Query(const std::wstring& path, UINT* length) {
    void* value = nullptr;
    *length = 0;
    return VerQueryValueW(bytes.data(), path.c_str(), &value, length) ? value : nullptr;
  }

  std::wstring String(const wchar_t* name) {
    UINT length;
    auto* value = static_cast<const wchar_t*>(Query(std::wstring(L"\\StringFileInfo\\000004B0\\") + name, &length));
    return value ? std::wstring(value) : L"<missing>";
  }

 private:
  std::vector<uint8_t> bytes;
};

using VersionResourceTest = EachPlugin;

TEST_P(VersionResourceTest, IsLanguageNeutral) {
  EXPECT_NE(FindResourceExW(host.Module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)),
            nullptr);
  VersionInfo info(host.Module);
  ASSERT_TRUE(info.Loaded());
  UINT length;
  auto* translation = static_cast<const WORD*>(info.Query(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(length, 4u) << "one language and code page";
  EXPECT_EQ(translation[0], 0x0000) << "language neutral";
  EXPECT_EQ(translation[1], 1200) << "Unicode";
}

TEST_P(VersionResourceTest, GivesTheBuildsVersionTheDisplayTextAndTheModuleName) {
  VersionInfo info(host.Module);
  ASSERT_TRUE(info.Loaded());
  UINT length;
  auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(info.Query(L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD high = MAKELONG(PLUGINS_VERSION_MINOR, PLUGINS_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, PLUGINS_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  const std::wstring module = Widen(std::string(GetParam().Name) + ".tbx");
  const std::wstring version = Widen(PLUGINS_VERSION);
  struct {
    const wchar_t* Name;
    std::wstring Expected;
  } values[] = {
      {L"FileDescription", Widen(GetParam().Text)}, {L"FileVersion", version},   {L"ProductVersion", version},
      {L"OriginalFilename", module},                {L"InternalName", module},
  };
  for (auto& v : values) EXPECT_EQ(info.String(v.Name), v.Expected) << std::string(v.Name, v.Name + wcslen(v.Name));
}

INSTANTIATE_TEST_SUITE_P(Plugins, VersionResourceTest, ::testing::ValuesIn(AllPlugins()), PluginCaseName());

}  // namespace
