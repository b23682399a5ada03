#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "BenchLoading.h"
#include "tool/translation/Entry.h"

// A game-like file for the translation benchmark: a table of pointers at 0,
// then the strings it leads to, each written by the plug-in's own GetData.
struct TTranslationWorkload {
  std::string Data;
  std::string PointersOption;         // the --pointers of the table
  std::vector<int32_t> Positions;   // of the strings, in table order
  std::vector<std::string> Pieces;  // the bytes of each string, as GetData was given them
};

// How the file is made beside its size: pointers of 4 bytes with base 0, or
// of fewer with the base where the strings begin, so that they reach only
// that far; and the text, ASCII or half Japanese in code page 932.
struct TWorkloadShape {
  int PointerBytes = 4;
  bool Japanese = false;
};

// `strings` strings in about `size` bytes: wide text for a counted plug-in,
// messages with a control sequence and their closing zero for MessageScan.
// The plug-in's data view is left unset.
TTranslationWorkload MakeTranslationWorkload(const TBenchPlugin& plugin, bool wide, size_t strings, size_t size,
                                             TWorkloadShape shape = {});

// Translates every `nth` entry, each second of them longer (so that it moves)
// and the others shorter; returns how many are longer.
int64_t TranslateEvery(size_t nth, TDump& dump);
// Every entry half as long again.
void TranslateAllLonger(TDump& dump);

// Seconds, the best of BestOf's rounds, that the plug-in's calls alone take for what
// dump reads (GetStrings, GetData and DisposeStrings at each string, and
// GetData of a short piece made of a longer one, as its extent needs), and for
// what insert reads and writes: the same, and for every `nth` string GetData
// of its new bytes, GetStrings to read them back and once more in the output.
double DumpCallsAlone(const TBenchPlugin& plugin, const TTranslationWorkload& workload);
double InsertCallsAlone(const TBenchPlugin& plugin, const TTranslationWorkload& workload, size_t nth);
