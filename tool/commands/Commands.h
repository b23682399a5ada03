#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <memory>
#include <string>

// A command as Main.cpp runs it: its subcommand of tbx, and what runs it once
// the command line has filled the options it declared.
struct TCommand {
  CLI::App* App;
  std::function<int()> Run;  // the process exit code; bad input throws TToolError
};

// Each adds its subcommand, with its options, to `app`.
TCommand AddInfoCommand(CLI::App& app);
TCommand AddReadCommand(CLI::App& app);
TCommand AddWalkCommand(CLI::App& app);
TCommand AddEncodeCommand(CLI::App& app);
TCommand AddPatchCommand(CLI::App& app);
TCommand AddCheckCommand(CLI::App& app);
TCommand AddFindCommand(CLI::App& app);
TCommand AddDumpCommand(CLI::App& app);
TCommand AddInsertCommand(CLI::App& app);
TCommand AddCheckChildCommand(CLI::App& app);
// `tbx help [COMMAND]`, which tells what `helpText` makes of `app` and COMMAND.
TCommand AddHelpCommand(CLI::App& app, std::string (*helpText)(const CLI::App& app, const std::string& command));
