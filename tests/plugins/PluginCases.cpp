/*
 * Holds the table of plug-ins under test, looks up rows and image paths for the fixtures, and
 * obtains sample data by letting a loaded plug-in encode a one-node list.
 */
#include "PluginCases.h"

#include <cstring>

#include "host/HostMemory.h"

const TPluginCase PluginCases[] = {
#include "PluginRows.inc"
};
const int PluginCaseCount = sizeof PluginCases / sizeof PluginCases[0];

std::vector<TPluginCase> AllPlugins() { return {PluginCases, PluginCases + PluginCaseCount}; }

TPluginCase PluginCaseNamed(const char* name) {
  for (const TPluginCase& plugin : PluginCases)
    if (std::strcmp(plugin.Name, name) == 0) return plugin;
  return {name, "", false, 0};
}

std::string PluginPath(const TPluginCase& plugin) {
  return ProgramFolder() + "plugins\\" + plugin.Name + ".tbx";
}

std::string SampleData(THostPlugin& host) {
  TTextStringList* list = HostMakeList({HostMakeString("ABCD")});
  HostString stored = nullptr;
  host.GetData(&stored, list);
  // The bytes are copied out before the string is released, since the release may free its block.
  std::string bytes = Bytes(stored);
  HostRelease(stored);
  HostFreeList(list);
  return bytes;
}
