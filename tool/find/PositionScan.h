#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>

#include "host/HostPlugin.h"

// Reads the string at every position of the data, as find does. A count read
// from arbitrary bytes may claim megabytes, which the plug-in would copy at
// each position; so the plug-in sees the data through windows, each position
// with at least ScanWindow bytes from it to its window's end.
const int32_t ScanWindow = 1024;

// A string that reaches within this many bytes of its window's end may run on
// past it: only the whole data tells.
const int32_t ScanMargin = 64;

// One position as read through its window. List, Bytes and the plug-in's data
// view hold only during the visit; GetData may be called on List meanwhile.
struct TScanRead {
  int32_t Position = 0;
  const TTextStringList* List = nullptr;  // never null: positions without a string are not visited
  std::string_view Bytes;                 // the first node's string
  bool MayRunOn = false;                  // it nears the window's end, which is not the data's
};

// Visits the positions from..to (to not included) in order. Afterwards the
// plug-in's data view is the whole data again.
void ScanPositions(THostPlugin& plugin, const std::string& data, int32_t from, int32_t to,
                   const std::function<void(const TScanRead&)>& visit);

// What GetData stores for the list, and whether those bytes stand in the data
// at `position`: the string writes back as it stands.
bool WritesBackInPlace(THostPlugin& plugin, const TTextStringList* list, const std::string& data, int32_t position,
                       std::string* stored);
