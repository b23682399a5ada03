#pragma once
#include <string>

// Text inside the host-side programs is UTF-8; Windows hands over and takes
// UTF-16, so that file names in any script survive.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// The folder of the running program, with a trailing backslash.
std::wstring ProgramFolderW();
