#pragma once
#include <windows.h>

#include <string>

// A plug-in's runtime-error stop shows a message box and ends the process. To
// learn what the box said, its MessageBoxA import is pointed at a recorder that
// appends to a file:
//   text <the box's text>
//   caption <its caption>
//   type <its type, decimal>
// and answers OK at once. The file is named once per process.

// False when the module imports no MessageBoxA from USER32.dll.
bool RecordMessageBoxes(HMODULE module, const std::wstring& recordPath);

// Points the module's import of `function` from `library` at `replacement`;
// false when there is no such import.
bool ReplaceImport(HMODULE module, const char* library, const char* function, void* replacement);
