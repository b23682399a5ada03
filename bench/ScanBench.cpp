// Times MessageScan's GetStrings against a plain walk of the control sequence
// table in table order, in the same run, on a block of mostly plain text and on
// one dense with control sequences.
//
// Both sides do the same work per message: scan to the closing zero byte,
// looking up the table only at a 0x1A, then make the list, its node and the
// string, and free them again through the same allocator. They differ only in
// how the entry at a 0x1A is found. A second pair of columns times the scan
// alone, without the list and the allocations.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../formats/MessageLength.h"
#include "../needs/Needs.h"
#include "allocators/accounting/StandinState.h"
#include "host/GuardedData.h"
#include "host/HostPlugin.h"
#include "support/ControlSequenceWalk.h"

void BindInHostAllocator();

namespace {

struct TMessages {
  const char* Name;
  std::string Bytes;
  std::vector<int32_t> Starts;
  uint32_t Sequences = 0;
};

uint32_t Random() {
  static uint32_t state = 0x2545F491;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

void AddText(std::string& to, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) to += static_cast<char>(0x20 + Random() % 0x5F);
}

// Messages of text with a sequence in one of four; or messages of 6 to 14
// sequences, each after up to 3 text bytes, and now and then a 0x1A that
// begins none.
TMessages MakeMessages(const char* name, bool dense, size_t size) {
  TMessages m{name, {}, {}};
  while (m.Bytes.size() < size) {
    m.Starts.push_back(static_cast<int32_t>(m.Bytes.size()));
    const uint32_t pieces = dense ? 6 + Random() % 9 : (Random() % 4 == 0 ? 1 : 0);
    if (!dense) AddText(m.Bytes, 40 + Random() % 120);
    for (uint32_t p = 0; p < pieces; ++p) {
      AddText(m.Bytes, Random() % 4);
      if (dense && Random() % 8 == 0) m.Bytes += "\x1A\x05\x01";
      const TControlSequence& entry = ControlSequenceTable[Random() % ControlSequenceCount];
      m.Bytes.append(reinterpret_cast<const char*>(entry.Bytes), entry.Length);
      ++m.Sequences;
    }
    m.Bytes += '\0';
  }
  return m;
}

double Now() {
  static LARGE_INTEGER frequency;
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The fastest of a few rounds, in milliseconds; `bytes` keeps the work alive.
template <class F>
double Best(F run, uint64_t* bytes) {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const double start = Now();
    *bytes = run();
    const double took = Now() - start;
    if (took < best) best = took;
  }
  return best * 1000;
}

using TGetStrings = TTextStringList*(__stdcall*)(int32_t, int32_t);
using TDisposeStrings = void(__stdcall*)(TTextStringList*);

}  // namespace

int main() {
  BindInHostAllocator();
  THostPlugin host;
  const std::string path = ProgramFolder() + "plugins\\MessageScan.tbx";
  if (!host.Load(path)) {
    fprintf(stderr, "cannot load %s\n", path.c_str());
    return 1;
  }
  // The host calls the exports directly; the checking thunk stays out of the timing.
  const auto getStrings = reinterpret_cast<TGetStrings>(host.ByName[GetStrings]);
  const auto disposeStrings = reinterpret_cast<TDisposeStrings>(host.ByName[DisposeStrings]);
  const int32_t liveAtStart = StandinState()->LiveBlocks;

  printf("Per message: the plug-in's GetStrings + DisposeStrings against the same scan,\n"
         "list, node and string with the table walked in order at each 0x1A.\n"
         "Scan alone: the keyed lookup (same source, built in here) and the walk, no allocation.\n"
         "Best of five rounds; ratio = walk time / keyed time.\n\n");
  printf("%-39s | %-28s | %s\n", "", "per message", "scan alone");
  printf("%-11s %8s %8s %9s | %10s %9s %7s | %10s %9s %7s\n", "block", "messages", "bytes", "sequences",
         "plug-in ms", "walk ms", "ratio", "keyed ms", "walk ms", "ratio");

  for (bool dense : {false, true}) {
    const TMessages m = MakeMessages(dense ? "dense" : "plain text", dense, 2 << 20);
    GuardedData data(m.Bytes);
    const uint8_t* base = data.Data();
    const uint32_t size = static_cast<uint32_t>(data.Size());
    host.SetVariables(base, data.Size());

    // Both sides must deliver the same messages before their times mean anything.
    for (int32_t start : m.Starts) {
      TTextStringList* list = host.GetStrings(start);
      const uint32_t length = MessageLength<FindControlSequenceByWalk>(base + start, size - start);
      if (!list || HostStringLength(list->First->Str) != length || memcmp(list->First->Str, base + start, length)) {
        fprintf(stderr, "%s: the plug-in and the walk disagree at %d\n", m.Name, start);
        return 1;
      }
      host.DisposeStrings(list);
    }

    uint64_t pluginBytes = 0, walkBytes = 0, lookupBytes = 0, walkScanBytes = 0;
    const double plugin = Best(
        [&] {
          uint64_t total = 0;
          for (int32_t start : m.Starts) {
            TTextStringList* list = getStrings(start, 0);
            total += HostStringLength(list->First->Str);
            disposeStrings(list);
          }
          return total;
        },
        &pluginBytes);
    const double walk = Best(
        [&] {
          uint64_t total = 0;
          for (int32_t start : m.Starts) {
            TTextStringList* list = Init();
            Add(list)->Str = HostStringCopy(base + start,
                                            MessageLength<FindControlSequenceByWalk>(base + start, size - start));
            total += HostStringLength(list->First->Str);
            DisposeList(list);
          }
          return total;
        },
        &walkBytes);
    const double lookup = Best(
        [&] {
          uint64_t total = 0;
          for (int32_t start : m.Starts) total += MessageLength<FindControlSequence>(base + start, size - start);
          return total;
        },
        &lookupBytes);
    const double walkScan = Best(
        [&] {
          uint64_t total = 0;
          for (int32_t start : m.Starts) total += MessageLength<FindControlSequenceByWalk>(base + start, size - start);
          return total;
        },
        &walkScanBytes);
    if (pluginBytes != size || walkBytes != size || lookupBytes != size || walkScanBytes != size) {
      fprintf(stderr, "%s: a side did not read every byte of the block\n", m.Name);
      return 1;
    }
    printf("%-11s %8u %8u %9u | %10.2f %9.2f %6.1fx | %10.2f %9.2f %6.1fx\n", m.Name,
           static_cast<unsigned>(m.Starts.size()), size, m.Sequences, plugin, walk, walk / plugin, lookup, walkScan,
           walkScan / lookup);
  }

  if (host.CallViolations || StandinState()->LiveBlocks != liveAtStart || StandinState()->UnknownFrees) {
    fprintf(stderr, "calls broke the convention or blocks were left live\n");
    return 1;
  }
  host.Unload();
  return 0;
}
