// Times tbx find --tables on a generated 64 MB file of random bytes that holds
// six tables of 50,000 pointers each: 4- and 3-byte pointers, in both orders,
// with three bases, each to MessageScan strings with other bytes between
// them. tbx runs as a user runs it, a child process, on the fast allocator.
// A run counts when it gives each table's exact form and no candidate whose
// pointers mostly lead to no string; it prints the time and the most memory
// the child held.
#include <stdint.h>
#include <stdio.h>
#include <windows.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchArguments.h"
#include "BenchFiles.h"
#include "ChildRun.h"
#include "host/WideText.h"

namespace {

struct TTableLayout {
  int Size;
  bool BigEndian;
  int64_t Base;
  int64_t At;  // where the table is; its strings follow
};

// The 3-byte tables' strings lie below 16 MB, where their pointers reach.
const TTableLayout Layouts[] = {
    {3, false, 0, 1 << 20},           {3, true, 0x1000, 5 << 20},         {3, false, -0x400000, 9 << 20},
    {4, true, 0, 20 << 20},           {4, false, 0x1000, 34 << 20},       {4, true, -0x400000, 48 << 20},
};

std::string Form(const TTableLayout& layout, int64_t entries) {
  char form[96];
  const int64_t base = layout.Base < 0 ? -layout.Base : layout.Base;
  if (layout.Base == 0)
    snprintf(form, sizeof form, "0x%llx,%lld,%d,%s", static_cast<unsigned long long>(layout.At),
             static_cast<long long>(entries), layout.Size, layout.BigEndian ? "be" : "le");
  else
    snprintf(form, sizeof form, "0x%llx,%lld,%d,%s,%d,%s0x%llx", static_cast<unsigned long long>(layout.At),
             static_cast<long long>(entries), layout.Size, layout.BigEndian ? "be" : "le", layout.Size,
             layout.Base < 0 ? "-" : "", static_cast<unsigned long long>(base));
  return form;
}

// Random bytes, and in them the tables: each pointer in turn to a message of
// 4 to 30 letters and its zero, then 0 to 6 other bytes and a zero.
std::string MakeData(size_t size, int64_t entries) {
  std::mt19937 random(23);
  std::string data(size, '\0');
  for (char& c : data) c = static_cast<char>(random());
  for (const TTableLayout& layout : Layouts) {
    size_t at = static_cast<size_t>(layout.At + entries * layout.Size);
    for (int64_t i = 0; i < entries; ++i) {
      const uint32_t value = static_cast<uint32_t>(static_cast<int64_t>(at) - layout.Base);
      for (int k = 0; k < layout.Size; ++k) {
        const int shift = 8 * (layout.BigEndian ? layout.Size - 1 - k : k);
        data[static_cast<size_t>(layout.At + i * layout.Size + k)] = static_cast<char>(value >> shift);
      }
      for (int n = 4 + random() % 27; n > 0; --n) data[at++] = static_cast<char>('a' + random() % 26);
      data[at++] = '\0';
      for (int n = random() % 7; n > 0; --n) data[at++] = static_cast<char>(random() | 1);
      data[at++] = '\0';
    }
  }
  return data;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  CLI::App app{"Times tbx find --tables on a generated file of six large pointer tables", "find_bench"};
  std::string tbxPath = BesideBench(L"..\\tbx.exe"), plugins = BesideBench(L"..\\plugins");
  std::string allocatorPath = BesideBench(L"borlndmm.dll");
  int megabytes = 64, entries = 50000, rounds = 1;
  app.add_option("--tbx", tbxPath, "the tbx.exe to time");
  app.add_option("--plugins", plugins, "the folder of the plug-ins");
  app.add_option("--allocator", allocatorPath, "the borlndmm.dll that tbx uses");
  app.add_option("--megabytes", megabytes, "the file's size")->check(CLI::Range(64, 1024));
  app.add_option("--entries", entries, "pointers in each table")->check(CLI::Range(10, 100000));
  app.add_option("--rounds", rounds, "runs; the fastest counts")->check(CLI::Range(1, 100));
  bool keep = false;
  app.add_flag("--keep", keep, "leave the data and the output in the temporary folder, to run tbx on by hand");
  if (std::optional<int> exitCode = ParseBenchArguments(app, argc, argv)) return *exitCode;

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tbx-find-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring data = folder + L"tables.bin", output = folder + L"stdout.txt";
  if (!WriteAll(data, MakeData(static_cast<size_t>(megabytes) << 20, entries))) {
    fprintf(stderr, "cannot write %s\n", Utf8(data).c_str());
    return 1;
  }
  const std::vector<std::wstring> arguments = {L"find", Wide(plugins) + L"\\MessageScan.tbx", data, L"--tables",
                                               L"--json", L"--max", L"1000", L"--allocator", Wide(allocatorPath)};
  printf("%d MB of random bytes, six tables of %d pointers (3 and 4 bytes, both orders, three bases) to "
         "MessageScan strings; best of %d runs\n\n",
         megabytes, entries, rounds);
  TChildRun best;
  bool ok = true;
  for (int round = 0; round < rounds && ok; ++round) {
    TChildRun run = RunChild(Wide(tbxPath), arguments, output);
    std::set<std::string> forms;
    size_t weak = 0, rows = 0;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);) {
      const nlohmann::json row = nlohmann::json::parse(line, nullptr, false);
      if (!row.contains("pointers")) continue;
      ++rows;
      forms.insert(row["pointers"].get<std::string>());
      if (row["lands"].get<int64_t>() * 2 <= row["count"].get<int64_t>()) ++weak;
    }
    size_t found = 0;
    for (const TTableLayout& layout : Layouts) {
      const bool has = forms.count(Form(layout, entries)) > 0;
      found += has;
      if (!has) printf("not found: %s\n", Form(layout, entries).c_str());
    }
    printf("run %d: exit %lu, %.1f s, %.0f MB at most, %zu candidates, %zu of the six tables with their form, %zu "
           "mostly leading to no string\n",
           round + 1, static_cast<unsigned long>(run.ExitCode), run.Seconds, run.PeakBytes / 1048576.0, rows, found,
           weak);
    ok = run.ExitCode == 0 && found == 6 && weak == 0;
    if (round == 0 || run.Seconds < best.Seconds) best = run;
  }
  printf("\n%-28s %8s %8s %8s  %s\n", "find --tables", "s", "MB", "target", "met");
  // Wine gives no memory figures of another process: then the time alone is judged.
  const bool met = ok && best.Seconds <= 30 && best.PeakBytes <= (size_t(300) << 20);
  if (best.PeakBytes == 0) printf("(no memory figure from this system: measure it with /usr/bin/time -v)\n");
  printf("%-28s %8.1f %8.0f %8s  %s\n", "six tables in 64 MB", best.Seconds, best.PeakBytes / 1048576.0, "30 s, 300 MB",
         !ok ? "FAILED" : met ? "yes" : "NO");
  if (keep) {
    printf("\nThe files are in %s\n", Utf8(folder).c_str());
  } else {
    DeleteFileW(data.c_str());
    DeleteFileW(output.c_str());
    RemoveDirectoryW(folder.c_str());
  }
  return ok ? 0 : 1;
}
