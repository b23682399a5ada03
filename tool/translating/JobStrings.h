#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "../text/TextCoding.h"
#include "../translation/Blocks.h"
#include "../translation/Entry.h"
#include "../translation/Placement.h"
#include "host/HostPlugin.h"

// The strings of a job's blocks, read through the plug-in: what dump writes
// out and insert writes back.

struct TJobString {
  int32_t Position = 0;
  std::string Bytes;         // what GetStrings gives, with any terminator
  int64_t Extent = 0;        // the bytes it occupies (StringExtent.h)
  bool ExtentExact = false;
  size_t Stored = 0;         // the bytes that writing it back unchanged stores
  bool Same = false;         // and those bytes are the ones there
  bool Cut = false;          // the end of the data cut it: one more byte would make it longer
  // Where the plug-in wants its strings to end (NeedEnd): the closing byte,
  // which the text leaves out and insert puts back. 0 for a cut string.
  size_t EndLength = 0;
  int Block = -1;            // the first --walk or --at block that names it, else -1
  std::vector<TPointerOf> Pointers;  // in the order of the tables and their indexes
};

struct TJobStrings {
  std::vector<TPointerTable> Tables;   // the --pointers blocks, in order
  std::vector<TJobString> Strings;     // by position, each once
  std::vector<std::string> Warnings;   // lines for stderr: skipped pointers, walks that stopped, ...
  int64_t SkippedPointers = 0;         // they lead outside the data
  int64_t Missing = 0;                 // --at positions and pointers where the plug-in gives no string
};

// `data` must be the plug-in's data view; it is again afterwards. The blocks
// must have passed CheckBlocks.
TJobStrings ReadJobStrings(THostPlugin& plugin, const std::string& data, const std::vector<TBlock>& blocks);

// The string's text: its bytes but the terminator, shown.
std::string TextOf(const TJobString& string, const TTextCoding& coding);

// One entry per string, with its notes, under `header`.
TDump DumpOf(const TJobStrings& strings, const std::vector<TBlock>& blocks, const TTextCoding& coding,
             const TDumpHeader& header);

// What packing must not take: the tables, and the strings without pointers,
// which stay where they are. For CheckSpace.
std::vector<TNamedRange> RangesToKeep(const TJobStrings& strings, const std::vector<TBlock>& blocks);
