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
// data. `clean` judges a string's bytes; `data` is the plug-in's data view.
void MarkPointedStarts(THostPlugin& plugin, const std::string& data,
                       const std::function<bool(std::string_view)>& clean, std::vector<TTextHit>& hits);
