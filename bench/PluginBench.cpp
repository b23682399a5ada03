// Times every export of each plug-in that makes or reads strings against the
// floor, in one run, on the allocator chosen at start, and prints one table of
// ratios (plug-in time / floor time). A second table times MessageScan's
// GetData from 1 to 100,000 nodes, 1 KB to 1 MB joined, per byte.
// Each side must deliver the very bytes the others do before its time counts.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "../formats/MessageLength.h"
#include "BenchArguments.h"
#include "BenchLoading.h"
#include "BestOf.h"
#include "Floor.h"
#include "Workloads.h"
#include "host/GuardedData.h"
#include "host/HostMemory.h"
#include "tests/support/ControlSequenceWalk.h"

void BindInHostAllocator();

namespace {

const size_t BlockBytes = 2 << 20;
const uint32_t Uncapped = 0xFFFFFFFFu;

struct TFormat {
  const char* Name;
  uint32_t Header;  // bytes GetData writes in front of the joined strings
  uint32_t Cap;     // most joined bytes GetData keeps
  TBenchPlugin Plugin;
};

void PrintRow(const char* exportName, const char* plugin, const char* workload, double pluginTime, double floorTime,
              double walkTime, double target) {
  const double ratio = pluginTime / floorTime;
  char walk[16] = "";
  if (walkTime > 0) snprintf(walk, sizeof walk, "%.2f", walkTime / floorTime);
  printf("%-26s %-15s %-27s %9.2f %9.2f %7.2f %7s %7.2f  %s\n", exportName, plugin, workload, pluginTime * 1e3,
         floorTime * 1e3, ratio, walk, target, ratio <= target ? "yes" : "NO");
}

// Every string read back must be the bytes the floor copies.
bool ReadsAgree(const TBenchPlugin& plugin, const uint8_t* data, const TStringBlock& block) {
  for (size_t i = 0; i < block.Starts.size(); ++i) {
    TTextStringList* list = plugin.GetStrings(block.Starts[i], 0);
    const bool same = list && list->Count == 1 && HostStringLength(list->First->Str) == block.Lengths[i] &&
                      memcmp(list->First->Str, data + block.Starts[i] + block.Offset, block.Lengths[i]) == 0;
    if (list) plugin.DisposeStrings(list);
    if (!same) return false;
  }
  return true;
}

uint64_t PluginGetStrings(const TBenchPlugin& plugin, const TStringBlock& block) {
  uint64_t total = 0;
  for (int32_t start : block.Starts) {
    TTextStringList* list = plugin.GetStrings(start, 0);
    total += HostStringLength(list->First->Str);
    plugin.DisposeStrings(list);
  }
  return total;
}

// The same scan, list and string made in here, the table walked in order at each 0x1A.
uint64_t WalkGetStrings(const uint8_t* data, uint32_t size, const TStringBlock& block) {
  uint64_t total = 0;
  for (int32_t start : block.Starts) {
    TTextStringList* list = Init();
    Add(list)->Str = HostStringCopy(data + start, MessageLength<ControlSequenceLengthByWalk>(data + start, size - start));
    total += HostStringLength(list->First->Str);
    DisposeList(list);
  }
  return total;
}

// False when the plug-in or a side read other bytes.
bool TimeGetStrings(const TBoundAllocator& allocator, const TFormat& format, const char* workload,
                    const TStringBlock& block, bool walk, double target) {
  GuardedData data(block.Bytes);
  format.Plugin.SetVariables(data.Data(), data.Size(), 0, 0, 0);
  if (!ReadsAgree(format.Plugin, data.Data(), block)) {
    printf("%s: GetStrings does not read what the data holds\n", format.Name);
    return false;
  }
  uint64_t expected = 0;
  for (uint32_t length : block.Lengths) expected += length;
  std::vector<std::function<uint64_t()>> sides = {
      [&] { return PluginGetStrings(format.Plugin, block); },
      [&] { return FloorGetStrings(allocator.Functions, data.Data(), block); },
      [&] { return FloorGetStringsWithCalls(allocator.Functions, data.Data(), block); },
      [&] { return FloorGetStringsInExports(allocator.Functions, data.Data(), block); }};
  if (walk) sides.push_back([&] { return WalkGetStrings(data.Data(), static_cast<uint32_t>(data.Size()), block); });
  // The plug-in's two scans alone, from the same source built in here.
  const auto scanAlone = [&](bool wide) {
    uint64_t total = 0;
    const uint32_t size = static_cast<uint32_t>(data.Size());
    for (int32_t start : block.Starts)
      total += wide ? MessageLengthWide<ControlSequenceLengthAt>(data.Data() + start, size - start)
                    : MessageLengthBytes<ControlSequenceLengthAt>(data.Data() + start, size - start);
    return total;
  };
  if (walk) {
    sides.push_back([&] { return scanAlone(true); });
    sides.push_back([&] { return scanAlone(false); });
  }
  bool agreed = true;
  const std::vector<double> best = BestOf(sides, expected, agreed);
  if (!agreed) {
    printf("%s: the sides read different bytes\n", format.Name);
    return false;
  }
  PrintRow("GetStrings+DisposeStrings", format.Name, workload, best[0], best[1], walk ? best[4] : 0, target);
  const double perString = 1e9 / static_cast<double>(block.Starts.size());
  printf("%-26s per string: plug-in %.1f ns, floor %.1f ns; floor with the two calls %.1f ns (plug-in / that %.2f),\n", "",
         best[0] * perString, best[1] * perString, best[2] * perString, best[0] / best[2]);
  printf("%-26s floor made in two exports %.1f ns (that / floor %.2f, plug-in / that %.2f)\n", "", best[3] * perString,
         best[3] / best[1], best[0] / best[3]);
  if (walk)
    printf("%-26s scan alone %.1f ns 16 bytes at a time, %.1f ns byte by byte\n", "", best[5] * perString,
           best[6] * perString);
  return true;
}

uint64_t Kept(const std::string& joined, const TFormat& format) { return std::min<uint64_t>(joined.size(), format.Cap); }

bool DataAgrees(const TFormat& format, const TListSet& set) {
  for (size_t i = 0; i < set.Lists.size(); ++i) {
    HostString result = nullptr;
    format.Plugin.GetData(&result, set.Lists[i]);
    const uint64_t kept = Kept(set.Joined[i], format);
    const bool same = HostStringLength(result) == format.Header + kept &&
                      memcmp(result + format.Header, set.Joined[i].data(), kept) == 0;
    HostRelease(result);
    if (!same) return false;
  }
  return true;
}

// The host gives up the result as it would its own variable: the last
// holder frees it, straight through the allocator, as the floor does.
uint64_t PluginGetData(const TAllocator& allocator, const TFormat& format, const TListSet& set, uint32_t repeats) {
  uint64_t total = 0;
  for (uint32_t r = 0; r < repeats; ++r)
    for (const TTextStringList* list : set.Lists) {
      HostString result = nullptr;
      format.Plugin.GetData(&result, list);
      THostStringHeader* header = HostStringHeader(result);
      total += static_cast<uint32_t>(header->Length) - format.Header;
      if (--header->RefCount == 0) allocator.FreeMem(header);
    }
  return total;
}

// Plug-in and floor seconds, or none when they disagree.
bool TimeGetData(const TBoundAllocator& allocator, const TFormat& format, const TListSet& set, uint32_t repeats,
                 std::vector<double>& best) {
  if (!DataAgrees(format, set)) {
    printf("%s: GetData does not join what the list holds\n", format.Name);
    return false;
  }
  uint64_t expected = 0;
  for (const std::string& joined : set.Joined) expected += Kept(joined, format);
  expected *= repeats;
  bool agreed = true;
  best = BestOf({[&] { return PluginGetData(allocator.Functions, format, set, repeats); },
                 [&] {
                   uint64_t total = 0;
                   for (uint32_t r = 0; r < repeats; ++r)
                     total += FloorGetData(allocator.Functions, set, format.Header, format.Cap);
                   return total;
                 }},
                expected, agreed);
  if (!agreed) {
    printf("%s: GetData and the floor joined different bytes\n", format.Name);
  }
  return agreed;
}

// What a host pays for the two export calls alone, which the floor leaves
// out: GetStrings at a position outside the data makes nothing and returns.
bool CallAlone(const TFormat& format, uint32_t calls) {
  bool agreed = true;
  const std::vector<double> best = BestOf({[&] {
                                             uint64_t nulls = 0;
                                             for (uint32_t i = 0; i < calls; ++i)
                                               nulls += format.Plugin.GetStrings(-1, 0) == nullptr;
                                             return nulls;
                                           }},
                                          calls, agreed);
  printf("\n%s: GetStrings outside the data, the call alone: %.1f ns%s\n", format.Name, best[0] * 1e9 / calls,
         agreed ? "" : " (returned a list)");
  return agreed;
}

struct TJoinShape {
  uint32_t Nodes, NodeBytes;
  TListSet Set;
};

// Made before anything is freed, so that the allocator lays every list out in
// order, as a host building them one after another gets them.
std::vector<TJoinShape> MakeJoinShapes() {
  std::vector<TJoinShape> shapes = {{1, 1024, {}},   {10, 1024, {}},   {100, 1024, {}},    {1000, 1024, {}},
                                    {100, 10, {}},   {1000, 10, {}},   {10000, 10, {}},    {100000, 10, {}}};
  for (TJoinShape& shape : shapes)
    shape.Set = MakeLists(shape.Nodes, shape.NodeBytes, shape.NodeBytes, uint64_t{shape.Nodes} * shape.NodeBytes);
  return shapes;
}

// From 1 KB to 1 MB joined the data leaves the first cache level for the
// third, which the floor pays alike; so for each node size, flatness is judged
// on the time per byte over the floor's at the same size. A single node is
// shared, not copied, and stands apart.
bool JoinSweep(const TBoundAllocator& allocator, const TFormat& scan, std::vector<TJoinShape>& shapes) {
  bool agreed = true;
  printf("\nGetData, %s, 1 to 100,000 nodes, 1 KB to 1 MB joined; time per joined byte\n", scan.Name);
  printf("%8s %10s %10s %12s %12s %7s\n", "nodes", "node bytes", "joined", "plug-in ns/B", "floor ns/B", "ratio");
  for (size_t first = 0; first < shapes.size();) {
    const uint32_t nodeBytes = shapes[first].NodeBytes;
    double low = 1e30, high = 0;
    size_t next = first;
    for (; next < shapes.size() && shapes[next].NodeBytes == nodeBytes; ++next) {
      TJoinShape& shape = shapes[next];
      const uint64_t joined = shape.Set.NodeBytes;
      const uint32_t repeats = static_cast<uint32_t>(std::max<uint64_t>(1, BlockBytes / joined));
      std::vector<double> best;
      if (!TimeGetData(allocator, scan, shape.Set, repeats, best)) {
        agreed = false;
      } else {
        const double bytes = static_cast<double>(joined * repeats);
        const double ratio = best[0] / best[1];
        printf("%8u %10u %10llu %12.4f %12.4f %7.2f%s\n", shape.Nodes, shape.NodeBytes,
               static_cast<unsigned long long>(joined), best[0] * 1e9 / bytes, best[1] * 1e9 / bytes, ratio,
               shape.Nodes == 1 ? "   shared, not copied" : "");
        if (shape.Nodes > 1) low = std::min(low, ratio), high = std::max(high, ratio);
      }
      FreeLists(shape.Set);
    }
    printf("%8s %u-byte nodes, ratio slowest / fastest: %.2f (target 1.20)  %s\n", "", nodeBytes, high / low,
           high / low <= 1.2 ? "yes" : "NO");
    first = next;
  }
  return agreed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  // One core for the whole run, so that no side pays for moving between cores.
  SetThreadAffinityMask(GetCurrentThread(), 1u << (GetCurrentProcessorNumber() % 32));
  std::string allocatorPath = BesideBench(L"borlndmm.dll");
  std::string pluginFolder = BesideBench(L"..\\plugins");
  CLI::App app{"Times the plug-ins' exports against the allocator floor, on one allocator, in one run."};
  app.add_option("--allocator", allocatorPath, "the borlndmm.dll to share with the plug-ins")->capture_default_str();
  app.add_option("--plugins", pluginFolder, "the folder that holds the .tbx files")->capture_default_str();
  if (std::optional<int> exitCode = ParseBenchArguments(app, argc, argv)) return *exitCode;

  // Windows binds a plug-in's import by base name to the module already loaded,
  // so the allocator loaded first is the one every plug-in shares.
  if (GetModuleHandleW(L"borlndmm.dll")) {
    fprintf(stderr, "a borlndmm.dll is already loaded\n");
    return 1;
  }
  TBoundAllocator allocator;
  std::string error;
  if (!LoadAllocator(Wide(allocatorPath), &allocator, &error) || !IsTheBoundAllocator(allocator)) {
    fprintf(stderr, "%s\n", error.empty() ? "the allocator does not answer to the name borlndmm.dll" : error.c_str());
    return 1;
  }
  BindInHostAllocator();
  ProcessorHasSse2 = DetectSse2();  // the walk scans and copies as the plug-in does
  ProcessorHasFastShortCopy = DetectFastShortCopy();
  std::vector<TJoinShape> joinShapes = MakeJoinShapes();
  TFormat counted{"CountedWide", 1, 510, {}}, countedMsb{"CountedWideMsb", 2, 510, {}},
      scan{"MessageScan", 0, Uncapped, {}};
  for (TFormat* format : {&counted, &countedMsb, &scan}) {
    error = LoadPlugin(Wide(pluginFolder + "\\" + format->Name + ".tbx"), allocator, format->Plugin);
    if (!error.empty()) {
      fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  printf("Allocator: %s\nBest of %d rounds; ratio = plug-in / floor; walk = the table walked in order / floor.\n\n",
         allocatorPath.c_str(), Rounds);
  printf("%-26s %-15s %-27s %9s %9s %7s %7s %7s  %s\n", "export", "plug-in", "workload", "plug-in ms", "floor ms",
         "ratio", "walk", "target", "met");
  // Every side must agree on the bytes; the ratios themselves decide nothing here.
  bool agreed = TimeGetStrings(allocator, counted, "2 MiB, 1-120 characters", CountedBlock(1, BlockBytes), false, 1.2);
  agreed &= TimeGetStrings(allocator, countedMsb, "2 MiB, 1-120 characters", CountedBlock(2, BlockBytes), false, 1.2);
  for (uint32_t nodes : {1u, 4u}) {
    TListSet set = MakeLists(nodes, 40, 500, BlockBytes);
    const std::string workload = std::to_string(nodes) + (nodes == 1 ? " node" : " nodes") + ", 40-500 bytes";
    for (const TFormat* format : {&counted, &countedMsb, &scan}) {
      std::vector<double> best;
      if (TimeGetData(allocator, *format, set, 1, best))
        PrintRow("GetData", format->Name, workload.c_str(), best[0], best[1], 0, 1.1);
      else
        agreed = false;
    }
    FreeLists(set);
  }
  agreed &= TimeGetStrings(allocator, scan, "2 MiB plain, 20-220 bytes", MessageBlock(false, BlockBytes), true, 2);
  agreed &= TimeGetStrings(allocator, scan, "2 MiB dense, 1 in 10 listed", MessageBlock(true, BlockBytes), true, 4);
  agreed &= CallAlone(counted, 20000);
  agreed &= JoinSweep(allocator, scan, joinShapes);
  return agreed ? 0 : 1;
}
