// Times tbx dump and tbx insert on a generated 64 MB file of 200,000 strings
// behind a pointer table, for each shipped plug-in, and prints microseconds
// per string beside what the plug-in calls alone take for those strings, in
// one run. tbx runs as a user runs it, a child process, on the fast allocator.
// Each run must succeed and insert must give back the file it was dumped from
// (nothing translated) or move what was translated, before a time counts.
#include <stdint.h>
#include <stdio.h>
#include <windows.h>

#include <CLI/CLI.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "BenchFiles.h"
#include "BenchLoading.h"
#include "BestOf.h"
#include "ChildRun.h"
#include "TranslationWorkload.h"
#include "host/HostMemory.h"
#include "tool/translation/Po.h"

namespace {

// These limits are compared with a whole tbx run divided by its number of strings, so starting the
// process and reading the file count against them too.
const double TargetMicroseconds = 3;
const double LongerTargetMicroseconds = 10;  // insert with every string longer

// A file that cannot be opened comes back as an empty string. A generated file holds at least its
// pointer table, so the comparison after the unchanged insert then fails instead of passing by
// accident.
std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size;
  GetFileSizeEx(file, &size);
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD got = 0;
  // ReadFile may deliver less than was asked, so each pass continues at `done`. The break on zero
  // bytes keeps a file that ends early from looping forever.
  for (size_t done = 0; done < bytes.size(); done += got)
    if (!ReadFile(file, &bytes[done], static_cast<DWORD>(bytes.size() - done), &got, nullptr) || !got) break;
  CloseHandle(file);
  return bytes;
}

// tbx with these arguments, its stdout in the folder's stdout.txt.
TChildRun RunTbx(const std::wstring& tbx, const std::vector<std::wstring>& arguments, const std::wstring& folder) {
  return RunChild(tbx, arguments, folder + L"stdout.txt");
}

// The fastest of the rounds, timed from a small process (BestChildRun), or a
// negative time when a run failed or the last one fails its check.
double TimeRuns(int rounds, const std::wstring& tbx, const std::vector<std::wstring>& arguments,
                const std::wstring& folder, const std::function<bool(const TChildRun&)>& check) {
  const TChildRun best = BestChildRun(ProgramFileW(), rounds, tbx, arguments, folder + L"stdout.txt");
  // The check reads the run's output, so it is called only after exit code 0. The -1 is what `row`
  // in wmain prints as a failure.
  return best.ExitCode == 0 && check(best) ? best.Seconds : -1;
}

// View is the value passed to tbx as --text, and it also decides whether the workload is made of
// two-byte characters, so it has to fit the strings that the plug-in reads.
struct TFormatRow {
  const char* Plugin;
  const char* View;
};

}  // namespace

// For each plug-in the steps depend on one another: generate the file, time the dump, insert the
// untouched dump once, translate the entries, time that insert, then time the calls alone while
// the plug-in is still loaded. A failed step leaves a negative time, which ends up as a failed
// row, and the remaining plug-ins still run.
int wmain(int argc, wchar_t** argv) {
  // This has to come before the option parsing, which knows no --launch. Shifting argv by one
  // drops the program's name, so LaunchChildren sees --launch as its first argument.
  if (argc > 1 && std::wstring(argv[1]) == L"--launch") return LaunchChildren(argc - 1, argv + 1);
  CLI::App app{"Times tbx dump and insert on a generated file of strings behind a pointer table", "translate_bench"};
  std::string tbxPath = BesideBench(L"..\\tbx.exe"), plugins = BesideBench(L"..\\plugins");
  std::string allocatorPath = BesideBench(L"borlndmm.dll");
  int strings = 200000, megabytes = 64, rounds = 3;
  app.add_option("--tbx", tbxPath, "the tbx.exe to time");
  app.add_option("--plugins", plugins, "the folder of the plug-ins");
  app.add_option("--allocator", allocatorPath, "the borlndmm.dll that tbx and the calls alone use");
  app.add_option("--strings", strings, "strings in the file")->check(CLI::Range(1, 10000000));
  app.add_option("--megabytes", megabytes, "the file's size")->check(CLI::Range(1, 1024));
  app.add_option("--rounds", rounds, "runs of each command; the fastest counts")->check(CLI::Range(1, 100));
  std::string only;
  app.add_option("--plugin", only, "time only this plug-in (CountedWide, CountedWideMsb or MessageScan)");
  int longerStrings = 300000;
  app.add_option("--longer-strings", longerStrings, "strings in the file where every translation is longer")
      ->check(CLI::Range(1, 10000000));
  bool keep = false;
  app.add_flag("--keep", keep, "leave the data, the dumps and the output in the temporary folder, to run tbx on by hand");
  if (std::optional<int> exitCode = ParseBenchArguments(app, argc, argv)) return *exitCode;

  TBoundAllocator allocator;
  std::string error;
  // The bench makes and frees lists and strings that the plug-ins also handle, so both sides must
  // use one allocator. The same path goes to tbx with --allocator, which keeps the two columns of
  // times comparable.
  if (!LoadAllocator(Wide(allocatorPath), &allocator, &error) || !IsTheBoundAllocator(allocator)) {
    fprintf(stderr, "cannot use the allocator %s: %s\n", allocatorPath.c_str(), error.c_str());
    return 1;
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW returns a path that ends in a backslash, so the name can follow directly. The
  // process id keeps two benches running at once out of each other's files.
  const std::wstring folder = std::wstring(temp) + L"tbx-translate-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);

  printf("Allocator: %s\n%d strings in %d MB behind a table of 4-byte pointers; best of %d runs; "
         "one string in ten translated for insert, half of them longer\n\n",
         Utf8(allocator.Path).c_str(), strings, megabytes, rounds);
  printf("%-15s %-13s %10s %12s %12s %12s %7s  %s\n", "plug-in", "command", "ms", "us/string", "calls alone",
         "tbx beside", "target", "met");
  bool allRan = true;
  // `time` and `calls` are seconds for the whole file. With 200,000 strings, 0.5 s of tbx and 0.2
  // s of calls give 2.5 and 1.0 us per string, so 1.5 in "tbx beside", and a target of 3 is met.
  auto row = [&](const char* plugin, const char* command, double time, double calls, int count, double target) {
    if (time < 0) {
      printf("%-15s %-13s   failed: tbx did not run, or gave other results than expected\n", plugin, command);
      allRan = false;
      return;
    }
    const double perString = time * 1e6 / count, callsPerString = calls * 1e6 / count;
    printf("%-15s %-13s %10.0f %12.2f %12.2f %12.2f %7.1f  %s\n", plugin, command, time * 1e3, perString, callsPerString,
           perString - callsPerString, target, perString <= target ? "yes" : "NO");
  };
  for (const TFormatRow& format : {TFormatRow{"CountedWide", "utf16le"}, TFormatRow{"CountedWideMsb", "utf16le"},
                                   TFormatRow{"MessageScan", "latin1"}}) {
    if (!only.empty() && only != format.Plugin) continue;
    const std::wstring pluginPath = Wide(plugins) + L"\\" + Wide(format.Plugin) + L".tbx";
    // This copy of the plug-in lives in the bench's own process. It encodes the generated strings
    // and serves the timing of the calls alone, while tbx gets the path and runs as a process of
    // its own.
    TBenchPlugin plugin;
    error = LoadPlugin(pluginPath, allocator, plugin);
    if (!error.empty()) {
      fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const bool wide = std::string(format.View) == "utf16le";
    const TTranslationWorkload workload = MakeTranslationWorkload(plugin, wide, static_cast<size_t>(strings),
                                                                  static_cast<size_t>(megabytes) << 20);
    // The names are the same for each plug-in, so every round of this loop overwrites the files of
    // the one before.
    const std::wstring data = folder + L"game.bin", dump = folder + L"strings.po",
                       translated = folder + L"translated.po", out = folder + L"out.bin";
    if (!WriteAll(data, workload.Data)) {
      fprintf(stderr, "cannot write %s\n", Utf8(data).c_str());
      return 1;
    }
    const std::vector<std::wstring> job = {pluginPath, data, L"--pointers", Wide(workload.PointersOption),
                                           L"--text", Wide(format.View), L"--allocator", Wide(allocatorPath)};
    // Dump and insert need the same job arguments between the command and its own options. `head`
    // is taken by value, so it can be extended and returned without touching `job`.
    auto with = [&](std::vector<std::wstring> head, std::vector<std::wstring> tail) {
      head.insert(head.end(), job.begin(), job.end());
      head.insert(head.end(), tail.begin(), tail.end());
      return head;
    };

    // The time stands only if the JSON report counts as many strings as were generated. The
    // default of -1 for a missing count can never match, because --strings is at least 1.
    const double dumpTime =
        TimeRuns(rounds, Wide(tbxPath), with({L"dump"}, {L"-o", dump, L"--json"}), folder, [&](const TChildRun& run) {
          return nlohmann::json::parse(run.Out, nullptr, false).value("strings", -1) == strings;
        });
    // Nothing translated gives the file back; then the translations go in.
    bool checked = dumpTime >= 0;
    if (checked) {
      // This insert is a check and is not timed. It runs once, with the dump exactly as tbx wrote
      // it.
      const TChildRun same = RunTbx(Wide(tbxPath), with({L"insert"}, {dump, L"-o", out}), folder);
      checked = same.ExitCode == 0 && ReadAll(out) == workload.Data;
    }
    TDump entries;
    checked = checked && ReadPo(ReadAll(dump), &entries, &error);
    int64_t longer = 0;
    if (checked) {
      // Of 200,000 entries, 20,000 are translated and every other one of those grows, so `longer`
      // is 10,000. The timed insert must report exactly that many as moved.
      longer = TranslateEvery(10, entries);
      checked = WriteAll(translated, WritePo(entries));
    }
    const std::vector<std::wstring> insert =
        with({L"insert"}, {translated, L"-o", out, L"--space", L"end", L"--fill", L"00", L"--json"});
    // Without a valid translated file there is nothing to time, so the run is skipped and -1 goes
    // to the row.
    const double insertTime = !checked ? -1 : TimeRuns(rounds, Wide(tbxPath), insert, folder, [&](const TChildRun& run) {
      const nlohmann::json report = nlohmann::json::parse(run.Out, nullptr, false);
      return report.value("moved", -1) == longer && report.value("not_written", -1) == 0;
    });

    const double dumpCalls = DumpCallsAlone(plugin, workload);
    // The 10 must stay equal to the one given to TranslateEvery. Otherwise the calls alone would
    // cover a different share of translated strings than tbx did.
    const double insertCalls = InsertCallsAlone(plugin, workload, 10);
    row(format.Plugin, "dump", dumpTime, dumpCalls, strings, TargetMicroseconds);
    row(format.Plugin, "insert", insertTime, insertCalls, strings, TargetMicroseconds);
    fflush(stdout);
    // The function pointers in `plugin` are dead after this, so the calls alone have to be timed
    // before it.
    FreeLibrary(plugin.Module);
  }

  if (only.empty() || only == "MessageScan") {
    const std::wstring pluginPath = Wide(plugins) + L"\\MessageScan.tbx";
    TBenchPlugin plugin;
    error = LoadPlugin(pluginPath, allocator, plugin);
    if (!error.empty()) {
      fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const std::wstring data = folder + L"game.bin", dump = folder + L"strings.po",
                       translated = folder + L"translated.po", out = folder + L"out.bin";
    // A dump through a code page that Windows converts, of text half in Japanese.
    TWorkloadShape japanese;
    japanese.Japanese = true;
    const TTranslationWorkload text = MakeTranslationWorkload(plugin, false, static_cast<size_t>(strings),
                                                              static_cast<size_t>(megabytes) << 20, japanese);
    // If the data cannot be written, this value stays and the row is reported as failed.
    double time = -1;
    if (WriteAll(data, text.Data))
      time = TimeRuns(rounds, Wide(tbxPath),
                      {L"dump", pluginPath, data, L"--pointers", Wide(text.PointersOption), L"--text", L"cp932",
                       L"--allocator", Wide(allocatorPath), L"-o", dump, L"--json"},
                      folder, [&](const TChildRun& run) {
                        return nlohmann::json::parse(run.Out, nullptr, false).value("strings", -1) == strings;
                      });
    row("MessageScan", "dump cp932", time, DumpCallsAlone(plugin, text), strings, TargetMicroseconds);
    fflush(stdout);

    // Every string longer by half, behind 3-byte pointers that reach 16 MiB
    // from where the strings begin, of which they take 70%: the file
    // may grow by the rest, which holds what about two thirds of them grow by.
    TWorkloadShape short3;
    short3.PointerBytes = 3;
    // With 300,000 strings the table takes 900,000 bytes and the strings about 11.7 million of the
    // 16,777,216 that three bytes can address, or some 39 bytes per string.
    const size_t reach = size_t(1) << 24, table = static_cast<size_t>(longerStrings) * 3;
    const TTranslationWorkload longer =
        MakeTranslationWorkload(plugin, false, static_cast<size_t>(longerStrings), table + reach / 10 * 7, short3);
    const std::vector<std::wstring> job = {pluginPath, data, L"--pointers", Wide(longer.PointersOption),
                                           L"--text", L"latin1", L"--allocator", Wide(allocatorPath)};
    bool checked = WriteAll(data, longer.Data);
    // This dump is not timed; it only supplies the entries to translate.
    if (checked) {
      std::vector<std::wstring> arguments = {L"dump"};
      arguments.insert(arguments.end(), job.begin(), job.end());
      arguments.insert(arguments.end(), {L"-o", dump});
      checked = RunTbx(Wide(tbxPath), arguments, folder).ExitCode == 0;
    }
    TDump entries;
    checked = checked && ReadPo(ReadAll(dump), &entries, &error);
    if (checked) {
      TranslateAllLonger(entries);
      checked = WriteAll(translated, WritePo(entries));
    }
    std::vector<std::wstring> insert = {L"insert"};
    insert.insert(insert.end(), job.begin(), job.end());
    insert.insert(insert.end(), {translated, L"-o", out, L"--space", L"end", L"--fill", L"00", L"--json"});
    int64_t notWritten = -1;
    time = -1;
    // TimeRuns cannot be used here, since it takes every exit code but 0 as a failure.
    if (checked) {
      // Not all are written, so insert ends with exit code 1: judged by its report.
      const TChildRun best = BestChildRun(ProgramFileW(), rounds, Wide(tbxPath), insert, folder + L"stdout.txt");
      const nlohmann::json report = nlohmann::json::parse(best.Out, nullptr, false);
      notWritten = report.value("not_written", int64_t(-1));
      // Strings moved, written in place and not written must add up to the number in the file.
      // Counts missing from the report add -1 each, so a report without them cannot reach that
      // sum.
      const int64_t written = report.value("moved", int64_t(-1)) + report.value("in_place", int64_t(-1));
      if (best.ExitCode == 1 && written + notWritten == longerStrings) time = best.Seconds;
    }
    // The 1 makes the calls alone encode every string, since every one was translated.
    row("MessageScan", "insert longer", time, InsertCallsAlone(plugin, longer, 1), longerStrings, LongerTargetMicroseconds);
    if (time >= 0) printf("%57s %lld of %d not written: no room within their pointers' reach\n", "",
                          static_cast<long long>(notWritten), longerStrings);
    fflush(stdout);
    FreeLibrary(plugin.Module);
  }
  if (keep) {
    printf("\nThe files are in %s\n", Utf8(folder).c_str());
  } else {
    // RemoveDirectoryW removes only an empty folder, so a new file written there by the bench must
    // be added to this list.
    for (const wchar_t* name : {L"game.bin", L"strings.po", L"translated.po", L"out.bin", L"stdout.txt"})
      DeleteFileW((folder + name).c_str());
    RemoveDirectoryW(folder.c_str());
  }
  // A missed target prints NO but leaves the exit code at 0; only a failed row changes it.
  return allRan ? 0 : 1;
}
