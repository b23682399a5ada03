// tbx: runs a string plug-in on real files, outside the host.
#include <windows.h>

#include <CLI/CLI.hpp>

#include "Commands.h"
#include "Console.h"
#include "CrashReport.h"
#include "ToolError.h"
#include "text/ViewNames.h"

namespace {

void AddPluginOptions(CLI::App* command, TPluginOptions& options, bool rows) {
  command->add_option("PLUGIN", options.Plugin, "the plug-in (.tbx)")->required();
  command->add_option("--allocator", options.Allocator,
                      "the borlndmm.dll to load (default: the plug-in's folder, else beside tbx.exe)");
  if (!rows) return;
  command->add_flag("--json", options.Style.Json, "one JSON object per line");
  command->add_flag("--full", options.Style.Full, "show every byte, not the first 64");
  TTextView& view = options.Style.Text;
  command
      ->add_option_function<std::string>(
          "--text",
          [&view](const std::string& name) {
            std::string error;
            if (!ViewNamed(name, &view, &error)) throw CLI::ValidationError("--text", error);
          },
          std::string("the text view: ") + ViewNamesHelp + "; bytes it cannot show appear as escapes")
      ->type_name("VIEW")
      ->default_str("latin1");
}

// dump and insert: PLUGIN and FILE may come from --job; the other settings too.
CLI::App* AddTranslateCommand(CLI::App& app, const char* name, const char* help, TTranslateOptions& options) {
  CLI::App* command = app.add_subcommand(name, help);
  TJob& given = options.Given;
  command->add_option("--job", options.Job, "a job file (JSON) with the settings below; the command line wins");
  command->add_option("--walk", given.Walk, "the strings end to end from A, before B (A.. to the end)")
      ->type_name("A..B")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  command->add_option("--at", given.At, "the strings at these positions, or at those listed in a file (@FILE)")
      ->type_name("POS");
  command->add_option("--pointers", given.Pointers, "a pointer table: START,COUNT|..END,SIZE,ORDER[,STEP][,BASE]")
      ->type_name("SPEC")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  command->add_option("--text", given.Text, std::string("the text view: ") + ViewNamesHelp)->type_name("VIEW");
  command->add_option("--table", given.Table, "a character table (HEX=TEXT lines) in place of a view")->type_name("FILE");
  command->add_option("--allocator", options.Allocator,
                      "the borlndmm.dll to load (default: the plug-in's folder, else beside tbx.exe)");
  command->add_option("-o", options.Output, "the file to write");
  command->add_flag("--json", options.Json, "the closing report as one JSON object");
  return command;
}

// CLI11 takes UTF-8 here; Windows hands the arguments over as UTF-16.
std::vector<std::string> Utf8Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace

int wmain() {
  // A failing plug-in or a missing drive must not stop tbx with a dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ReportCrashesOnStderr();

  CLI::App app{"tbx: runs a string plug-in (.tbx) on a file, as its host would", "tbx"};
  app.require_subcommand(1);
  // "/path" is a file name here, not an option; subcommands inherit this.
  app.allow_windows_style_options(false);
  TPluginOptions options;
  std::string file, from, to, output, group, record;
  std::vector<std::string> positions, pieces;
  TPatchOptions patch;
  TCheckOptions check;

  CLI::App* info = app.add_subcommand("info", "the plug-in's exports, imports, constants and allocator");
  AddPluginOptions(info, options, true);

  CLI::App* read = app.add_subcommand("read", "the string at each position");
  AddPluginOptions(read, options, true);
  read->add_option("FILE", file, "the data")->required();
  read->add_option("POS", positions, "positions, decimal or 0x hex")->required();

  CLI::App* walk = app.add_subcommand("walk", "the strings laid end to end");
  AddPluginOptions(walk, options, true);
  walk->add_option("FILE", file, "the data")->required();
  walk->add_option("--from", from, "the first position (default 0)");
  walk->add_option("--to", to, "stop at this position (default: the end)");

  CLI::App* encode = app.add_subcommand("encode", "the bytes GetData gives for a list of pieces");
  AddPluginOptions(encode, options, true);
  encode->add_option("PIECE", pieces, "hex, @FILE, - (empty), a:TEXT (UTF-8), u:TEXT (UTF-16LE), t:TEXT (in the --text view); TEXT may hold escapes")->required();
  encode->add_option("-o", output, "write the bytes raw to this file");

  CLI::App* patchCommand = app.add_subcommand("patch", "a copy of a file with encoded pieces written at a position");
  AddPluginOptions(patchCommand, options, true);
  patchCommand->add_option("FILE", patch.File, "the data")->required();
  patchCommand->add_option("POS", patch.Position, "where the bytes go")->required();
  patchCommand->add_option("PIECE", patch.Pieces, "as for encode")->required();
  patchCommand->add_option("-o", patch.Output, "the file to write");
  patchCommand->add_flag("--in-place", patch.InPlace, "allow writing over FILE itself");
  patchCommand->add_option("--fill", patch.Fill, "fill the rest of a longer old string with this byte (hex, e.g. 00)");

  CLI::App* checkCommand = app.add_subcommand("check", "what a host relies on, one PASS or FAIL line each");
  AddPluginOptions(checkCommand, options, true);
  checkCommand->add_option("FILE", check.File, "data to read at every position (default: built-in sample)");
  checkCommand->add_option("--positions", check.Positions, "sample this many positions evenly")
      ->check(CLI::PositiveNumber);

  TTranslateOptions translate;
  CLI::App* dump = AddTranslateCommand(app, "dump", "a job's strings out to a PO or CSV file", translate);
  dump->add_option("ARGUMENTS", translate.Arguments, "the plug-in and the data (or from --job)")
      ->type_name("[PLUGIN FILE]");
  CLI::App* insert = AddTranslateCommand(app, "insert", "the translations of a PO or CSV file into a copy of the data",
                                         translate);
  insert->add_option("ARGUMENTS", translate.Arguments, "the plug-in and the data (or from --job), then the dump")
      ->type_name("[PLUGIN FILE] DUMP")->required();
  insert->add_flag("--in-place", translate.InPlace, "allow writing over FILE itself");
  insert->add_option("--fill", translate.Given.Fill, "fill the old bytes that no string takes now (hex, e.g. 00)");
  insert->add_option("--space", translate.Given.Space, "free space for strings that move: A..B, or end to grow the file")
      ->type_name("A..B|end")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  insert->add_flag("--force", translate.Force, "insert a dump made from other data or through another view");
  insert->add_flag("--fuzzy", translate.Fuzzy, "take fuzzy translations too");

  CLI::App* child = app.add_subcommand(CheckChildCommand, "");
  child->group("");
  AddPluginOptions(child, options, false);
  child->add_option("GROUP", group)->required();
  child->add_option("RECORD", record)->required();
  child->add_option("--file", check.File);
  child->add_option("--positions", check.Positions);

  std::vector<std::string> arguments = Utf8Arguments();
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - (arguments.empty() ? 0 : 1));
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    Out(app.help());  // the help of the command given, if any
    return 0;
  } catch (const CLI::ParseError& e) {
    Err(std::string("tbx: ") + e.what() + "\n");
    return BadInputExit;
  }

  try {
    if (info->parsed()) return RunInfo(options);
    if (read->parsed()) return RunRead(options, file, positions);
    if (walk->parsed()) return RunWalk(options, file, from, to);
    if (encode->parsed()) return RunEncode(options, pieces, output);
    if (patchCommand->parsed()) return RunPatch(options, patch);
    if (checkCommand->parsed()) return RunCheck(options, check);
    if (dump->parsed()) return RunDump(translate);
    if (insert->parsed()) return RunInsert(translate);
    if (child->parsed()) return RunCheckChild(options, check, group, record);
  } catch (const TToolError& e) {
    Err(std::string("tbx: ") + e.what() + "\n");
    return BadInputExit;
  } catch (const std::bad_alloc&) {
    Err("tbx: not enough memory\n");
    return BadInputExit;
  } catch (const std::exception& e) {
    Err(std::string("tbx: ") + e.what() + "\n");
    return BadInputExit;
  }
  return BadInputExit;
}
