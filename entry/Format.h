#pragma once
#include <stdint.h>

#include "../needs/Needs.h"

// What each format source gives the frame.

// The node string for the string at data[position]; 0 <= position < dataSize.
// Reads only data[position .. dataSize) and returns a new reference, or null.
HostString ReadString(const uint8_t* data, int32_t dataSize, int32_t position);

// The bytes to store for `list` (null: no list), as a reference the caller now
// holds. The list and its strings are only read.
HostString EncodeStrings(const TTextStringList* list);
