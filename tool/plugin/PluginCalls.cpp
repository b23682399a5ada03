/*
 * Pairs each list with its release: one from GetStrings goes back through DisposeStrings, one made
 * by the host through HostFreeList. What GetData returns is released by the host in WithEncoded.
 * StringAt copies the bytes out, while WithStringAt lends views of them.
 */
#include "PluginCalls.h"

#include "host/HostMemory.h"

namespace {

// Into the caller's string, so that one kept from row to row keeps its block.
void AssignBytes(std::string& bytes, HostString s) {
  if (s)
    bytes.assign(reinterpret_cast<const char*>(s), HostStringLength(s));
  else
    bytes.clear();
}

std::string_view View(HostString s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s), HostStringLength(s)) : std::string_view();
}

template <class Use>
void WithEncoded(THostPlugin& plugin, const TTextStringList* list, Use use) {
  // Starts as null, which `use` sees if the plug-in stores nothing. The string lives only while
  // `use` runs, so anything kept must be copied there.
  HostString result = nullptr;
  plugin.GetData(&result, list);
  use(result);
  HostRelease(result);
}

}  // namespace

bool StringAt(THostPlugin& plugin, int32_t position, std::string* bytes, std::string* stored) {
  TTextStringList* list = plugin.GetStrings(position);
  if (!list) return false;
  // A list without a node, or with a null string, counts as an empty string that was found; only a
  // null list gives false.
  AssignBytes(*bytes, list->First ? list->First->Str : nullptr);
  if (stored) WithEncoded(plugin, list, [&](HostString s) { AssignBytes(*stored, s); });
  plugin.DisposeStrings(list);
  return true;
}

bool WithStringAt(THostPlugin& plugin, int32_t position,
                  const std::function<void(std::string_view bytes, std::string_view stored)>& use) {
  TTextStringList* list = plugin.GetStrings(position);
  if (!list) return false;
  const HostString first = list->First ? list->First->Str : nullptr;
  // Runs before DisposeStrings because `first` points into the list.
  WithEncoded(plugin, list, [&](HostString s) { use(View(first), View(s)); });
  plugin.DisposeStrings(list);
  return true;
}

std::string Encode(THostPlugin& plugin, const std::vector<TPiece>& pieces) {
  std::vector<HostString> strings;
  // A null node differs from a piece of zero bytes, such as an empty file, which still goes
  // through HostMakeString.
  for (const TPiece& piece : pieces) strings.push_back(piece.Empty ? nullptr : HostMakeString(piece.Bytes));
  TTextStringList* list = HostMakeList(strings);
  std::string bytes;
  WithEncoded(plugin, list, [&](HostString s) { AssignBytes(bytes, s); });
  HostFreeList(list);
  return bytes;
}

size_t EncodedSize(THostPlugin& plugin, const char* bytes, size_t size) {
  TTextStringList* list = HostMakeList({HostMakeStringFrom(bytes, size)});
  size_t encoded = 0;
  // A null result counts as 0 bytes.
  WithEncoded(plugin, list, [&](HostString s) { encoded = s ? HostStringLength(s) : 0; });
  HostFreeList(list);
  return encoded;
}
