// tbx: runs a string plug-in on real files, outside the host.
#include <windows.h>

#include <CLI/CLI.hpp>

#include "commands/Commands.h"
#include "output/Console.h"
#include "plugin/CrashReport.h"
#include "plugin/Pieces.h"
#include "base/ToolError.h"
#include "output/ViewNames.h"
#include "Usage.h"

namespace {

void AddPluginOptions(CLI::App* command, TPluginOptions& options, bool rows, const char* viewOption = "--text") {
  command->add_option("PLUGIN", options.Plugin, "the plug-in (.tbx)")->required();
  command->add_option("--allocator", options.Allocator,
                      "the borlndmm.dll to load (default: the plug-in's folder, else beside tbx.exe)");
  if (!rows) return;
  command->add_flag("--json", options.Style.Json, "one JSON object per line");
  command->add_flag("--full", options.Style.Full, "show every byte, not the first 64");
  TTextView& view = options.Style.Text;
  command
      ->add_option_function<std::string>(
          viewOption,
          [&view, viewOption](const std::string& name) {
            std::string error;
            if (!ViewNamed(name, &view, &error)) throw CLI::ValidationError(viewOption, error);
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
      ->type_name("TABLE")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  command->add_option("--text", given.Text, std::string("the text view: ") + ViewNamesHelp)->type_name("VIEW");
  command->add_option("--table", given.Table, "a character table (HEX=TEXT lines) in place of a view")->type_name("FILE");
  command->add_option("--allocator", options.Allocator,
                      "the borlndmm.dll to load (default: the plug-in's folder, else beside tbx.exe)");
  command->add_option("-o", options.Output, "the file to write");
  command->add_flag("--json", options.Json, "the closing report as one JSON object");
  return command;
}

// CLI11's own checks of a number say "not in range 0 to 1.8e308".
const CLI::Validator PositionCount(
    [](std::string& text) -> std::string {
      bool digits = !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
      long long n = digits ? std::stoll(text) : 0;
      return n >= 1 && n <= INT32_MAX ? "" : "wants a count from 1 to 2147483647, not '" + text + "'";
    },
    "N");

// A walk whose --to comes before its --from would stop at once without a word.
void RequireOrderedRange(const std::string& from, const std::string& to) {
  if (!from.empty() && !to.empty() && ParsePosition(to) < ParsePosition(from))
    throw TToolError("--to " + to + " comes before --from " + from);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // A failing plug-in or a missing drive must not stop tbx with a dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ReportCrashesOnStderr();

  CLI::App app{"tbx: runs a string plug-in (.tbx) on a file, as its host would", "tbx"};
  app.require_subcommand(1);
  // "/path" is a file name here, not an option; subcommands inherit this.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("tbx ") + TBX_VERSION, "the version of tbx");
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
  checkCommand->add_option("--positions", check.Positions, "sample this many positions evenly")->check(PositionCount);

  CLI::App* help = app.add_subcommand("help", "the commands, or the options of one");
  std::string helpCommand;
  help->add_option("COMMAND", helpCommand, "the command");

  TFindOptions find;
  CLI::App* findCommand = app.add_subcommand("find", "strings that hold a text, pointers to positions, pointer tables");
  AddPluginOptions(findCommand, options, true, "--view");  // here --text is the text to look for
  findCommand->add_option("FILE", find.File, "the data")->required();
  CLI::Option* text = findCommand->add_option("--text", find.Text, "strings that hold TEXT (escapes allowed)");
  findCommand->add_flag("--all", find.All, "every such position, tails and strings that would not write back too")
      ->needs(text);
  CLI::Option* pointersTo = findCommand->add_option("--pointers-to", find.PointersTo, "places holding pointers to POS");
  findCommand->add_option("--size", find.Size, "bytes a pointer: 1 to 4")->needs(pointersTo);
  findCommand->add_option("--order", find.Order, "le or be")->needs(pointersTo);
  findCommand->add_option("--base", find.Base, "a pointer's value plus BASE is its position (default 0)")
      ->needs(pointersTo);
  CLI::Option* tables = findCommand->add_flag("--tables", find.Tables, "candidate pointer tables, as --pointers forms");
  findCommand->add_option("--max", find.Most, "tables to show (default 20)")->check(CLI::Range(1, INT32_MAX))
      ->needs(tables);
  findCommand->add_option("--table", find.Table, "a character table (HEX=TEXT) in place of the view");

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

  // After the commands: each copies its parent's footer when it is made, and
  // their help has no use for this one.
  app.footer("tbx COMMAND --help (or tbx help COMMAND) shows the options of one.");

  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - (arguments.empty() ? 0 : 1));
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    Out(app.help());  // the help of the command given, if any
    return DoneExit;
  } catch (const CLI::CallForVersion& e) {
    Out(std::string(e.what()) + "\n");
    return DoneExit;
  } catch (const CLI::ParseError& e) {
    Err("tbx: " + ParseErrorLine(app, e) + "\n");
    return BadInputExit;
  }

  try {
    if (help->parsed()) {
      Out(HelpText(app, helpCommand));
      return DoneExit;
    }
    if (info->parsed()) return RunInfo(options);
    if (read->parsed()) return RunRead(options, file, positions);
    if (walk->parsed()) RequireOrderedRange(from, to);
    if (walk->parsed()) return RunWalk(options, file, from, to);
    if (encode->parsed()) return RunEncode(options, pieces, output);
    if (patchCommand->parsed()) return RunPatch(options, patch);
    if (checkCommand->parsed()) return RunCheck(options, check);
    if (findCommand->parsed()) return RunFind(options, find);
    if (dump->parsed()) return RunDump(translate);
    if (insert->parsed()) return RunInsert(translate);
    if (child->parsed()) return RunCheckChild(options, check, group, record);
  } catch (const TToolError& e) {
    Err(std::string("tbx: ") + e.what() + "\n");
    return BadInputExit;
  } catch (const std::bad_alloc&) {
    Err("tbx: not enough memory\n");
    return OutOfMemoryExit;
  } catch (const std::exception& e) {
    Err(std::string("tbx: ") + e.what() + "\n");
    return BadInputExit;
  }
  return BadInputExit;
}
