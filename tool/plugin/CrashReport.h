#pragma once

// Commands other than check call the plug-in in tbx's own process. Should it
// crash there, say so on stderr before the process ends with the exception's
// code, rather than vanish without a word.
void ReportCrashesOnStderr();
