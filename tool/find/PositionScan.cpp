/*
 * Shows the plug-in the data through overlapping windows and hands each string it reads to a
 * visitor, then tests whether a string would be stored as the very bytes that already stand at its
 * position. ScanPositions keeps ownership of each list and disposes of it as soon as the visitor
 * returns, so WritesBackInPlace can be called on a list from inside the visit but not later.
 */
#include "PositionScan.h"

#include <algorithm>

#include "host/HostMemory.h"

void ScanPositions(THostPlugin& plugin, const std::string& data, int32_t from, int32_t to,
                   const std::function<void(const TScanRead&)>& visit) {
  const int32_t size = static_cast<int32_t>(data.size());
  // A window of twice ScanWindow, moved on by ScanWindow, gives each position
  // at least ScanWindow bytes with one SetVariables for many positions.
  for (int64_t chunk = from; chunk < to; chunk += ScanWindow) {
    // Near the data's end the window shrinks: with 5000 bytes scanned from 0, the chunk at 4096
    // sees the last 904.
    const int32_t windowEnd = static_cast<int32_t>(std::min<int64_t>(size, chunk + 2 * ScanWindow));
    plugin.SetVariables(data.data() + chunk, static_cast<int32_t>(windowEnd - chunk));
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(to, chunk + ScanWindow));
    for (int32_t position = static_cast<int32_t>(chunk); position < last; ++position) {
      TTextStringList* list = plugin.GetStrings(static_cast<int32_t>(position - chunk));
      if (!list) continue;
      TScanRead read;
      read.Position = position;
      read.List = list;
      // The length comes from the 32-bit count just before the characters, so zero bytes inside
      // the string do not cut it short.
      if (list->First && list->First->Str)
        read.Bytes = std::string_view(reinterpret_cast<const char*>(list->First->Str),
                                      static_cast<size_t>(reinterpret_cast<const int32_t*>(list->First->Str)[-1]));
      // With 1048 bytes left in the window, a string of 984 bytes or more sets this, as 984 + 64 =
      // 1048.
      read.MayRunOn = windowEnd < size && int64_t(read.Bytes.size()) + ScanMargin >= windowEnd - position;
      visit(read);
      plugin.DisposeStrings(list);
    }
  }
  plugin.SetVariables(data.data(), size);
}

bool WritesBackInPlace(THostPlugin& plugin, const TTextStringList* list, const std::string& data, int32_t position,
                       std::string* stored) {
  HostString result = nullptr;
  plugin.GetData(&result, list);
  *stored = Bytes(result);
  HostRelease(result);
  // The room left is found by subtraction after the position is checked, so it cannot wrap below
  // zero. Empty stored bytes match at any position up to the data's end.
  return position >= 0 && static_cast<size_t>(position) <= data.size() &&
         stored->size() <= data.size() - static_cast<size_t>(position) &&
         data.compare(static_cast<size_t>(position), stored->size(), *stored) == 0;
}
