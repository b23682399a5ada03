#pragma once
#include <stdint.h>

#include <vector>

// What one format promises, written out plainly, for the targets to hold the
// plug-in's code to. Each format's oracle is linked with that format only.

struct TExpectedRead {
  uint32_t Offset;  // the node string starts this many bytes after the position
  uint32_t Length;  // and holds this many bytes of the data
  uint32_t Stored;  // >0: the string lies whole in the data, and encoding it
                    // gives back these bytes from the position on
};

// 0 <= position < size.
TExpectedRead ExpectedRead(const uint8_t* data, uint32_t size, uint32_t position);

// The bytes to store for node strings whose join is `joined`; empty: no string.
// By value, so that a format that stores the join as it is needs no copy.
std::vector<uint8_t> ExpectedEncoding(std::vector<uint8_t> joined);

// Whether encoding may hand back the one non-empty node's own string.
extern const bool EncodingMayShareOnlyNode;
