#pragma once
#include <windows.h>

#include <stddef.h>

// How many of a dump's entries can be made, told by the thread that reads
// the strings to those that make the entries: the first Ready, and no more
// once Done. Abandoned: the strings could not all be read, and the dump stops.
struct TEntriesReady {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  size_t Ready = 0;
  bool Done = false;
  bool Abandoned = false;
};
void TellReady(TEntriesReady& ready, size_t count, bool done);
void TellAbandoned(TEntriesReady& ready);

// Once `want` entries are ready, or no more come: how many are ready, and
// whether more may come. None more once abandoned.
size_t WaitReady(TEntriesReady& ready, size_t want, bool* more);
