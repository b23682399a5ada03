#pragma once
#include <stdint.h>

struct TPluginConstants {
  const char* DisplayText;  // also the resource string; used should that be unreadable
  bool NeedEnd;             // strings end in a terminator byte
  uint8_t Method;
};

// Generated for each image from its line in the plug-in list.
extern const TPluginConstants ThisPlugin;
