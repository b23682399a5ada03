#pragma once
#include <string>
#include <vector>

// Text inside the host-side programs is UTF-8; Windows hands over and takes
// UTF-16, so that file names in any script survive.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// wmain's arguments as UTF-8, the program's name first. The C runtime's own
// split of the command line: CommandLineToArgvW would load shell32, which
// costs Wine 50 ms at every start.
std::vector<std::string> Utf8Arguments(int count, wchar_t** wide);

// The running program's file, and its folder with a trailing backslash.
std::wstring ProgramFileW();
std::wstring ProgramFolderW();
