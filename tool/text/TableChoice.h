#pragma once
#include <functional>
#include <string>

#include "CharacterTable.h"

// A table named as users name it: FILE for the file's first table, FILE#NAME
// for its table @NAME, FILE# for its first table whatever the name holds. A
// name is split at its last '#' when the part before is a file that has the
// table after it (or the part after is empty); else the whole name is the
// file. So every table of every file can be named, a '#' in a file name
// included. Portable: no Windows.

struct TTableChoice {
  std::string File;      // the table file, as named
  std::string Contents;  // its bytes
  TCharacterTable Table;
};

// Reads the file at `path` into *contents: true when it is there to read. When
// `must`, it throws TToolError saying why it cannot be read instead.
using TReadTableFile = std::function<bool(const std::string& path, std::string* contents, bool must)>;

// Throws TToolError for a file that does not parse (ParseCharacterTables), or
// cannot be read, and for a FILE#NAME whose FILE has no table NAME, naming the
// tables it has.
TTableChoice ChooseTable(const std::string& given, const TReadTableFile& read);
