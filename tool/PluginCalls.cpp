/*
 * Wraps the plug-in's calls so that callers handle plain strings: results are copied or measured,
 * then released. Lists from GetStrings go back through DisposeStrings, while lists made here are
 * freed with HostFreeList.
 */
#include "PluginCalls.h"

#include "host/HostMemory.h"

static std::string Encoded(THostPlugin& plugin, const TTextStringList* list) {
  HostString result = nullptr;
  plugin.GetData(&result, list);
  std::string bytes = Bytes(result);
  HostRelease(result);
  return bytes;
}

bool StringAt(THostPlugin& plugin, int32_t position, std::string* bytes, std::string* stored) {
  TTextStringList* list = plugin.GetStrings(position);
  if (!list) return false;
  *bytes = list->First ? Bytes(list->First->Str) : std::string();
  // The plug-in's list must still be alive for GetData, so this comes before DisposeStrings.
  if (stored) *stored = Encoded(plugin, list);
  plugin.DisposeStrings(list);
  return true;
}

size_t EncodedLength(THostPlugin& plugin, const std::string& bytes) {
  TTextStringList* list = HostMakeList({HostMakeString(bytes)});
  HostString result = nullptr;
  plugin.GetData(&result, list);
  // The length is taken from the result itself, which spares a copy of a large string.
  const size_t length = HostStringLength(result);
  HostRelease(result);
  HostFreeList(list);
  return length;
}

std::string Encode(THostPlugin& plugin, const std::vector<TPiece>& pieces) {
  std::vector<HostString> strings;
  // An empty piece keeps its place in the list as a null string.
  for (const TPiece& piece : pieces) strings.push_back(piece.Empty ? nullptr : HostMakeString(piece.Bytes));
  TTextStringList* list = HostMakeList(strings);
  std::string bytes = Encoded(plugin, list);
  HostFreeList(list);
  return bytes;
}
