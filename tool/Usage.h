#pragma once
#include <CLI/CLI.hpp>

#include <string>

// What tbx says about its own command line.

// One line (without "tbx: ") for a command line that CLI11 did not take: a
// missing or unknown command, an unknown option, or CLI11's own words.
std::string ParseErrorLine(const CLI::App& app, const CLI::ParseError& error);

// `tbx help [COMMAND]`: the commands, or one command's options. Throws
// TToolError for an unknown command.
std::string HelpText(const CLI::App& app, const std::string& command);
