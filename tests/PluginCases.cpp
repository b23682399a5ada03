/*
 * Lists what the tests expect of each plug-in and where its file lies.
 */
#include "PluginCases.h"

#include "host/HostPlugin.h"

using namespace std::string_literals;

// The s suffix keeps embedded zero bytes, at which a plain literal would be cut short.
const TPluginCase PluginCases[3] = {
    {"CountedWide", "Counted wide text", false, "\x02\x41\x00\x42\x00"s, "\x00"s},
    {"CountedWideMsb", "Counted wide text", false, "\x00\x02\x41\x00\x42\x00"s, "\x00\x00"s},
    {"MessageScan", "Message script", true, "\x41\x42\x00"s, ""},
};

std::string PluginPath(const TPluginCase& plugin) {
  return ProgramFolder() + "plugins\\" + plugin.Name + ".tbx";
}
