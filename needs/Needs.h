#pragma once
#include <stddef.h>
#include <stdint.h>

#include "../runtime/HostString.h"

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

// A new empty list; never null (a refused block stops the process).
TTextStringList* Init();

// Appends a node with an empty Str and returns it; the caller fills Str.
TTextString* Add(TTextStringList* list);

// Frees every node and gives up its string reference; the list stays, empty.
TTextStringList* Clear(TTextStringList* list);

// Clear, then free the list block itself. A null list is nothing to free.
void DisposeList(TTextStringList* list);
