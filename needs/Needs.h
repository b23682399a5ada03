#pragma once
#include <stddef.h>
#include <stdint.h>

#include "../runtime/HostString.h"
#include "../runtime/Memory.h"

// The node and the list in which strings cross to and from the host. Their
// layout is shared with the host, which builds and frees them too.
//
// Ownership: the list block (12 bytes) and every node block (8 bytes) come from
// the shared allocator. The list owns its nodes; each node owns one reference to
// its Str. Readers follow Next from First; only Add uses Last.
struct TTextString {
  HostString Str;
  TTextString* Next;
};

struct TTextStringList {
  TTextString* First;
  TTextString* Last;
  int32_t Count;
};

static_assert(sizeof(void*) == 4, "the host's layout is 32-bit");
static_assert(sizeof(TTextString) == 8 && offsetof(TTextString, Str) == 0 && offsetof(TTextString, Next) == 4,
              "node layout");
static_assert(sizeof(TTextStringList) == 12 && offsetof(TTextStringList, First) == 0 &&
                  offsetof(TTextStringList, Last) == 4 && offsetof(TTextStringList, Count) == 8,
              "list layout");

// A new empty list; never null (a refused block stops the process). These are
// inline: every string the host reads passes through them.
inline TTextStringList* Init() {
  auto* list = static_cast<TTextStringList*>(MemGet(sizeof(TTextStringList)));
  *list = {nullptr, nullptr, 0};
  return list;
}

// Appends a node with an empty Str and returns it; the caller fills Str.
inline TTextString* Add(TTextStringList* list) {
  auto* node = static_cast<TTextString*>(MemGet(sizeof(TTextString)));
  *node = {nullptr, nullptr};
  if (!list->First)
    list->First = node;
  else
    list->Last->Next = node;
  list->Last = node;
  ++list->Count;
  return node;
}

// Frees every node and gives up its string reference; the list stays, empty.
inline TTextStringList* Clear(TTextStringList* list) {
  while (TTextString* node = list->First) {
    list->First = node->Next;
    HostStringRelease(node->Str);
    MemFree(node);
  }
  list->Count = 0;
  list->Last = nullptr;
  return list;
}

// Frees every node, giving up its string reference, then the list block
// itself. A null list is nothing to free. Unlike Clear it leaves the blocks
// as they are, since nothing reads them again.
inline void DisposeList(TTextStringList* list) {
  if (!list) return;
  for (TTextString* node = list->First; node;) {
    TTextString* next = node->Next;
    HostString str = node->Str;
    HostStringRelease(str);
    MemFree(node);
    node = next;
  }
  MemFree(list);
}
