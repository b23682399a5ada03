#pragma once
#include <string>

#include "translation/Entry.h"

// A PO or CSV dump read back, by its extension (DumpFormat.h). Throws
// TToolError "NAME line N: what is wrong" for a file that does not parse.
TDump ReadDumpFile(const std::string& path, TEntryTexts texts = TEntryTexts::Kept);
