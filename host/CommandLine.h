#pragma once
#include <string>

// One argument quoted so that the child's command-line parser gives it back
// unchanged, whatever spaces, quotes or backslashes it holds.
std::wstring QuoteArgument(const std::wstring& argument);
