// tbx insert: the translations of a PO or CSV dump written back into a copy of
// the file, each through the plug-in, in place or moved behind its pointers.
#include <algorithm>
#include <future>
#include <optional>

#include "CommandOptions.h"
#include "Commands.h"
#include "output/Console.h"
#include "output/Progress.h"
#include "system/Files.h"
#include "system/Replacement.h"
#include "plugin/Session.h"
#include "system/Sha256.h"
#include "base/ToolError.h"
#include "jobs/DumpReader.h"
#include "jobs/JobSettings.h"
#include "jobs/JobStrings.h"
#include "jobs/Translations.h"
#include "translation/Placement.h"
#include "jobs/Report.h"

namespace {

// The largest data that insert maps and copies, where larger is read once.
const size_t MappedBytes = 256 << 20;

int RunInsert(const TTranslateOptions& options) {
  if (options.Arguments.empty()) throw TToolError("insert needs the dump: strings.po or strings.csv");
  std::vector<std::string> words = options.Arguments;
  const std::string dumpPath = words.back();
  words.pop_back();
  TJob given = options.Given;
  TakePluginAndFile(words, &given);
  TJob merged = MergedJob(options.Job, given);
  // Blocks that neither the job nor the command line gives are the dump's,
  // which is then read first.
  std::optional<TDump> early;
  if (merged.Walk.empty() && merged.At.empty() && merged.Pointers.empty() && merged.PointerList.empty()) {
    early = ReadDumpFile(dumpPath, TEntryTexts::Dropped);
    TakeDumpBlocks(early->Header, dumpPath, &merged);
  }
  TJobSettings job = SettingsOf(merged);
  const std::string output = options.Output.empty() && options.InPlace ? job.File : options.Output;
  // A dry run writes nothing, so it needs nowhere to write.
  if (output.empty() && !options.DryRun) throw TToolError("insert needs -o OUT (or --in-place to write over FILE)");
  TSession session;
  std::future<void> opening = StartSession(session, job.Plugin, options.Allocator);
  // The output is made in a copy of the data, made from a mapping of the file
  // while it is read there. A file large beside the 32-bit address space,
  // which would hold two of it with little to spare, is read straight into
  // that copy instead. Strings moved to the end of the data grow it: room for
  // 16 MiB more saves copying it all then.
  const size_t room = job.Space.Grow ? 16 << 20 : 0;
  TFileBytes file;
  std::string read;
  const bool fitsTwice = ReadFileBytes(job.File, &file, MappedBytes);
  if (!fitsTwice) read = ReadWholeFile(job.File, room);
  const std::string_view data = fitsTwice ? file.Bytes() : std::string_view(read);
  if (!options.InPlace && !output.empty() && SameFile(job.File, output))
    throw TToolError("OUT is FILE itself; give --in-place to write over it");
  const int64_t size = static_cast<int64_t>(data.size());
  CheckBlocks(job.Blocks, size);
  // Hashing the file, reading the dump, reading the strings through the
  // plug-in and copying the data, which becomes the output, each take a
  // while: side by side.
  std::future<std::string> copying;
  if (fitsTwice) copying = std::async(std::launch::async, [&] { return CopyWithRoom(data, room, job.File); });
  std::future<std::string> sha;
  if (!options.Force) sha = std::async(std::launch::async, [&data] { return Sha256Hex(data); });
  std::future<TDump> dumpRead =
      std::async(std::launch::async, [&dumpPath, &early] {
        return early ? std::move(*early) : ReadDumpFile(dumpPath, TEntryTexts::Dropped);
      });
  auto takeDump = [&] {
    TDump dump = dumpRead.get();
    TakeDumpHeader(dump.Header, options.Force ? "" : sha.get(), options.Force, dumpPath, &job);
    return dump;
  };
  TJobStrings strings;
  TLateProgress progress;
  progress.Tell("insert: reading the strings");
  try {
    ReadJobStrings(session.Plugin, &opening, data, job.Blocks, false, &strings, [&](size_t made) {
      progress.Tell("insert: " + std::to_string(made) + " strings read");
    });
  } catch (...) {
    // A dump that is bad or of other data is named first, as it was read first.
    takeDump();
    throw;
  }
  TDump dump = takeDump();
  if (!job.Space.Ranges.empty()) CheckSpace(job.Space, size, RangesToKeep(strings, job.Blocks));

  TInsertReport report;
  const auto translations = TranslationsOf(dump, strings, size, options.Fuzzy, dumpPath, &report.FuzzySkipped);
  report.Output = output;
  report.DryRun = options.DryRun;
  report.OldSize = size;
  report.SourceChecked = !options.Force;
  report.Strings = static_cast<int64_t>(strings.Strings.size());
  progress.Tell("insert: " + std::to_string(strings.Strings.size()) + " strings read; placing the translations");
  TInsertStrings places;
  StringsToPlace(session.Plugin, job.Text, data, strings, translations, dumpPath, &places, &report);
  const TPlan plan =
      PlanInsert(places.Places, strings.Pointers, strings.Tables, job.Space, size);
  const std::string out = ApplyPlan(fitsTwice ? copying.get() : std::move(read), places.Places, strings.Pointers,
                                    strings.Tables, plan, job.Fill);
  // Unmapped before the output may replace it.
  file.Close();
  CountPlan(plan, places.Places, &report);
  report.Filled = job.Fill.has_value();
  report.Size = static_cast<int64_t>(out.size());
  // What is written is checked meanwhile: the check only reports.
  std::future<void> checking =
      std::async(std::launch::async, [&] { CheckInPlace(session.Plugin, out, places, plan, &report); });
  if (!options.DryRun) {
    progress.Tell("insert: writing the output");
    WriteFileAtomically(output, out);
  }
  checking.get();

  std::stable_sort(report.Problems.begin(), report.Problems.end(),
                   [](const TInsertProblem& a, const TInsertProblem& b) { return a.Position < b.Position; });
  progress.Clear();
  std::string lines;
  for (const std::string& line : strings.Warnings) lines += line + "\n";
  for (const TInsertProblem& warning : report.Warnings) lines += WarningLine(warning);
  for (const TInsertProblem& problem : report.Problems) lines += ProblemLine(problem);
  if (!lines.empty()) Err(lines);
  Out(options.Json ? JsonLine(InsertReportJson(report)) : InsertReportText(report));
  return report.Problems.empty() ? DoneExit : IncompleteExit;
}

}  // namespace

TCommand AddInsertCommand(CLI::App& app) {
  auto options = std::make_shared<TTranslateOptions>();
  TTranslateOptions& translate = *options;
  CLI::App* command = AddTranslateCommand(app, "insert", "the translations of a PO or CSV file into a copy of the data",
                                          translate);
  command->add_option("ARGUMENTS", translate.Arguments, "the plug-in and the data (or from --job), then the dump")
      ->type_name("[PLUGIN FILE] DUMP")->required();
  command->add_flag("--in-place", translate.InPlace, "allow writing over FILE itself");
  command->add_option("--fill", translate.Given.Fill, "fill the old bytes that no string takes now (hex, e.g. 00)");
  command->add_option("--space", translate.Given.Space, "free space for strings that move: A..B, or end to grow the file")
      ->type_name("A..B|end")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  command->add_flag("--force", translate.Force, "insert a dump made from other data than FILE (never through another view)");
  command->add_flag("--fuzzy", translate.Fuzzy, "take fuzzy translations too");
  command->add_flag("--dry-run", translate.DryRun, "do all but write: the report, warnings and exit code of the run");
  return {command, [options] { return RunInsert(*options); }};
}
