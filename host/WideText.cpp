/*
 * Converts text between UTF-16 and UTF-8 and finds the running program's path. Each conversion
 * calls Windows twice, first to measure and then to fill a string of that size.
 */
#include "WideText.h"

#include <windows.h>

#include <vector>

std::string Utf8(const std::wstring& text) {
  // The Windows call fails on a zero length, so empty text is answered here.
  if (text.empty()) return {};
  // With the length given, no terminating null is counted: one wide é measures 2 bytes.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

std::vector<std::string> Utf8Arguments(int count, wchar_t** wide) {
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  return arguments;
}

std::wstring ProgramFileW() {
  // Long paths: MAX_PATH is not the limit of a name the user chose.
  std::vector<wchar_t> path(32768);
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  return std::wstring(path.data(), n);
}

std::wstring ProgramFolderW() {
  std::wstring file = ProgramFileW();
  // A path without a separator gives an empty folder, as npos + 1 is 0.
  return file.substr(0, file.find_last_of(L"\\/") + 1);
}
