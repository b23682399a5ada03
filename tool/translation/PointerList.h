#pragma once
#include <string>
#include <vector>

#include "Blocks.h"

// A file of pointers that stand one by one, not in a table: one a line,
// "PLACE SIZE ORDER [BASE|base=...|map=...]" (the last part as MapForms.h
// reads it), blank lines and # comments allowed, with or without a byte
// order mark, CRLF or LF. Portable: no Windows.

// Each pointer a block of a table of one, named `option` ("--pointers") as
// such a table's form is, so that a dump's header gives them again. Throws
// TToolError naming `name` and the line for a line that does not parse or
// whose pointer its map does not take, and for a file without pointers.
std::vector<TBlock> ParsePointerList(const std::string& contents, const std::string& name, const std::string& option);

// The line of one pointer: "0x40 2 le", "0x40 2 le map=bank32k".
std::string PointerListLine(const TPointerTable& pointer);
