#pragma once
#include <windows.h>

// A plug-in stops the process on a runtime error: it shows a message box
// ("Runtime error 203 at 0040ABCD", caption "Error") and calls ExitProcess
// with the error's number. In tbx's own process the box would go to a desktop
// no one sees and the number would pass for one of tbx's exit codes.
//
// This points the module's MessageBoxA and ExitProcess imports at tbx's own:
// the box's text is kept, and the stop becomes one line on stderr with the
// text and the error's number, named where it has a name, and exit code
// PluginStoppedExit. A box the plug-in shows without stopping goes to stderr
// when the next one comes or when tbx ends. Once per process.
void ReportStopsOnStderr(HMODULE plugin);
