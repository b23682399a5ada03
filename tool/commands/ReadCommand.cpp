// tbx read: the string at each position with its extent, or "none".
#include "CommandOptions.h"
#include "Commands.h"
#include "output/Console.h"
#include "system/Files.h"
#include "plugin/Pieces.h"
#include "plugin/Session.h"
#include "plugin/StringExtent.h"
#include "base/Numbers.h"
#include "base/ToolError.h"

namespace {

// Prints one row for each position asked for, in the order given, repeats included, all read over
// a single view of the whole file.
int RunRead(const TPluginOptions& options, const std::string& file, const std::vector<std::string>& positions) {
  std::vector<int32_t> at;
  // Parsing them all first means that one bad position stops the command before the file is read
  // or a row printed.
  for (const std::string& position : positions) at.push_back(ParsePosition(position));
  std::string data = ReadWholeFile(file);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  bool warned = false;
  for (int32_t position : at) {
    TStringExtent found;
    // A position without a string gets its own row and the loop goes on, since the positions do
    // not depend on one another.
    if (!ExtentAt(session.Plugin, data, position, &found)) {
      Out(StringRow(options.Style, position, nullptr, ExtentFields(nullptr)));
      continue;
    }
    // Strings are tried until one gives a warning; after that the rest are not asked, so at most
    // one is printed.
    if (!warned) {
      std::string warning = RuleWarning(found, position);
      warned = !warning.empty();
      if (warned) Err(warning);
    }
    Out(StringRow(options.Style, position, &found.Bytes, ExtentFields(&found), ExtentText(found)));
  }
  return DoneExit;
}

struct TReadOptions {
  TPluginOptions Plugin;
  std::string File;
  std::vector<std::string> Positions;
};

}  // namespace

TCommand AddReadCommand(CLI::App& app) {
  auto options = std::make_shared<TReadOptions>();
  CLI::App* command = AddPluginCommand(app, "read", "the string at each position", options->Plugin);
  AddTableOption(command, options->Plugin);
  command->add_option("FILE", options->File, "the data")->required();
  command->add_option("POS", options->Positions, "positions, decimal or 0x hex")->required();
  // TakeTable must come before RunRead, which works from the options it completes.
  return {command, [options, command] {
            TakeTable(command, options->Plugin);
            return RunRead(options->Plugin, options->File, options->Positions);
          }};
}
