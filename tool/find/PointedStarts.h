#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostPlugin.h"
#include "TextStarts.h"

// Which clean starts of the hits a table of pointers leads to. A value equal
// to a position is found somewhere in most data, so one alone says nothing:
// two values a step apart (2 to 16 bytes, 2 to 4 bytes each, either order)
// must lead, with one base, to two clean starts of the hits, and two more
// entries of that step, next to them, to clean strings that stand in the
// data. `data` is the plug-in's data view.

// What a string is judged by.
struct TPointedJudges {
  std::function<bool(int64_t position)> MayBeClean;  // from the data's bytes alone, before the plug-in reads it
  std::function<bool(std::string_view bytes)> Clean;  // its whole text, as the plug-in reads it
};

void MarkPointedStarts(THostPlugin& plugin, const std::string& data, const TPointedJudges& judges,
                       std::vector<TTextHit>& hits);
