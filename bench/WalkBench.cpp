// Times `tbx walk` on a generated file of counted strings, as a user runs it
// (output to a file), and beside it the plug-in calls a row needs alone
// (GetStrings, GetData, DisposeStrings) in this process, in one run. Both share
// one allocator: tbx is given the one this program loads.
#include <stdint.h>
#include <stdio.h>
#include <windows.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "BenchLoading.h"
#include "BestOf.h"
#include "ChildRun.h"
#include "Workloads.h"
#include "host/HostMemory.h"

namespace {

// The buffer has room for the longest path Windows takes. GetFullPathNameW returns 0 when it fails
// and the needed size when the buffer is too small; either way the path comes back as it was
// given.
std::wstring FullPathOf(const std::wstring& path) {
  std::vector<wchar_t> full(32768);
  DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  return n && n < full.size() ? std::wstring(full.data(), n) : path;
}

// The process id in the name keeps two benchmarks running at once from writing to each other's
// files.
std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + L"walk-bench-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

// Every string read and written back as tbx does for a row; the bytes GetData
// gave, less the count byte, so that the total says they were the strings.
uint64_t PluginCalls(const TBenchPlugin& plugin, const TStringBlock& block) {
  uint64_t total = 0;
  for (int32_t start : block.Starts) {
    TTextStringList* list = plugin.GetStrings(start, 0);
    // Starts as null because GetData gives up whatever string the variable held before.
    HostString stored = nullptr;
    plugin.GetData(&stored, list);
    // A string of 120 characters is stored as 241 bytes, one of them the count, and so adds 240.
    total += HostStringLength(stored) - 1;
    // String and list are both given back at each start, so memory does not grow with the rows and
    // the time includes the freeing.
    HostRelease(stored);
    plugin.DisposeStrings(list);
  }
  return total;
}

// The file is deleted after each run, so that every run creates its output anew; WalkedAll checks
// the rows from the result's Out.
TChildRun RunWalk(const std::wstring& tbx, const std::vector<std::wstring>& arguments, const std::wstring& output) {
  TChildRun run = RunChild(tbx, arguments, output);
  DeleteFileW(output.c_str());
  return run;
}

// A row for each string and the stop line, at the end of the data.
bool WalkedAll(const TChildRun& run, size_t rows, size_t size, bool json) {
  if (run.ExitCode != 0 || static_cast<size_t>(std::count(run.Out.begin(), run.Out.end(), '\n')) != rows + 1)
    return false;
  // Starting at size - 2 passes over the newline that closes the output: in "a\nb\n" the search
  // begins at b, finds the newline at 1, and the last line is "b\n".
  size_t last = run.Out.find_last_of('\n', run.Out.size() - 2);
  std::string stop = run.Out.substr(last == std::string::npos ? 0 : last + 1);
  std::string end = json ? "\"stop\":" + std::to_string(size) : "stop at " + std::to_string(size) + ":";
  return stop.find(end) != std::string::npos && stop.find("end of data") != std::string::npos;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::string allocatorPath = BesideBench(L"borlndmm.dll");
  std::string pluginPath = BesideBench(L"..\\plugins\\CountedWide.tbx");
  std::string tbxPath = BesideBench(L"..\\tbx.exe");
  uint32_t megabytes = 64;
  int runs = 3;
  CLI::App app{"Times tbx walk on a generated file beside the plug-in calls alone, in one run."};
  app.add_option("--allocator", allocatorPath, "the borlndmm.dll for both")->capture_default_str();
  app.add_option("--plugin", pluginPath, "a plug-in of one-byte counts (CountedWide)")->capture_default_str();
  app.add_option("--tbx", tbxPath, "the tbx.exe to time")->capture_default_str();
  app.add_option("--mib", megabytes, "size of the generated file")->capture_default_str()->check(CLI::Range(1, 1024));
  app.add_option("--runs", runs, "runs of each walk; the fastest counts")->capture_default_str()->check(CLI::Range(1, 20));
  // A value is the exit code to end with, before anything is loaded.
  if (std::optional<int> exitCode = ParseBenchArguments(app, argc, argv)) return *exitCode;

  TBoundAllocator allocator;
  TBenchPlugin plugin;
  std::string error;
  // The allocator comes first because LoadPlugin needs it. An empty error after a failure here
  // means that it loaded but the second test refused it.
  if (!LoadAllocator(Wide(allocatorPath), &allocator, &error) || !IsTheBoundAllocator(allocator)) {
    fprintf(stderr, "%s\n", error.empty() ? "the allocator does not answer to the name borlndmm.dll" : error.c_str());
    return 1;
  }
  error = LoadPlugin(Wide(pluginPath), allocator, plugin);
  if (!error.empty()) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  // One count byte, as the plug-in must read. At 1024 MiB the block is 2^30 bytes and at most one
  // string more, so starts and size still fit an int32_t.
  const TStringBlock block = CountedBlock(1, size_t{megabytes} << 20);
  const size_t rows = block.Starts.size();
  uint64_t expected = 0;
  for (uint32_t length : block.Lengths) expected += length;
  // The plug-in keeps this pointer and reads the bytes in place, so block must outlive the calls
  // and stay unchanged.
  plugin.SetVariables(reinterpret_cast<const uint8_t*>(block.Bytes.data()), static_cast<int32_t>(block.Bytes.size()), 0,
                      0, 0);
  bool agreed = true;
  // One round is a pass over all strings, so calls is seconds for the whole block. The total must
  // equal the sum of the lengths, or agreed turns false and no time is reported.
  const double calls = BestOf({[&] { return PluginCalls(plugin, block); }}, expected, agreed)[0];
  if (!agreed) {
    fprintf(stderr, "the plug-in did not give back the strings of the data\n");
    return 1;
  }

  const std::wstring data = TempPath(L"data.bin"), output = TempPath(L"out.txt");
  {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before tbx
    // opens the file.
    std::ofstream(data.c_str(), std::ios::binary) << block.Bytes;
  }
  const std::wstring tbx = FullPathOf(Wide(tbxPath));
  const std::vector<std::wstring> common = {L"walk", L"--allocator", Wide(allocatorPath), Wide(pluginPath), data};
  printf("tbx walk of %u MiB: %zu strings of 1-120 characters, %s\n", megabytes, rows, pluginPath.c_str());
  printf("allocator %s; best of %d runs, rows to a file\n\n", allocatorPath.c_str(), runs);
  printf("plug-in calls alone (GetStrings, GetData, DisposeStrings), in-process: %8.3f us a row\n",
         calls * 1e6 / static_cast<double>(rows));

  // The cost of a walk that has no rows to speak of: start, load, read the file.
  std::vector<std::wstring> start = common;
  start.insert(start.end(), {L"--to", L"1"});
  double fixed = 1e30;
  // The fastest of as many runs as the walks get, so that the subtraction below sets best against
  // best.
  for (int r = 0; r < runs; ++r) fixed = std::min(fixed, RunWalk(tbx, start, output).Seconds);
  bool walked = true;
  for (bool json : {false, true}) {
    std::vector<std::wstring> walk = common;
    if (json) walk.push_back(L"--json");
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
      TChildRun run = RunWalk(tbx, walk, output);
      // Checked before its time counts, since a walk that stopped early would otherwise win as the
      // fastest.
      if (!WalkedAll(run, rows, block.Bytes.size(), json)) {
        fprintf(stderr, "tbx walk%s did not walk every string (exit code %lu)\n", json ? " --json" : "",
                static_cast<unsigned long>(run.ExitCode));
        walked = false;
        break;
      }
      best = std::min(best, run.Seconds);
    }
    // Leaves the loop rather than the program, so that the data file is still deleted below.
    if (!walked) break;
    // All three times cover the whole file, so their ratio needs no row count. With best 3 s,
    // fixed 0.5 s, calls 0.25 s and a million rows, this prints 3 us a row, 2.5 us less the start,
    // and 10 times the calls.
    printf("tbx walk%-7s %7.2f s: %8.3f us a row; less %.2f s to start and read the file: %8.3f us a row, %6.1f times the calls\n",
           json ? " --json" : "", best, best * 1e6 / static_cast<double>(rows), fixed,
           (best - fixed) * 1e6 / static_cast<double>(rows), (best - fixed) / calls);
  }
  DeleteFileW(data.c_str());
  return walked ? 0 : 1;
}
