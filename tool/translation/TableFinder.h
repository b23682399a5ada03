#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Pointers.h"

// Finds pointer tables from what a plug-in reads. Portable: no Windows.
//
// A table is found by its pointers: evenly spaced values that, with one base
// added, lead to positions where strings are read, strings that do not
// overlap, in any order and with any bytes between them. The values are 2, 3
// or 4 bytes, in either order, at every step from their size up to 16 bytes.
// Each size and order is one pass over the data that looks for runs of values
// near each other; the base of a run is the one under which its values lead
// to strings that fit beside each other, and from there the table takes every
// pointer before and after that leads to a string among its own. One-byte
// pointers are left out: any run of small bytes would pass for a table.

// What the plug-in reads at each position: 0 for no string (none, or an
// empty one), else the string's extent, at most LongestExtent, with
// InexactString set where its stored bytes do not stand in the data.
using TStringExtents = std::vector<uint16_t>;
const uint16_t InexactString = 0x8000;
const uint16_t LongestExtent = 0x7FFF;

inline int32_t ExtentOf(uint16_t at) { return at & LongestExtent; }

// Why a table ends on one side.
enum class TTableEnd {
  DataEnds,    // the next pointer's bytes would lie outside the data
  Outside,     // the next value leads outside the data
  NoString,    // it leads where no string is read
  Overlaps,    // it leads into one of the table's strings, or its string covers one
  Far,         // it leads to a string far from the table's strings
  AmongTable,  // it leads into the table's own bytes
  Repeats,     // the values beyond repeat one value, as zero bytes do
};

const char* TableEndText(TTableEnd end);

struct TFoundTable {
  TPointerTable Table;
  int64_t Lands = 0;    // pointers that lead to strings of the table
  int64_t Outside = 0;  // pointers inside the table that lead outside the data
  int64_t Strings = 0;  // distinct strings the pointers lead to
  int64_t Exact = 0;    // of those, strings whose stored bytes stand in the data
  int64_t Tails = 0;    // of those, strings that end where the string a byte before them ends
  int64_t Spread = 0;   // from the first string to the last
  int Order = 0;        // 1: the strings follow the pointers, -1: backwards, 0: neither
  TTableEnd Before = TTableEnd::DataEnds, After = TTableEnd::DataEnds;
};

struct TTableSearch {
  int64_t FewestStrings = 6;  // a table leads to at least this many strings
  // Empty: values plus a base that is sought. Else the values are read
  // through each of these maps (table-bank, bank32k, flat4m) of the sizes
  // they take, and no base is sought; a table-bank table lies in one bank.
  std::vector<TAddressMap> Maps;
};

struct TTablesFound {
  std::vector<TFoundTable> Tables;
  // Runs of values that no base was sought for: in a large file, only the
  // longest runs are searched over the whole data.
  int64_t RunsLeft = 0;
};

// Whether a candidate is above the threshold: three in four of its pointers
// lead to strings, as do all but a few of those inside the data, and three in
// four of its strings are exact.
bool Convincing(const TFoundTable& found);

// Runs of evenly spaced values near each other, the longest first: where
// tables may be. Found from the data alone, so that the search may go on while
// the plug-in reads.
struct TValueLayout {
  int Size = 0;
  bool BigEndian = false;
  int64_t Step = 0;
};

struct TValueRun {
  TValueLayout Layout;
  int64_t First = 0, Last = 0;  // places of its first and last value
  int64_t Changes = 0;          // how often the value changes: distinct values at most one more
};

struct TValueRuns {
  std::vector<TValueRun> Runs;
};

TValueRuns FindValueRuns(const std::string& data, const TTableSearch& search);

// The candidates, best first: convincing ones, then the most pointers that
// lead to strings, then the most strings. Of two readings of the same bytes
// only the better is given; where they explain as many pointers, the smaller
// pointer wins when it still reaches every byte of the data: the bytes that
// the larger reads beside it are filler.
TTablesFound FindTables(const std::string& data, const TStringExtents& extents, const TValueRuns& runs,
                        const TTableSearch& search);
// Both steps at once.
TTablesFound FindTables(const std::string& data, const TStringExtents& extents, const TTableSearch& search = {});
