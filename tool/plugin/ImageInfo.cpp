/*
 * Reads the export name and the imports of a module already mapped into memory, where header
 * addresses are offsets from its base. The results are copies.
 */
#include "ImageInfo.h"

#include "host/ImportTable.h"

static const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int which) {
  auto* base = reinterpret_cast<const uint8_t*>(module);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  return nt->OptionalHeader.DataDirectory[which];
}

std::string ExportedModuleName(HMODULE module) {
  auto* base = reinterpret_cast<const char*>(module);
  const IMAGE_DATA_DIRECTORY& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  // Zero means no export directory; without this test the module's first bytes would be read as
  // one.
  if (!dir.VirtualAddress) return {};
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  return exports->Name ? base + exports->Name : "";
}

std::vector<TImport> ImportsOf(HMODULE module) {
  std::vector<TImport> imports;
  for (const TImportSlot& slot : ImportSlots(module)) {
    // Groups only neighbouring slots: libraries A, A, B give two entries, but A, B, A give three.
    if (imports.empty() || imports.back().Library != slot.Library) imports.push_back({slot.Library, {}});
    std::string name = slot.Function ? slot.Function : std::to_string(slot.Ordinal).insert(0, 1, '#');
    imports.back().Functions.push_back(name);
  }
  return imports;
}
