/*
 * Loads a dump and parses it as its extension says; the extension is checked first, so a wrong one
 * throws before the file is read.
 */
#include "DumpReader.h"

#include "DumpFormat.h"
#include "base/ToolError.h"
#include "system/Files.h"
#include "translation/Csv.h"
#include "translation/Po.h"

TDump ReadDumpFile(const std::string& path, TEntryTexts texts) {
  const TDumpFormat format = DumpFormatOf(path);
  TDump dump;
  std::string error;
  TFileBytes file;
  ReadFileBytes(path, &file);
  // A view into `file`, which must therefore outlive the parsing.
  const std::string_view text = file.Bytes();
  if (!(format == TDumpFormat::Po ? ReadPo(text, &dump, &error, texts) : ReadCsv(text, &dump, &error, texts)))
    throw TToolError(path + " line " + error);
  return dump;
}
