#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// One node of a list the tool hands to GetData.
struct TPiece {
  bool Empty = false;  // a node whose string is null
  std::string Bytes;
};

// A piece as written on the command line:
//   41004200   hex digits, two per byte
//   @PATH      the bytes of a file
//   -          an empty node
//   a:TEXT     the argument's own bytes
//   u:TEXT     TEXT as UTF-16LE
// Throws TToolError for bad hex or an unreadable file.
TPiece ParsePiece(const std::string& argument);
std::vector<TPiece> ParsePieces(const std::vector<std::string>& arguments);

// A position: decimal (a leading minus allowed) or 0x hex, within 32 bits
// signed. Throws TToolError otherwise.
int32_t ParsePosition(const std::string& argument);
