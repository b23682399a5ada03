#pragma once
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "plugin/PluginOptions.h"
#include "translation/Job.h"

// The options that several commands declare alike.

// PLUGIN and --allocator; with `rows`, also how rows show strings, the text
// view under the name `viewOption`.
void AddPluginOptions(CLI::App* command, TPluginOptions& options, bool rows, const char* viewOption = "--text");

// The subcommand `name` of a command that drives a plug-in and shows rows.
CLI::App* AddPluginCommand(CLI::App& app, const char* name, const char* help, TPluginOptions& options,
                           const char* viewOption = "--text");

// --table FILE: rows show text through a character table in place of the view.
void AddTableOption(CLI::App* command, TPluginOptions& options);

// Throws TToolError where both the view option and --table were given: one
// text goes through one of them, as dump takes it.
void RefuseViewWithTable(const CLI::App* command, const char* viewOption, const std::string& table);

// The table of --table, where given, read into the rows' style; refuses it
// beside --text.
void TakeTable(const CLI::App* command, TPluginOptions& options);

// What a command's run keeps: the plug-in's options beside the command's own.
template <class TOwn>
struct TWithPlugin {
  TPluginOptions Plugin;
  TOwn Own;
};

// dump and insert: the strings of a job out to a PO or CSV file, and their
// translations back in. The settings come from a job file under the command line.
struct TTranslateOptions {
  std::vector<std::string> Arguments;  // [PLUGIN FILE], and for insert the dump last
  std::string Job;                     // --job: a job file
  TJob Given;                          // what the command line gave
  std::string Output;                  // -o
  std::string Allocator;
  bool InPlace = false;  // insert: OUT may be FILE
  bool Force = false;    // insert: a dump of other data than FILE
  std::string Previous;  // dump: a dump of an earlier version, whose translations it carries
  bool Fuzzy = false;    // insert: fuzzy entries count as translated
  bool DryRun = false;   // insert: everything but the write
  bool Json = false;     // the closing report as JSON
};

// The subcommand `name` with the options dump and insert share.
CLI::App* AddTranslateCommand(CLI::App& app, const char* name, const char* help, TTranslateOptions& options);
