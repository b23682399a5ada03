#pragma once
#include <stdint.h>

#include <vector>

#include "../needs/Needs.h"

std::vector<uint8_t> Bytes(HostString s);

// The node strings of `list` (null: none) joined in reading order.
std::vector<uint8_t> Joined(const TTextStringList* list);

// Checks what encoding `list` gave: the bytes `expected` (none: null), either in
// a string of its own made during the call, in which `gets` blocks were taken,
// or, where the format allows it, as the counted string of the list's only
// non-empty node. Returns true in that last case.
bool CheckEncoded(const TTextStringList* list, HostString result, const std::vector<uint8_t>& expected, uint32_t gets);
