#pragma once
#include <ostream>
#include <string>

// What the host expects of each plug-in, written here apart from the plug-ins'
// own constant table so that a wrong row there fails.
struct TPluginCase {
  const char* Name;
  const char* Text;
  bool NeedEnd;
  // Data whose string at position 0 is not empty, so reading it allocates.
  std::string Sample;
  // What GetData gives for no list.
  std::string EmptyEncoding;
};

extern const TPluginCase PluginCases[3];

inline void PrintTo(const TPluginCase& plugin, std::ostream* out) { *out << plugin.Name; }

std::string PluginPath(const TPluginCase& plugin);

// For gtest's parameter names.
struct PluginCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.Name;
  }
};
