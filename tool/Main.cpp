// tbx: runs a string plug-in on real files, outside the host.
#include <windows.h>

#include <CLI/CLI.hpp>

#include "base/ToolError.h"
#include "commands/Commands.h"
#include "host/WideText.h"
#include "output/Console.h"
#include "plugin/CrashReport.h"
#include "Usage.h"

int wmain(int argc, wchar_t** argv) {
  // A failing plug-in or a missing drive must not stop tbx with a dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ReportCrashesOnStderr();

  CLI::App app{"tbx: runs a string plug-in (.tbx) on a file, as its host would", "tbx"};
  app.require_subcommand(1);
  // "/path" is a file name here, not an option; subcommands inherit this.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("tbx ") + TBX_VERSION, "the version of tbx");
  // In the order `tbx --help` lists them; the hidden check-child last.
  const TCommand commands[] = {
      AddInfoCommand(app),
      AddReadCommand(app),
      AddWalkCommand(app),
      AddEncodeCommand(app),
      AddPatchCommand(app),
      AddCheckCommand(app),
      AddHelpCommand(app, HelpText),
      AddFindCommand(app),
      AddDumpCommand(app),
      AddInsertCommand(app),
      AddCheckChildCommand(app),
  };
  // After the commands: each copies its parent's footer when it is made, and
  // their help has no use for this one.
  app.footer(
      "tbx COMMAND --help (or tbx help COMMAND) shows the options of one.\n"
      "The guide, a section for each command: docs/tbx.md.");

  std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  try {
    // CLI11 takes a vector of arguments last first, without the program's name.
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
    for (const TCommand& command : commands)
      if (command.App->parsed()) return command.Run();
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
