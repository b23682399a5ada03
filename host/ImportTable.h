#pragma once
#include <windows.h>

#include <vector>

// One entry of a loaded image's import table: where the loader put the address
// of a function that the image takes from another library.
struct TImportSlot {
  const char* Library;
  const char* Function;  // null when imported by ordinal
  WORD Ordinal;          // when imported by ordinal
  DWORD* Slot;           // in the image's import address table
};

// Every import of the module, library by library in the table's order.
std::vector<TImportSlot> ImportSlots(HMODULE module);
