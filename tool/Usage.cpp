#include "Usage.h"

#include <cctype>

#include "base/ToolError.h"

namespace {

// The commands a user can give; the check's hidden child is in no group.
std::string CommandList(const CLI::App& app) {
  std::string list;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App* c) { return !c->get_group().empty(); }))
    list += (list.empty() ? "" : ", ") + command->get_name();
  return list;
}

std::string Commands(const CLI::App& app) {
  return "the commands are " + CommandList(app) + "; tbx --help or tbx COMMAND --help tells more";
}

bool LooksLikeOption(const std::string& argument) {
  // "-" is an empty piece; "-1" and "-0x10" are positions.
  return argument.size() > 1 && argument[0] == '-' && !std::isdigit(static_cast<unsigned char>(argument[1]));
}

}  // namespace

std::string ParseErrorLine(const CLI::App& app, const CLI::ParseError& error) {
  std::vector<CLI::App*> given = app.get_subcommands();
  std::vector<std::string> rest = app.remaining();
  if (given.empty()) {
    if (!rest.empty() && !LooksLikeOption(rest[0])) return "no command '" + rest[0] + "'; " + Commands(app);
    return "give a command first; " + Commands(app);
  }
  // CLI11 says what is missing before what it did not know; the unknown option comes first here.
  for (const std::string& argument : given[0]->remaining(true))
    if (LooksLikeOption(argument))
      return "unknown option " + argument + " for " + given[0]->get_name() + "; tbx " + given[0]->get_name() +
             " --help lists its options";
  return error.what();
}

std::string HelpText(const CLI::App& app, const std::string& command) {
  // Not app.help(): that is the help of the command given, here `help` itself.
  if (command.empty()) return app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
  for (const CLI::App* c : app.get_subcommands([](const CLI::App* c) { return !c->get_group().empty(); }))
    if (c->get_name() == command) return c->help("tbx");
  throw TToolError("no command '" + command + "'; " + Commands(app));
}
