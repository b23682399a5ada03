#pragma once
#include <string>

// Text inside the tool is UTF-8; Windows hands over and takes UTF-16.
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// Writes UTF-8 text to stdout or stderr: through WriteConsoleW when the stream
// is a console, so that any script shows, else as the UTF-8 bytes themselves.
void Out(const std::string& text);
void Err(const std::string& text);
