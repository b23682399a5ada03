#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "output/Rows.h"
#include "plugin/Session.h"
#include "plugin/StringExtent.h"
#include "text/CharacterTable.h"
#include "translation/PointerSearch.h"

// What the modes of find share: the plug-in over the whole data, and how rows
// show strings. The data view is the whole data between the modes' scans.
struct TFindContext {
  TSession& Session;
  const std::string& Data;
  const TOutputStyle& Style;
  const TCharacterTable* Table;  // the style's table, for the query; null: its view shows text
};

// A string's text as a row shows it: through the table when one is given,
// cut as StringRow cuts it.
std::string FoundText(const TFindContext& context, const std::string& bytes);

// The row of `read` for a string, with its extent.
std::string FoundRow(const TFindContext& context, int64_t position, const TStringExtent& extent);

int FindText(const TFindContext& context, const std::string& text, bool all);
// What find --tables is asked for.
struct TTablesAsked {
  int64_t Most = 20;          // rows to show
  int64_t FewestStrings = 6;  // a table leads to at least this many strings
  bool All = false;           // the candidates below the threshold too
  std::vector<TAddressMap> Maps;  // read the values through these, no base sought (TTableSearch)
};

int FindTablesIn(const TFindContext& context, const TTablesAsked& asked);
// With `output`, the places found are written there too, as a pointer list
// (PointerList.h) that dump and insert take; nothing when none is found.
int FindPointers(const TFindContext& context, const TPointerTable& table, const std::vector<int64_t>& positions,
                 const std::string& output);
