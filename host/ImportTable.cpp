/*
 * Walks the import directory of a loaded 32-bit image in place and returns an entry for each
 * function slot. The names and slot addresses in the entries point into the image, so they hold
 * only while the module stays loaded.
 */
#include "ImportTable.h"

#include <cstdint>

std::vector<TImportSlot> ImportSlots(HMODULE module) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<TImportSlot> slots;
  if (!dir.VirtualAddress) return slots;
  // A descriptor with a zero Name ends the array.
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    // Without the name table the bound slots no longer say what they hold.
    if (!d->OriginalFirstThunk) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
    // The two tables run in parallel, so both pointers must advance together.
    for (; names->u1.AddressOfData; ++names, ++slot) {
      TImportSlot entry{reinterpret_cast<const char*>(base + d->Name), nullptr, 0, &slot->u1.Function};
      // The top bit marks an import by ordinal: 0x80000007 means ordinal 7.
      if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal))
        entry.Ordinal = static_cast<WORD>(IMAGE_ORDINAL32(names->u1.Ordinal));
      else
        entry.Function = reinterpret_cast<const char*>(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
      slots.push_back(entry);
    }
  }
  return slots;
}
