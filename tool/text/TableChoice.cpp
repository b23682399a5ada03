/*
 * Tries the split at the last '#' first and returns as soon as that yields a table; otherwise the
 * whole name is taken as a file. What went wrong with the split is kept aside and thrown only when
 * the whole name cannot be read as a file either.
 */
#include "TableChoice.h"

#include <optional>

#include "base/ToolError.h"

namespace {

std::string TableNames(const std::vector<TCharacterTable>& tables) {
  std::string names;
  for (const TCharacterTable& table : tables) {
    if (!names.empty()) names += ", ";
    names += table.Name.empty() ? "the first, without a name" : table.Name;
  }
  return names;
}

}  // namespace

TTableChoice ChooseTable(const std::string& given, const TReadTableFile& read) {
  const size_t hash = given.rfind('#');
  std::optional<TTableChoice> before;  // FILE of FILE#NAME, when there is such a file
  std::vector<TCharacterTable> tables;
  std::optional<TToolError> unread;    // why FILE does not parse
  if (hash != std::string::npos) {
    TTableChoice choice;
    choice.File = given.substr(0, hash);
    const std::string name = given.substr(hash + 1);
    if (read(choice.File, &choice.Contents, false)) {
      try {
        tables = ParseCharacterTables(choice.Contents, choice.File);
        for (TCharacterTable& table : tables) {
          if (!name.empty() && table.Name != name) continue;
          choice.Table = std::move(table);
          return choice;
        }
      } catch (const TToolError& error) {
        // Held back, since the whole name may still be a file that can be read, and then this
        // error no longer matters.
        unread = error;
      }
      before = std::move(choice);
    }
  }
  TTableChoice whole;
  whole.File = given;
  if (!before || read(given, &whole.Contents, false)) {
    // The only read of `given` on this path, as !before skips the one in the condition; `must`
    // makes it throw the reason.
    if (!before) read(given, &whole.Contents, true);
    whole.Table = ParseCharacterTable(whole.Contents, given);
    return whole;
  }
  if (unread) throw *unread;
  throw TToolError(before->File + " has no table " + given.substr(hash + 1) + "; its tables: " + TableNames(tables));
}
