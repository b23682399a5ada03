// tbx dump: the strings of a job's blocks, read through the plug-in, out to a
// PO or CSV file, one entry per string.
#include <future>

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
#include "jobs/DumpWriter.h"
#include "jobs/JobSettings.h"
#include "jobs/JobStrings.h"
#include "jobs/Report.h"
#include "translation/Csv.h"
#include "translation/Po.h"
#include "translation/PreviousVersion.h"

namespace {

// Runs three jobs side by side: one task hashes the file, this thread has the plug-in read the
// strings, and a writer task turns finished strings into entries of the output. The reader and the
// writer meet in `ready`, which carries how many strings are done and whether that count is final.
// Settings, an earlier dump and the block checks come before the output is started, so a failure
// there leaves it alone. A failure while reading or writing abandons the output instead of
// finishing it.
int RunDump(const TTranslateOptions& options) {
  if (options.Output.empty()) throw TToolError("dump needs -o strings.po (or strings.csv)");
  const TDumpFormat format = DumpFormatOf(options.Output);
  // A copy, since the options are const and the positional PLUGIN and FILE are added to what the
  // command line gave.
  TJob given = options.Given;
  TakePluginAndFile(options.Arguments, &given);
  TJobSettings job = SettingsOf(MergedJob(options.Job, given));
  // An earlier version's dump: of other data, but through the same view or
  // table, since its texts are compared with these.
  TDump old;
  TPreviousVersion previous;
  // Without --previous, `previous` stays as constructed; the steps below test previous.Old to tell
  // whether there are translations to carry.
  if (!options.Previous.empty()) {
    old = ReadDumpFile(options.Previous);
    TakeDumpHeader(old.Header, "", true, options.Previous, &job);
    std::vector<TBlockPlace> tables, others;
    BlockPlaces(job.Blocks, &tables, &others);
    IndexPreviousVersion(old, tables, others, &previous);
  }
  size_t obsolete = 0;
  TSession session;
  std::future<void> opening = StartSession(session, job.Plugin, options.Allocator);
  TFileBytes file;
  // The hashing task and the string reader both look into these bytes through `data`. `file` is
  // declared before the future of the hash, so it is destroyed after it, and that future's
  // destructor waits for its task.
  ReadFileBytes(job.File, &file);
  const std::string_view data = file.Bytes();
  // Must come before StartReplacing: the dump would otherwise take the place of the very data it
  // is read from.
  if (SameFile(job.File, options.Output)) throw TToolError("-o names FILE itself; the dump goes to a file of its own");
  CheckBlocks(job.Blocks, static_cast<int64_t>(data.size()));
  // Hashing a large file takes as long as reading its strings: side by side.
  std::future<std::string> sha = std::async(std::launch::async, [&data] { return Sha256Hex(data); });

  TDumpHeader header;
  header.Plugin = BaseName(job.Plugin);
  header.Source = BaseName(job.File);
  header.SourceSize = data.size();
  header.Blocks = BlocksLine(job.Blocks);
  // The header names either the table, with its hash, or the view, not both, so that insert can
  // hold its own settings against it.
  if (job.Text.Table) {
    header.Table = job.Text.TableName;
    header.TableSha256 = job.TableSha256;
    header.TableInFile = job.Text.Table->Name;
  } else {
    header.Text = job.Text.View.Name;
  }
  const std::vector<std::string> tables = PointerTableNames(job.Blocks);
  TJobStrings strings;
  TCharacterBudgets budgets = CharacterBudgetsOf(job.Text);
  TEntriesReady ready;
  TLateProgress progress;
  progress.Tell("dump: reading the strings");
  // The output's own problems are told before the strings are read; the
  // dump is then written as they are read.
  TReplacement output = StartReplacing(options.Output);
  std::future<DWORD> writing;
  try {
    // The task refers to locals of this function, so it has to end before they go: the catch below
    // waits for it, and the normal path gets its result.
    writing = std::async(std::launch::async, [&] {
      return WriteDump(output.Handle, format, [&] {
        // Waiting for the hash here holds up only the writer, not the reading of strings. A future
        // gives its value once, so the header can be asked for only once; a hashing error comes
        // out through writing.get().
        header.SourceSha256 = sha.get();
        return header;
      }, ready, [&](size_t i, TEntry* entry) {
        EntryOf(strings, strings.Strings[i], job.Text, tables, entry);
        // Changes the counts in `previous` on the writer's thread; they are read only after
        // writing.get(), which is why they need no lock.
        if (previous.Old) CarryPrevious(previous, entry);
      }, header.Source, [&] {
        std::string text;
        if (!previous.Old) return text;
        const std::vector<TEntry> gone = ObsoleteEntries(previous);
        obsolete = gone.size();
        for (const TEntry& entry : gone) format == TDumpFormat::Po ? AppendPoObsolete(text, entry) : AppendCsvObsolete(text, entry);
        return text;
      });
    });
    // The callback passes on the number of strings made so far, so the writer can take those while
    // later ones are still being read.
    ReadJobStrings(session.Plugin, &opening, data, job.Blocks, true, &strings, [&](size_t made) {
      TellReady(ready, made, false);
      progress.Tell("dump: " + std::to_string(made) + " strings read");
    }, &budgets);
  } catch (...) {
    // The writer is told before it is waited for, as it may be waiting for strings that will not
    // come. Only once it has ended can the output's handle be given up. valid() is false where
    // std::async itself threw.
    TellAbandoned(ready);
    if (writing.valid()) writing.wait();
    AbandonReplacing(output);
    throw;
  }
  TellReady(ready, strings.Strings.size(), true);

  TDumpReport report;
  report.Output = options.Output;
  report.Strings = static_cast<int64_t>(strings.Strings.size());
  report.SkippedPointers = strings.SkippedPointers;
  report.Missing = strings.Missing;
  for (const TJobString& string : strings.Strings) {
    // A string behind three pointers adds 3 to Pointers and 1 to Shared; one behind a single
    // pointer adds 1 and 0.
    report.Pointers += string.Pointers.Count;
    report.Shared += string.Pointers.Count > 1;
    report.Cut += string.Cut;
    report.Differ += !string.Same;
  }
  progress.Tell("dump: " + std::to_string(report.Strings) + " strings read; writing the dump");
  DWORD error;
  try {
    error = writing.get();
    if (previous.Old) {
      report.Previous = options.Previous;
      report.Carried = previous.Carried;
      report.Fuzzy = previous.Fuzzy;
      report.New = previous.New;
      report.Obsolete = static_cast<int64_t>(obsolete);
    }
  } catch (...) {
    AbandonReplacing(output);
    throw;
  }
  FinishReplacing(output, error);
  progress.Clear();
  std::string warnings;
  for (const std::string& line : strings.Warnings) warnings += line + "\n";
  if (!warnings.empty()) Err(warnings);
  Out(options.Json ? JsonLine(DumpReportJson(report)) : DumpReportText(report));
  // A dump with nothing to translate is most likely blocks given wrong.
  if (report.Strings == 0) {
    // The dump is already in place by now and stays; only the exit code tells a script that it is
    // empty.
    Err("tbx: the job's blocks hold no string: the dump has nothing to translate\n");
    return IncompleteExit;
  }
  return DoneExit;
}

}  // namespace

TCommand AddDumpCommand(CLI::App& app) {
  // CLI11 keeps references to these fields and fills them on parsing, after this function has
  // returned; the lambda's shared pointer keeps them alive until the run.
  auto options = std::make_shared<TTranslateOptions>();
  CLI::App* command = AddTranslateCommand(app, "dump", "a job's strings out to a PO or CSV file", *options);
  command->add_option("ARGUMENTS", options->Arguments, "the plug-in and the data (or from --job)")
      ->type_name("[PLUGIN FILE]");
  command->add_option("--previous", options->Previous,
                      "a dump of an earlier version of the file, whose translations go into this one")
      ->type_name("OLD.po");
  return {command, [options] { return RunDump(*options); }};
}
