#pragma once
#include <stdint.h>

#include "../runtime/CopyBytes.h"
#include "Needs.h"

// JoinList for any number of nodes: a pass for the total, then the copies. Out
// of line: taken into the flattened GetData, its loops ran slower.
__attribute__((noinline)) inline HostString JoinNodes(const TTextStringList* list, uint32_t header, uint32_t cap) {
  // Saturates at the cap, so lists that share one string many times cannot wrap.
  uint32_t payload = 0;
  for (const TTextString* node = list ? list->First : nullptr; node && payload < cap; node = node->Next) {
    uint32_t length = HostStringLength(node->Str);
    payload = length < cap - payload ? payload + length : cap;
  }
  // A total beyond what a string can hold asks for a block the allocator refuses.
  HostString joined = HostStringNew(payload <= 0xFFFFFFFFu - header ? header + payload : 0xFFFFFFFFu);
  if (!joined) return nullptr;
  __builtin_memset(joined, 0, header);
  uint8_t* to = joined + header;
  for (const TTextString* node = list ? list->First : nullptr; payload; node = node->Next) {
    if (!node->Str) continue;  // nothing to read from a null string
    uint32_t length = HostStringLength(node->Str);
    if (length > payload) length = payload;
    CopyBytes(to, node->Str, length);
    to += length;
    payload -= length;
  }
  return joined;
}

// A new string of `header` bytes, left zero for the caller to fill, followed by
// the node strings of `list` in reading order, cut after `cap` payload bytes.
// Null only when header and payload are both empty. Allocated once, at its
// final size; the list is only read. Inline, so that GetData of one node is one
// function.
inline HostString JoinList(const TTextStringList* list, uint32_t header, uint32_t cap) {
  const TTextString* first = list ? list->First : nullptr;
  if (first && !first->Next && first->Str) {
    // One node, what a host mostly hands back: one pass, its length is the total.
    const uint32_t length = HostStringLength(first->Str) < cap ? HostStringLength(first->Str) : cap;
    HostString joined = HostStringNew(header + length);
    __builtin_memset(joined, 0, header);
    CopyBytes(joined + header, first->Str, length);
    return joined;
  }
  return JoinNodes(list, header, cap);
}
