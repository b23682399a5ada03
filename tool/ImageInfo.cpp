/*
 * Reads the export name and the import list straight from the headers of a 32-bit module in
 * memory. Every address in the tables is an offset added to the module's base, so the module must
 * be mapped as an image, not as a flat file.
 */
#include "ImageInfo.h"

static const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int which) {
  auto* base = reinterpret_cast<const uint8_t*>(module);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  return nt->OptionalHeader.DataDirectory[which];
}

std::string ExportedModuleName(HMODULE module) {
  auto* base = reinterpret_cast<const char*>(module);
  const IMAGE_DATA_DIRECTORY& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  // A zero address means that the module has no such table.
  if (!dir.VirtualAddress) return {};
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  return exports->Name ? base + exports->Name : "";
}

std::vector<TImport> ImportsOf(HMODULE module) {
  auto* base = reinterpret_cast<const uint8_t*>(module);
  std::vector<TImport> imports;
  const IMAGE_DATA_DIRECTORY& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (!dir.VirtualAddress) return imports;
  // A descriptor with a zero name ends the table.
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    TImport import{reinterpret_cast<const char*>(base + d->Name), {}};
    DWORD names = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
    // The loader overwrites FirstThunk with real addresses, so names are read just through
    // OriginalFirstThunk. A module without it is listed with no functions.
    for (auto* t = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + names); d->OriginalFirstThunk && t->u1.AddressOfData; ++t) {
      // An import by number has no name to read; ordinal 12 is listed as "#12".
      if (IMAGE_SNAP_BY_ORDINAL32(t->u1.Ordinal))
        import.Functions.push_back("#" + std::to_string(IMAGE_ORDINAL32(t->u1.Ordinal)));
      else
        import.Functions.push_back(reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + t->u1.AddressOfData)->Name);
    }
    imports.push_back(import);
  }
  return imports;
}
