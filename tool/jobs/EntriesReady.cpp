/*
 * Hands a growing count from a reading thread to waiting ones, with one lock over the whole state
 * and one condition variable for each kind of change.
 */
#include "EntriesReady.h"

void TellReady(TEntriesReady& ready, size_t count, bool done) {
  AcquireSRWLockExclusive(&ready.Lock);
  ready.Ready = count;
  ready.Done = done;
  ReleaseSRWLockExclusive(&ready.Lock);
  WakeAllConditionVariable(&ready.Changed);
}

void TellAbandoned(TEntriesReady& ready) {
  AcquireSRWLockExclusive(&ready.Lock);
  ready.Abandoned = true;
  ReleaseSRWLockExclusive(&ready.Lock);
  WakeAllConditionVariable(&ready.Changed);
}

size_t WaitReady(TEntriesReady& ready, size_t want, bool* more) {
  AcquireSRWLockExclusive(&ready.Lock);
  // A sleeper may wake with nothing changed or with too small a count, so the state is tested
  // again each time.
  while (ready.Ready < want && !ready.Done && !ready.Abandoned)
    SleepConditionVariableSRW(&ready.Changed, &ready.Lock, INFINITE, 0);
  // This may be more than `want`, or less once done.
  const size_t count = ready.Abandoned ? 0 : ready.Ready;
  *more = !ready.Done && !ready.Abandoned;
  ReleaseSRWLockExclusive(&ready.Lock);
  return count;
}
