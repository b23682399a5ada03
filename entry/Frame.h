#pragma once
#include <stdint.h>

#include "Format.h"

// The frame's part of GetStrings and GetData, apart from the exports so that the
// native fuzz build runs this same code.

// Null for a position outside the data (signed comparisons), and then no byte is
// read; otherwise a one-node list whose string the format fills. The list
// made by Init and one Add, each field written once.
inline TTextStringList* StringsAt(const uint8_t* data, int32_t dataSize, int32_t position) {
  if (position < 0 || position >= dataSize) return nullptr;
  auto* list = static_cast<TTextStringList*>(MemGet(sizeof(TTextStringList)));
  auto* node = static_cast<TTextString*>(MemGet(sizeof(TTextString)));
  *node = {ReadString(data, dataSize, position), nullptr};
  *list = {node, node, 1};
  return list;
}

// A result variable gives up its old string only once the new one exists.
inline void StoreEncoded(HostString* variable, const TTextStringList* list) {
  if (variable) HostStringStore(*variable, EncodeStrings(list));
}
