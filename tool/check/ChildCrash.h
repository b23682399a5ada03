#pragma once
#include "CheckRun.h"

// A crash of the check child is written to the run's record as a `crash`
// line, and ends the process with the exception's code. `run` must live as
// long as the process.
void WatchCrashes(const TCheckRun* run);

// Once the group is done, a fault as the process unloads the plug-in is the
// plug-in's too, and is written as the unloading check's crash.
void WatchUnloading();
