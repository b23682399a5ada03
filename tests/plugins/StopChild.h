#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "host/HostPlugin.h"

// The calls that the stop tests make fail. Each prepares what the call needs,
// calls `arm` right before it and then makes the call, releasing its result.
enum TStopCall { StopGetStrings, StopGetData, StopDescription, StopDisposeStrings, StopCallCount };
extern const char* const StopCallNames[StopCallCount];
void RunStopCall(THostPlugin& host, int plugin, TStopCall call, const std::function<void()>& arm);

// What a child that ran one call with one injected fault saw.
struct TStopResult {
  DWORD ExitCode = 0;
  bool Returned = false;  // the call came back instead of stopping
  std::string Text, Caption;
  UINT Type = 0;
  uintptr_t ImageStart = 0, ImageEnd = 0;
};

// Runs `call` of plug-in `plugin` in a child process in which the n-th
// allocation is refused (or, for DisposeStrings, the n-th free rejected).
TStopResult RunInChild(int plugin, TStopCall call, int n);

const char StopChildFlag[] = "--stop-child";
int RunStopChild(int argc, char** argv);
