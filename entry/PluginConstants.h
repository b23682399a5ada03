#pragma once
#include <stdint.h>

enum TPluginKind { CountedWidePlugin, CountedWideMsbPlugin, MessageScanPlugin, PluginKindCount };

struct TPluginConstants {
  const char* DisplayText;  // also the resource string; used should that be unreadable
  bool NeedEnd;             // strings end in a terminator byte
  uint8_t Method;
};

extern const TPluginConstants PluginConstants[PluginKindCount];

// Defined by the format source linked into the plug-in.
extern const TPluginKind ThisPlugin;
