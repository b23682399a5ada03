#pragma once
#include <stdint.h>

#include <functional>
#include <optional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextCoding.h"
#include "translation/Blocks.h"
#include "translation/Entry.h"
#include "translation/Placement.h"
#include "translation/PreviousVersion.h"
#include "host/HostPlugin.h"
#include "StringBudget.h"

// The strings of a job's blocks, read through the plug-in: what dump writes
// out and insert writes back. A job may hold hundreds of thousands of them,
// so their pointers lie in one buffer.

struct TJobString {
  int32_t Position = 0;
  int64_t Extent = 0;        // the bytes it occupies (StringExtent.h)
  uint32_t Stored = 0;       // the bytes that writing it back unchanged stores
  bool Same = false;         // and those bytes are the ones there
  bool Cut = false;          // the end of the data cut it: one more byte would make it longer
  // Where the plug-in wants its strings to end (NeedEnd): the last byte that
  // GetStrings gives, which the text leaves out and insert puts back. Empty
  // for a cut string.
  std::string End;
  std::string Bytes;                // the string but End, as GetStrings gives it; read only for a dump
  int Block = -1;                   // the first --walk or --at block that names it, else -1
  uint32_t BlockIndex = 0;          // and its index there: in the walk, or in the --at list
  TPointerRun Pointers;             // in TJobStrings::Pointers, by table and index
  // For a string that no pointer reaches, where asked: the most characters
  // its extent takes (StringBudget.h).
  std::optional<uint32_t> MostCharacters;
};

struct TJobStrings {
  std::vector<TPointerTable> Tables;   // the --pointers blocks, in order
  std::vector<std::string> BlockNames; // every block's, by number
  std::vector<TJobString> Strings;     // by position, each once
  std::vector<TPointerOf> Pointers;    // the pointers that lead to them, string by string
  std::vector<std::string> Warnings;   // lines for stderr: skipped pointers, walks that stopped, ...
  int64_t SkippedPointers = 0;         // they lead outside the data
  int64_t Missing = 0;                 // --at positions and pointers where the plug-in gives no string
};

// The strings into *strings, which must be empty, with `data` made the
// plug-in's data view. `opening`, where given, is the plug-in's session
// still being opened (StartSession): it is waited for, and what it threw
// thrown, only once the positions that need no plug-in are gathered. The
// blocks must have passed CheckBlocks. With `keepBytes`, the strings' bytes
// are kept too.
// made(n), where given, says on this thread that Strings[0, n) and their
// Pointers are final: other threads may read them from then on, since neither
// vector moves once the reading of positions in order has begun. With
// `budgets`, the strings that no pointer reaches get their MostCharacters.
void ReadJobStrings(THostPlugin& plugin, std::future<void>* opening, std::string_view data,
                    const std::vector<TBlock>& blocks, bool keepBytes, TJobStrings* strings,
                    const std::function<void(size_t)>& made = nullptr, TCharacterBudgets* budgets = nullptr);

// The names of the --pointers blocks, as a dump's notes give them, in order.
std::vector<std::string> PointerTableNames(const std::vector<TBlock>& blocks);

// The dump's entry of `string`, with its notes (and, for a string no pointer
// reaches, its index in its block) and its bytes shown through
// `coding`, into *entry, whose storage it reuses. It frees the string's Bytes.
// `tables` are the PointerTableNames of the job's blocks.
void EntryOf(const TJobStrings& strings, TJobString& string, const TTextCoding& coding,
             const std::vector<std::string>& tables, TEntry* entry);

// What packing must not take: the tables, and the strings without pointers,
// which stay where they are. For CheckSpace.
// The job's pointer tables, and its other blocks, as the entries' notes name
// them, with where each starts: for carrying an earlier version's dump.
void BlockPlaces(const std::vector<TBlock>& blocks, std::vector<TBlockPlace>* tables, std::vector<TBlockPlace>* others);

std::vector<TNamedRange> RangesToKeep(const TJobStrings& strings, const std::vector<TBlock>& blocks);
