#pragma once
#include <string>
#include <string_view>

#include "Entry.h"

// A dump as a gettext PO file, in UTF-8. Each entry:
//   #. extent: 12 bytes           the notes of AppendNoteLines
//   #: game.bin:0x00000010        the position again, as a reference to the
//                                 source file, for tools that drop msgctxt
//   #, fuzzy, cut-by-end-of-data, writes-back-differently
//   msgctxt "0x00000010"          the position, which keeps equal texts apart
//   msgid "..."                   the text
//   msgstr "..."                  the translation (see TranslationCell)
// The header holds every standard field, charset=UTF-8, and the dump's header
// as X-Tbx-NAME fields. gettext's msgcat keeps only the flags it knows, so
// cut and differing strings are also extracted comments.
std::string WritePo(const TDump& dump);
// The same in parts, for a dump written as it is made: the header entry, then
// each entry appended, its reference naming `source`: the header's Source as
// TrimmedLine gives it (no reference where that is empty).
std::string PoHead(const TDumpHeader& header);
void AppendPoEntry(std::string& po, const TEntry& entry, const std::string& source);
// What an earlier version held: the old original of a fuzzy translation as
// #| msgid lines (part of AppendPoEntry), and an obsolete entry as #~ lines,
// which go after every entry.
void AppendPoPrevious(std::string& po, const std::string& previousText);
void AppendPoObsolete(std::string& po, const TEntry& entry);

// Takes any wrapping, the C escapes, comments of every kind, the old original
// of #| msgid lines, and obsolete (#~) entries, into Obsolete; an obsolete
// entry that does not read is passed over, as it names no string. An entry
// without msgctxt takes its position from its reference, and so does one whose
// msgctxt is a reference (FILE:0xPOS), as xliff2po writes for repeated texts.
// False, with *error as "LINE: what is wrong", for a file that does not parse,
// is not UTF-8, has an entry with no position or with two that disagree, or
// gives a position twice.
bool ReadPo(std::string_view text, TDump* dump, std::string* error, TEntryTexts texts = TEntryTexts::Kept);
