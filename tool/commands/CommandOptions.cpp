/*
 * Declares the options that commands share and settles the choice between a text view and a
 * character table. The Add functions tie options to fields by reference, so the options struct has
 * to outlive the parsing, which fills it. TakeTable and RefuseViewWithTable look at what was given
 * and so belong after the parsing.
 */
#include "CommandOptions.h"

#include "base/ToolError.h"
#include "output/ViewNames.h"
#include "system/Files.h"
#include "jobs/TableFile.h"

void AddPluginOptions(CLI::App* command, TPluginOptions& options, bool rows, const char* viewOption) {
  command->add_option("PLUGIN", options.Plugin, "the plug-in (.tbx)")->required();
  command->add_option("--allocator", options.Allocator,
                      "the borlndmm.dll to load (default: the plug-in's folder, else beside tbx.exe)");
  // Without `rows` a command gets just PLUGIN and --allocator, as check-child does, and viewOption
  // is not used.
  if (!rows) return;
  command->add_flag("--json", options.Style.Json, "one JSON object per line");
  command->add_flag("--full", options.Style.Full, "show every byte, not the first 64");
  TTextView& view = options.Style.Text;
  command
      ->add_option_function<std::string>(
          viewOption,
          [&view, viewOption](const std::string& name) {
            std::string error;
            // A wrong name fails while the command line is parsed, under the option's own name,
            // before the command runs.
            if (!ViewNamed(name, &view, &error)) throw CLI::ValidationError(viewOption, error);
          },
          std::string("the text view: ") + ViewNamesHelp + "; bytes it cannot show appear as escapes")
      ->type_name("VIEW")
      ->default_str("latin1");
}

void AddTableOption(CLI::App* command, TPluginOptions& options) {
  command->add_option("--table", options.Table, "a character table (FILE, or FILE#NAME for its table NAME) in place of the view")
      ->type_name("FILE");
}

void RefuseViewWithTable(const CLI::App* command, const char* viewOption, const std::string& table) {
  const CLI::Option* view = command->get_option_no_throw(viewOption);
  // count() is 0 when the user did not give the option, so a default view does not clash with a
  // table; a command without the option gets null here and passes too.
  if (table.empty() || !view || view->count() == 0) return;
  throw TToolError(std::string(viewOption) + " " + view->as<std::string>() + " and --table " + table +
                   " are both given; text is shown through one");
}

void TakeTable(const CLI::App* command, TPluginOptions& options) {
  // The clash is refused before the table file is read. With no table the style is left as it was.
  RefuseViewWithTable(command, "--text", options.Table);
  if (options.Table.empty()) return;
  options.Style.Table = std::make_shared<const TCharacterTable>(LoadTable(options.Table).Table);
}

CLI::App* AddPluginCommand(CLI::App& app, const char* name, const char* help, TPluginOptions& options,
                           const char* viewOption) {
  CLI::App* command = app.add_subcommand(name, help);
  AddPluginOptions(command, options, true, viewOption);
  return command;
}

// PLUGIN and FILE may come from --job; the other settings too.
CLI::App* AddTranslateCommand(CLI::App& app, const char* name, const char* help, TTranslateOptions& options) {
  CLI::App* command = app.add_subcommand(name, help);
  // None of these is marked required, since the job file may supply it.
  TJob& given = options.Given;
  command->add_option("--job", options.Job, "a job file (JSON) with the settings below; the command line wins");
  // Each --walk takes one value and repeats add up: `--walk 0..10 --walk 20..` gives two, and a
  // word after the value is not swallowed. --pointers and --pointer-list work alike.
  command->add_option("--walk", given.Walk, "the strings end to end from A, before B (A.. to the end)")
      ->type_name("A..B")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  command->add_option("--at", given.At, "the strings at these positions, or at those listed in a file (@FILE)")
      ->type_name("POS");
  command->add_option("--pointers", given.Pointers, "a pointer table: START,COUNT|..END,SIZE,ORDER[,STEP][,BASE|base=here|table|after|map=NAME:...]")
      ->type_name("TABLE")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  command->add_option("--pointer-list", given.PointerList,
                      "pointers one by one: a file of PLACE SIZE ORDER [BASE|base=...|map=...] lines")
      ->type_name("FILE")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  // Taken as given: unlike in AddPluginOptions, no ViewNamed call checks the name here.
  command->add_option("--text", given.Text, std::string("the text view: ") + ViewNamesHelp)->type_name("VIEW");
  command->add_option("--table", given.Table, "a character table (FILE, or FILE#NAME for its table NAME) in place of a view")->type_name("FILE");
  command->add_option("--allocator", options.Allocator,
                      "the borlndmm.dll to load (default: the plug-in's folder, else beside tbx.exe)");
  command->add_option("-o", options.Output, "the file to write");
  command->add_flag("--json", options.Json, "the closing report as one JSON object");
  return command;
}
