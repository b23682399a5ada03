// tbx check-child: one group of checks, in the child process that `check`
// starts; hidden from the commands a user is shown.
#include "check/CheckChild.h"
#include "CommandOptions.h"
#include "Commands.h"

namespace {

struct TCheckChildOptions {
  TPluginOptions Plugin;
  TCheckOptions Check;
  std::string Group, Record;
};

}  // namespace

TCommand AddCheckChildCommand(CLI::App& app) {
  auto options = std::make_shared<TCheckChildOptions>();
  CLI::App* command = app.add_subcommand(CheckChildCommand, "");
  command->group("");
  AddPluginOptions(command, options->Plugin, false);
  command->add_option("GROUP", options->Group)->required();
  command->add_option("RECORD", options->Record)->required();
  command->add_option("--file", options->Check.File);
  command->add_option("--positions", options->Check.Positions);
  return {command, [options] { return RunCheckChild(options->Plugin, options->Check, options->Group, options->Record); }};
}
