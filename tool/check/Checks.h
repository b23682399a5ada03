#pragma once
#include "CheckOptions.h"
#include "CheckRun.h"
#include "host/BoundAllocator.h"
#include "host/HostPlugin.h"

// The checks of each group of CheckGroups.h, on a plug-in loaded in this
// process: each writes its lines to the run's record, and names the check
// under way in it first, for a crash to name.
void CheckExports(TCheckRun& run, THostPlugin& plugin);
void CheckCalls(TCheckRun& run, THostPlugin& plugin);
void CheckDescription(TCheckRun& run, THostPlugin& plugin, const TAccounting& accounting);
void CheckOutside(TCheckRun& run, THostPlugin& plugin);
void CheckPositions(TCheckRun& run, THostPlugin& plugin, const TAccounting& accounting, const TCheckOptions& options);
void CheckGetData(TCheckRun& run, THostPlugin& plugin, const TAccounting& accounting);
