#pragma once
#include <stdint.h>

#include "Needs.h"

// A new string of `header` bytes, left zero for the caller to fill, followed by
// the node strings of `list` in reading order, cut after `cap` payload bytes.
// Null only when header and payload are both empty. Allocated once, at its
// final size; the list is only read.
HostString JoinList(const TTextStringList* list, uint32_t header, uint32_t cap);
