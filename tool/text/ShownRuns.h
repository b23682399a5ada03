#pragma once
#include <stddef.h>

#include <string>
#include <vector>

#include "CharacterTable.h"

// Shown text (Escapes.h) as a translator counts it, and its runs of \xNN
// escapes, which hold a string's control codes. Portable: no Windows.

// Where each character of the shown text starts: a UTF-8 character, or an
// escape (\\, \n, \r, \t, \xNN) taken as one. A bad escape or byte counts as
// one character of one byte.
std::vector<size_t> ShownCharacterStarts(const std::string& shown);

// A run of \xNN escapes one after another: their bytes, and the character (of
// ShownCharacterStarts, from 0) where the run starts.
struct TEscapeRun {
  std::string Bytes;
  size_t Character = 0;
  std::string Shown;  // as messages show it
};
std::vector<TEscapeRun> EscapeRuns(const std::string& shown);
// Through a table: each of its control codes, with its parameter bytes, is a
// run of its own, beside the runs of the escapes between them. False where
// the table does not write `shown`.
bool EscapeRuns(const std::string& shown, const TCharacterTable& table, std::vector<TEscapeRun>* runs);

// Empty when the translation holds the runs of the original, in any order;
// else the first difference, in the original's order: a run missing, added
// or changed, and how many differ in all. With a table, as it makes the runs;
// empty for a translation that it does not write (writing it says why).
std::string EscapeRunsDiffer(const std::string& original, const std::string& translation,
                             const TCharacterTable* table = nullptr);
