// tbx read: the string at each position, or "none".
#include "Commands.h"
#include "Console.h"
#include "Files.h"
#include "PluginCalls.h"
#include "Session.h"

int RunRead(const TPluginOptions& options, const std::string& file, const std::vector<std::string>& positions) {
  // All positions are parsed before the first row is printed, so a bad one leaves no partial
  // output.
  std::vector<int32_t> at;
  for (const std::string& position : positions) at.push_back(ParsePosition(position));
  std::string data = ReadWholeFile(file);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  // One data view serves every position, so `data` has to stay unchanged until the loop ends.
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  for (int32_t position : at) {
    std::string bytes;
    bool found = StringAt(session.Plugin, position, &bytes);
    // A null pointer makes the row say that there is no string.
    Out(StringRow(options.Style, position, found ? &bytes : nullptr));
  }
  return 0;
}
