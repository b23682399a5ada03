#pragma once
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "Entry.h"

// A large PO read on several threads, with exactly what one reader gives, on
// success and on failure: the text is cut only where that reader is between
// entries with nothing pending, each part is read from a fresh entry, and a
// text that any part cannot show to read the same is read again on one thread.

// A PO line as the reader takes it: without its carriage return and the
// spaces and tabs before it.
std::string_view PoLineContent(std::string_view line);

// The offsets where `text` may be cut into at most `parts` parts, in order, one
// near each even cut. Each starts a # comment line (not #~) above which, past
// only blank and string lines, a msgstr line stands: the reader there finishes
// an entry that is whole and starts the next from nothing. Fewer where no such
// line is near.
std::vector<size_t> PoCuts(std::string_view text, size_t parts);

// ReadPo cut into at most `parts` parts, whatever the text's size, read on
// threads of their own or one after another on the caller's (where threads
// cost more than the reading, as under the sanitizers). *partsRead: how many
// parts gave the result; 1 where it came from one reader.
enum class TPartsRead { SideBySide, InTurn };
bool ReadPoInParts(std::string_view text, TDump* dump, std::string* error, TEntryTexts texts, size_t parts,
                   TPartsRead how = TPartsRead::SideBySide, size_t* partsRead = nullptr);

// What one reader makes of the lines of text[begin, end), numbered from 1.
struct TPoPart {
  TDump Dump;                   // a header only in the first part
  std::vector<uint32_t> Lines;  // each entry's msgctxt line
  uint32_t LineCount = 0;
};
// False, with *error as "LINE: what is wrong", at the first line that does not
// read; the part's end finishes the entry there. Only the first part takes a
// header: in any other it is a failure, as what one reader makes of it depends
// on the parts before.
bool ReadPoPart(std::string_view text, size_t begin, size_t end, bool first, TEntryTexts texts, TPoPart* part,
                std::string* error);
