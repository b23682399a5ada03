#pragma once
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

// A character table in the field's usual form: a UTF-8 file (a byte order mark
// allowed, CRLF or LF, blank lines allowed) of one entry a line, HEX=TEXT, with
// a key of one or more bytes, with no space in or around it. TEXT is everything
// after the first '=', taken as it stands. Portable: no Windows.

struct TTableEntry {
  std::string Bytes;  // the key
  std::string Text;   // UTF-8
  int Line = 0;
  // Reading shows the entry's text only when writing that text gives this key
  // back: the entry is the first of the file with its text, and its text has no
  // control character but tab (the others would read back as raw bytes).
  bool Shown = false;
  std::string ShownText;  // Text with the escapes of backslash, tab and CR
};

// Byte strings, each naming an entry, searched for the longest one that starts
// a text. Node 0 is the root; child 0 means none.
struct TMatchTree {
  static const uint32_t NoRow = ~0u;
  struct TNode {
    int32_t Entry = -1;                               // the entry whose string ends here
    std::vector<std::pair<uint8_t, uint32_t>> Next;   // by byte, in order
    uint32_t Row = NoRow;                             // a node of many children: their row in Rows
  };
  std::vector<TNode> Nodes = std::vector<TNode>(1);
  std::vector<uint32_t> Rows;  // 256 children a row, by byte
};

struct TCharacterTable {
  std::vector<TTableEntry> Entries;
  TMatchTree Keys;   // every entry
  TMatchTree Texts;  // per text, the entry that writes it: the first of the file
};

// Throws TToolError "NAME line N: ..." for a line that does not parse (no '=',
// no key, a key with a space, a key that is not whole bytes of hex, a key given twice, no text,
// text that is not UTF-8) and for a file without entries.
TCharacterTable ParseCharacterTable(const std::string& contents, const std::string& name);

// The bytes as shown text (see Escapes.h), the longest key first at each byte.
// Bytes with no entry, and entries that would not read back as themselves (in
// place or beside their neighbours), are shown as \xNN, so that
// EncodeWithTable always gives the bytes back.
std::string DecodeWithTable(const TCharacterTable& table, const std::string& bytes);

// Shown text as bytes: the runs of text through the table, the longest text
// first at each character, and the raw runs as they are. False, with *error
// naming the character that no entry writes, or saying what is wrong with an
// escape.
bool EncodeWithTable(const TCharacterTable& table, const std::string& shown, std::string* bytes, std::string* error);
