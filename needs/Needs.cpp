/*
 * Builds and takes apart the linked lists of strings. Add appends through Last without walking the
 * list, and DisposeList empties it with Clear before freeing its block.
 */
#include "Needs.h"

#include "../runtime/Memory.h"

TTextStringList* Init() {
  auto* list = static_cast<TTextStringList*>(MemGet(sizeof(TTextStringList)));
  *list = {nullptr, nullptr, 0};
  return list;
}

TTextString* Add(TTextStringList* list) {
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

TTextStringList* Clear(TTextStringList* list) {
  while (TTextString* node = list->First) {
    // First moves on before the node is freed, since Next cannot be read afterwards.
    list->First = node->Next;
    HostStringRelease(node->Str);
    MemFree(node);
  }
  list->Count = 0;
  list->Last = nullptr;
  return list;
}

void DisposeList(TTextStringList* list) {
  if (!list) return;
  MemFree(Clear(list));
}
