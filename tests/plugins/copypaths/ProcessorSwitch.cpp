// Built only into the tests' copies of the plug-ins: sets the processor
// features that this image's copies and scans go by, so that a test can run
// every path on a processor that at load chooses only one.
#include <windows.h>

#include "../../../runtime/Processor.h"

extern "C" __declspec(dllexport) void __cdecl SetProcessorFeatures(BOOL sse2, BOOL fastShortCopy) {
  ProcessorHasSse2 = sse2 != FALSE;
  ProcessorHasFastShortCopy = fastShortCopy != FALSE;
}
