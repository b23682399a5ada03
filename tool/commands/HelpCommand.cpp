// tbx help: the commands, or the options of one.
#include "Commands.h"
#include "base/ToolError.h"
#include "output/Console.h"

// Prints what `helpText` makes of the command name, which stays empty when none is given. `app` is
// captured by reference and must outlive the returned command.
TCommand AddHelpCommand(CLI::App& app, std::string (*helpText)(const CLI::App& app, const std::string& command)) {
  auto name = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand("help", "the commands, or the options of one");
  command->add_option("COMMAND", *name, "the command");
  return {command, [&app, helpText, name] {
            Out(helpText(app, *name));
            return DoneExit;
          }};
}
