#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Runs this same program with `arguments` (UTF-8); the child shares the
// console. While it runs, `waiting` is called every `pollMs`; when it returns
// false the child is ended and *ended set. *exitCode is the child's exit code
// (0 when it was ended). False when the child did not start.
bool RunSelf(const std::vector<std::string>& arguments, DWORD pollMs, const std::function<bool()>& waiting,
             DWORD* exitCode, bool* ended);
