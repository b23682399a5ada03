#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "text/Views.h"

// One node of a list the tool hands to GetData.
struct TPiece {
  bool Empty = false;  // a node whose string is null
  std::string Bytes;
};

// A piece as written on the command line:
//   41004200   hex digits, two per byte
//   @PATH      the bytes of a file
//   -          an empty node
//   a:TEXT     TEXT as UTF-8
//   u:TEXT     TEXT as UTF-16LE
//   t:TEXT     TEXT in `view`, the command's text view
// TEXT holds the escapes the views show: \\ \n \r \t, and \xNN for the byte NN
// itself. Windows hands arguments over as UTF-16, so the bytes of an argument
// in another encoding never arrive: write them as t:TEXT in their view, or as
// \xNN. Throws TToolError for bad hex, a bad escape, a character the view
// cannot write or an unreadable file.
TPiece ParsePiece(const std::string& argument, const TTextView& view);
std::vector<TPiece> ParsePieces(const std::vector<std::string>& arguments, const TTextView& view);
