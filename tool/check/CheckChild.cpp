// One group of `check`, run in a child process: anything the plug-in does,
// crashing or stopping the process included, ends only this child, and what it
// found waits in the record file for the parent.
#include "CheckChild.h"

#include "CheckGroups.h"
#include "CheckRecord.h"
#include "Checks.h"
#include "ChildCrash.h"
#include "base/ToolError.h"
#include "host/StopRecorder.h"
#include "host/WideText.h"
#include "plugin/Session.h"

int RunCheckChild(const TPluginOptions& options, const TCheckOptions& check, const std::string& group,
                  const std::string& record) {
  HANDLE file = OpenRecord(record);
  if (file == INVALID_HANDLE_VALUE) return BadInputExit;
  // Never freed: the plug-in unloads as the process ends, after this returns,
  // and a fault then is reported from the run too.
  TCheckRun& run = *new TCheckRun{.Record = file};
  WatchCrashes(&run);
  Running(run, LoadingCheck);
  TSession session;
  try {
    OpenSession(session, options.Plugin, options.Allocator, TPluginUse::Check);
  } catch (const TToolError& e) {
    Verdict(run, "fail", LoadingCheck, e.what());
    WriteDone(run.Record);
    return 0;
  }
  RecordMessageBoxes(session.Plugin.Module, Wide(record));
  const TAccounting& accounting = session.Allocator.Accounting;
  THostPlugin& plugin = session.Plugin;
  if (group == ExportsGroup) {
    CheckExports(run, plugin);
  } else if (!plugin.FindExports()) {
    const std::string why = std::string("the plug-in lacks an export (see ") + ExportsCheck + ")";
    for (const TCheckGroup& g : CheckGroups)
      if (g.Word == group)
        for (const char* name : g.Checks) Verdict(run, "skip", name, why);
  } else if (group == CallsGroup) {
    CheckCalls(run, plugin);
  } else if (group == DescriptionGroup) {
    CheckDescription(run, plugin, accounting);
  } else if (group == OutsideGroup) {
    CheckOutside(run, plugin);
  } else if (group == PositionsGroup) {
    CheckPositions(run, plugin, accounting, check);
  } else if (group == GetDataGroup) {
    CheckGetData(run, plugin, accounting);
  }
  WriteDone(run.Record);
  Running(run, UnloadingCheck);
  WatchUnloading();
  return 0;
}
