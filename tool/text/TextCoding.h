#pragma once
#include <memory>
#include <string>

#include "CharacterTable.h"
#include "Views.h"

// How a translation job shows its strings' bytes and writes text back: a text
// view, or a character table in its place. Either way what is shown writes
// back to the very bytes. Portable: no Windows.
struct TTextCoding {
  TTextView View = Latin1View();
  std::shared_ptr<const TCharacterTable> Table;  // set: the table, not View
  std::string TableName;                          // the table's file, as given
};

std::string ShowBytes(const TTextCoding& coding, const std::string& bytes);
// The same, appended to `shown`.
void AppendShownBytes(const TTextCoding& coding, const std::string& bytes, std::string& shown);
// The same for the first `count` bytes.
void AppendShownBytes(const TTextCoding& coding, const std::string& bytes, size_t count, std::string& shown);

// False, with *error saying why, for a bad escape or a character that the
// view or no entry of the table writes.
bool WriteText(const TTextCoding& coding, const std::string& shown, std::string* bytes, std::string* error);

// "utf16le", or "the table game.tbl", for messages.
std::string CodingName(const TTextCoding& coding);
