#pragma once
#include <string>

#include "CheckOptions.h"
#include "plugin/PluginOptions.h"

// The hidden command `check` starts itself as, once for each group of checks,
// so that a crash or a stop of the plug-in ends only that child.
const char CheckChildCommand[] = "check-child";
int RunCheckChild(const TPluginOptions& options, const TCheckOptions& check, const std::string& group,
                  const std::string& record);
