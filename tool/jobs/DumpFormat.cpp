/*
 * Tells a dump's format from the end of its path alone, without opening the file.
 */
#include "DumpFormat.h"

#include "base/ToolError.h"

namespace {

bool EndsWith(const std::string& path, const char* extension) {
  const std::string end = extension;
  if (path.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    // Capitals are folded in the path only, so OUT.PO matches \".po\", while the extension passed
    // in must itself be in small letters.
    char c = path[path.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

}  // namespace

TDumpFormat DumpFormatOf(const std::string& path) {
  if (EndsWith(path, ".po")) return TDumpFormat::Po;
  if (EndsWith(path, ".csv")) return TDumpFormat::Csv;
  throw TToolError(path + ": a dump is a .po file (gettext) or a .csv file (spreadsheets), by its name");
}
