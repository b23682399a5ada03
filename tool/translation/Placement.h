#pragma once
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Blocks.h"
#include "Packing.h"
#include "Pointers.h"

// Where insert writes each string of a job. Portable: no Windows.

// A pointer that leads to a string, and its table.
struct TPointerOf {
  size_t Table = 0;  // index into the job's tables
  TPointer Pointer;
};

// A string's pointers: a run of a list of them that the job holds.
struct TPointerRun {
  uint32_t First = 0;
  uint32_t Count = 0;
};

struct TStringToPlace {
  int64_t Position = 0;
  int64_t Extent = 0;    // the bytes it occupies now
  TPointerRun Pointers;  // none: it stays where it is
  bool Changed = false;  // NewBytes differ from the bytes there
  // Bytes that the caller keeps until the plan is carried out: the new bytes
  // of a whole job lie in one buffer.
  std::string_view NewBytes;
};

enum class TOutcome {
  Kept,             // unchanged: its bytes and pointers stay as they are
  InPlace,          // written at its position
  Moved,            // written elsewhere, its pointers rewritten
  DoesNotFit,       // not written: it has no pointers and needs more than its extent
  SharesBytes,      // not written: it has no pointers and its extent holds another string of the job
  FitsNowhere,      // not written: no free range within its pointers' reach is long enough
};

// Written: InPlace or Moved.
bool Written(TOutcome outcome);

struct TPlace {
  TOutcome Outcome = TOutcome::Kept;
  int64_t Position = 0;  // where the new bytes go when written
  std::string Why;       // one line for a string not written
};

struct TPlan {
  std::vector<TPlace> Places;   // per string, in the order given
  std::vector<TRange> Vacated;  // old bytes of written strings that no string takes now
  std::vector<TRange> Left;     // free space that no string took
  int64_t DataSize = 0;         // afterwards: more than before when the file grows
};

// Strings without pointers stay where they are, the new bytes at the start of
// the old extent. Strings with pointers are packed (Pack) into the extents of
// the changed ones and the ranges of `space`, less every byte that must stay:
// the tables and the strings that are kept or written in place. Each goes
// only where every pointer that leads to it can hold its new position. One
// that fits nowhere keeps its old bytes, and its Why gives its reach and the
// free space there. The same input gives the same plan.
// `pointers` holds the strings' pointers, `tables` the tables they index.
TPlan PlanInsert(const std::vector<TStringToPlace>& strings, const std::vector<TPointerOf>& pointers,
                 const std::vector<TPointerTable>& tables, const TSpace& space, int64_t dataSize);

// The data with the plan carried out: the new bytes written, the pointers of
// moved strings rewritten, and with `fill` the vacated bytes and any new bytes
// of a grown file between strings filled with it (else old bytes stay and
// grown ones are 00). In the data's own buffer: move it in where it is not
// needed after.
std::string ApplyPlan(std::string data, const std::vector<TStringToPlace>& strings,
                      const std::vector<TPointerOf>& pointers, const std::vector<TPointerTable>& tables,
                      const TPlan& plan, std::optional<uint8_t> fill);
