#include "TableFile.h"

#include "base/ToolError.h"
#include "system/Files.h"

TTableChoice LoadTable(const std::string& given) {
  return ChooseTable(given, [](const std::string& path, std::string* contents, bool must) {
    if (must) {
      *contents = ReadWholeFile(path);
      return true;
    }
    // A file that is not there to read makes the name another choice; the
    // last choice reads it with `must`, which says why.
    try {
      *contents = ReadWholeFile(path);
    } catch (const TToolError&) {
      return false;
    }
    return true;
  });
}
