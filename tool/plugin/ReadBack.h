#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Pieces.h"
#include "host/HostPlugin.h"

// What a host would read where bytes were written: the check that nothing the
// user gave was lost on the way, since plug-ins cut and merge without a word.

// The string GetStrings gives at `position` of `data`, which becomes the
// plug-in's data view; empty for none.
std::string ReadBack(THostPlugin& plugin, const std::string& data, int32_t position = 0);

// The bytes the pieces hold, all together.
size_t PiecesLength(const std::vector<TPiece>& pieces);

// Empty when reading back the encoded bytes gives all the pieces' bytes, else
// a warning line with both counts.
std::string CutWarning(size_t piecesLength, size_t readBack);

// Empty unless the string written at `position` reads back longer in place
// than on its own: it runs into what follows (for a format whose strings carry
// their end, it has none).
std::string RunOnWarning(int64_t position, size_t alone, size_t inPlace, bool needEnd);
