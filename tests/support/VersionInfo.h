#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A file's version resource, as Windows shows it in the file's Details tab.
class TVersionInfo {
 public:
  explicit TVersionInfo(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (!size) return;
    bytes.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, bytes.data())) bytes.clear();
  }

  bool Loaded() const { return !bytes.empty(); }

  // The value at `path`, and its length in the units that VerQueryValue gives.
  const void* Query(const std::wstring& path, UINT* length) {
    void* value = nullptr;
    *length = 0;
    return VerQueryValueW(bytes.data(), path.c_str(), &value, length) ? value : nullptr;
  }

  const VS_FIXEDFILEINFO* Fixed() {
    UINT length;
    return static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
  }

  // A value of the language-neutral Unicode string table.
  std::wstring String(const wchar_t* name) {
    UINT length;
    auto* value = static_cast<const wchar_t*>(Query(std::wstring(L"\\StringFileInfo\\000004B0\\") + name, &length));
    return value ? std::wstring(value) : L"<missing>";
  }

 private:
  std::vector<uint8_t> bytes;
};
