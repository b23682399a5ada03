#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "host/HostPlugin.h"

// One plug-in of the list that the build links, with the answers its image
// must give. The rows are generated from the build's plug-in list.
struct TPluginCase {
  const char* Name;
  const char* Text;
  bool NeedEnd;
  uint8_t Method;
};

extern const TPluginCase PluginCases[];
extern const int PluginCaseCount;

std::vector<TPluginCase> AllPlugins();

// The row of the plug-in `name`; a row that names no image when the list lacks it.
TPluginCase PluginCaseNamed(const char* name);

inline void PrintTo(const TPluginCase& plugin, std::ostream* out) { *out << plugin.Name; }

std::string PluginPath(const TPluginCase& plugin);

// Data whose string at position 0 is not empty, so that reading it allocates:
// the loaded plug-in's own encoding of one short node.
std::string SampleData(THostPlugin& host);

// For gtest's parameter names.
struct PluginCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.Name;
  }
};
