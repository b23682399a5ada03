#pragma once
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "Entry.h"

// What the PO and CSV readers share: the text they take, the text they put in
// messages, and the check that no position comes twice.

// UTF-8 without zero bytes: the offset of the first byte in [from, end) that
// is not, else npos. A character may run on past `end` to be whole.
size_t FirstNonText(std::string_view text, size_t from = 0, size_t end = std::string::npos);

// Without spaces, tabs and carriage returns at either end.
std::string_view Trimmed(std::string_view text);
// One line: line breaks and the other ASCII control characters become spaces.
std::string OneLine(std::string_view text);
// Whether OneLine gives the text as it is: it holds no control character.
bool IsOneLine(std::string_view text);
// OneLine, then Trimmed: what a one-line value reads back as.
std::string TrimmedLine(std::string_view text);
// Text of a file in a message: in quotes, one line, and cut where it is long.
std::string Quoted(std::string_view text);
std::string Lower(std::string_view text);

// The first position that comes twice, in the order of the lines: "LINE:
// position P again; it is also on line N" in *error. lines[i] is the line of
// entries[i]. False when each position comes once.
bool FindRepeatedPosition(const std::vector<TEntry>& entries, const std::vector<uint32_t>& lines, std::string* error);
