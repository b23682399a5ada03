#pragma once
#include <stdint.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Entry.h"

// The translations of a dump of an earlier version of the data, carried into
// the entries of the next. Positions shift between versions, so they pair
// nothing by themselves; texts that are only alike pair nothing either, since
// that would give one string another's control codes. Portable: no Windows.
//
// An entry takes, in this order:
// - the translation of an old entry with the same text: carried as it was.
//   Of several, the one of the same string, else the one at the nearest old
//   position, and its Carried note says so;
// - the translation of the same string whose text changed: fuzzy, with the
//   old text as PreviousText. The same string is the one that the same
//   pointer (table and index) leads to, or for a string no pointer reaches,
//   the one at the same index of its block (TEntry::Index);
// - nothing: it is new.
// Old translated entries whose text occurs nowhere now, and that no entry took
// as fuzzy, stay as obsolete ones.

// A block of the new job as the entries' notes name it (a pointer table, or a
// walk or position list), and where in the data it starts. An old block whose
// name no new block has is paired with one that no old block names where as
// many are left on each side, in order of where they start: a table or walk
// that moved between versions.
struct TBlockPlace {
  std::string Name;
  int64_t Place = 0;
};

enum class TCarry { New, Carried, Fuzzy };

// A key of "the same string": a block's name in the new job and an index.
using TStringKey = std::pair<std::string, int64_t>;

struct TPreviousVersion {
  const TDump* Old = nullptr;  // kept by the caller while this lives
  std::unordered_map<std::string_view, std::vector<uint32_t>> ByText;  // by old position
  std::map<TStringKey, uint32_t> ByPointer, ByIndex;
  // Per old entry (Entries, then Obsolete): its text occurs now, or an entry
  // took its translation as fuzzy. Set by entries made on several threads.
  std::unique_ptr<std::atomic<bool>[]> Used;
  std::atomic<int64_t> Carried{0}, Fuzzy{0}, New{0};
};

// Indexes `old`, an earlier version's dump, for entries of the job whose
// pointer tables and other blocks are `tables` and `blocks`.
void IndexPreviousVersion(const TDump& old, const std::vector<TBlockPlace>& tables,
                          const std::vector<TBlockPlace>& blocks, TPreviousVersion* previous);

// Carries into `entry` (not translated yet) what the previous version holds
// for it, and counts it. May run on several threads at once.
TCarry CarryPrevious(TPreviousVersion& previous, TEntry* entry);

// Once every entry is carried: the obsolete entries, by old position.
std::vector<TEntry> ObsoleteEntries(const TPreviousVersion& previous);

// The pointer note "3 at 0x00000106 (--pointers 0x100,40,2,le)" and the index
// note "3 of --walk 0x100..0x200" as a key, and the pointer's place; false for
// another form.
bool ParsePointerNote(std::string_view note, TStringKey* key, int64_t* place);
bool ParseIndexNote(std::string_view note, TStringKey* key);
