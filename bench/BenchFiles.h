#pragma once
#include <string>

// `bytes` as the whole of the file at `path`, on the disk before tbx runs, as
// a user's files are. False when any step fails.
bool WriteAll(const std::wstring& path, const std::string& bytes);
