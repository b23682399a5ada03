#pragma once
#include <stdint.h>

#include <string>

#include "plugin/PluginOptions.h"

struct TCheckOptions {
  std::string File;   // empty: the built-in sample data
  int32_t Positions = 0;  // 0: every position
};

// The hidden command `check` starts itself as, once for each group of checks,
// so that a crash or a stop of the plug-in ends only that child.
const char CheckChildCommand[] = "check-child";
int RunCheckChild(const TPluginOptions& options, const TCheckOptions& check, const std::string& group,
                  const std::string& record);
