#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Runs this same program with `arguments` (UTF-8) and waits at most
// `timeoutMs`; the child shares the console. Its exit code, or false when it
// did not start or was ended for taking too long (then *exitCode is 0).
bool RunSelf(const std::vector<std::string>& arguments, DWORD timeoutMs, DWORD* exitCode, bool* timedOut);
