#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Pointers.h"
#include "Range.h"

// Where a job's strings are, as the command line gives it. Portable: no Windows.

struct TBlock {
  enum TKind { Walk, At, Pointers } Kind = Walk;
  std::string Option;              // the form's name in messages, from its parser
  TRange Range;                    // Walk: the strings that start in it
  std::vector<int64_t> Positions;  // At
  TPointerTable Table;             // Pointers
};

// Positions are decimal or 0x hex, 0 to 0x7FFFFFFF (the most a host's data can
// hold). Each parser throws TToolError naming the part that is wrong, the form
// named by `option`: the caller's, such as "--pointers", which the block keeps.

// "A..B" or "A.." (to the end of the data); B after A. `option` ("--walk",
// "--space") names the form in messages.
TRange ParseRange(const std::string& form, const std::string& option);

// --walk A..B
TBlock ParseWalk(const std::string& form, const std::string& option);

// --at POS..., or the lines of a --at @FILE: one position a line, blank lines
// allowed. `name` is the file's, for the messages' line numbers.
TBlock ParseAt(const std::vector<std::string>& positions, const std::string& option);
TBlock ParseAtList(const std::string& contents, const std::string& name, const std::string& option);

// --pointers START,COUNT|..END,SIZE,ORDER[,STEP][,BASE]: SIZE 1 to 4, ORDER
// le or be (little or big), STEP (empty or left out: SIZE) at least SIZE, BASE
// a signed number within 32 bits either way, or another of MapForms.h. ..END
// is where the table ends (not included); it holds the pointers that fit whole
// before it.
TBlock ParsePointers(const std::string& form, const std::string& option);

// The forms as a user would type them: "0x100..0x200", "0x100,40,2,le,2,-0x10".
std::string RangeOption(const TRange& range);
std::string PointersOption(const TPointerTable& table);
std::string BlockName(const TBlock& block);  // "--walk 0x100..0x200", "--at 0x40 0x80", ...
// Every block as options that give it again, each --at with all its positions:
// "--walk 0x100..0x200 --at 0x40 0x80 --pointers 0x10,4,2,le".
std::string BlocksLine(const std::vector<TBlock>& blocks);

// The bytes a block takes before any string is read: a walk its range (cut
// at the end of the data), a table its pointers, each --at position its first
// byte. Strings' extents need the plug-in, so they are the command's to check.
std::vector<TRange> BlockRanges(const TBlock& block, int64_t dataSize);

// Throws TToolError for a block that starts outside the data or a table that
// runs past its end, and for two blocks that share a byte: both named.
void CheckBlocks(const std::vector<TBlock>& blocks, int64_t dataSize);

// A range with what it is, for messages.
struct TNamedRange {
  TRange Range;
  std::string What;
};

// The first two ranges (in order of their start) that share a byte, or false.
// Empty ranges share nothing.
bool FindOverlap(std::vector<TNamedRange> ranges, TNamedRange* first, TNamedRange* second);
