#pragma once
#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

#include "CharacterTable.h"
#include "Views.h"

// Text that a string may hold, as a user types it: shown text with escapes,
// in a view or through a character table. Portable: no Windows.

// The text, what a string holds where it holds the text, and how the view or
// table shows the string. A query keeps pointers to the view and the table:
// both outlive it.
struct TTextQuery {
  std::string Needle;  // the bytes the view or table writes for the text
  std::string Shown;   // the text as the view or table shows those bytes
  const TTextView* View = nullptr;
  const TCharacterTable* Table = nullptr;  // when given, instead of View
};

// Throws TToolError for empty text, a bad escape or a character that the view
// or table cannot write, naming the text by `option`, the caller's.
TTextQuery TextQuery(const std::string& text, const TTextView& view, const TCharacterTable* table,
                     const std::string& option);

// The bytes as the query's view or table shows them.
std::string ShowQueryText(const TTextQuery& query, const std::string& bytes);

// Whether the string holds the text: its bytes hold the needle, and where they
// do, its shown text reads the query's whole characters, not parts of others
// (the second byte of a UTF-16 character, a byte shown as an escape).
bool HoldsText(const TTextQuery& query, std::string_view bytes);

// Where in the bytes the string holds the text as HoldsText means it: the
// offsets of the needle that the bytes before and after it leave whole, so
// that each part shows as it does within the whole.
std::vector<size_t> TextPlaces(const TTextQuery& query, std::string_view bytes);

// The same with what the string shows, read in one pass where a view reads
// it (a character at a time, as the view reads it from the start).
struct TTextReading {
  std::vector<size_t> Places;
  std::string Shown;  // the whole string
  // Shown's length before the last byte, where a character begins there;
  // npos elsewhere.
  size_t ShownBeforeLastByte = std::string::npos;
};
TTextReading ReadText(const TTextQuery& query, std::string_view bytes);
