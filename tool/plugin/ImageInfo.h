#pragma once
#include <windows.h>

#include <string>
#include <vector>

// What a loaded image says about itself.

// The module name in the export directory; empty when it has none.
std::string ExportedModuleName(HMODULE module);

struct TImport {
  std::string Library;
  std::vector<std::string> Functions;  // by name, or "#N" by ordinal
};
std::vector<TImport> ImportsOf(HMODULE module);
