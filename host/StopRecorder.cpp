/*
 * Redirects a module's MessageBoxA import to a function that writes the box's text to a file.
 * Other modules keep their own import slots and are not affected.
 */
#include "StopRecorder.h"

#include <cstdio>
#include <cstring>

#include "ImportTable.h"

namespace {

// The callback gets no context of its own, so the file it writes is kept here.
std::wstring RecordPath;

int WINAPI RecordMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  // Opening and closing the file for each box leaves nothing buffered if the process ends right
  // afterwards.
  if (FILE* out = _wfopen(RecordPath.c_str(), L"ab")) {
    std::fprintf(out, "text %s\ncaption %s\ntype %u\n", text ? text : "", caption ? caption : "", type);
    std::fclose(out);
  }
  return IDOK;
}

}  // namespace

bool ReplaceImport(HMODULE module, const char* library, const char* function, void* replacement) {
  for (const TImportSlot& import : ImportSlots(module)) {
    // Imports by ordinal have no name and must be skipped before strcmp.
    if (_stricmp(import.Library, library) != 0 || !import.Function || strcmp(import.Function, function) != 0) continue;
    DWORD old;
    // The import table may be write-protected, so the page is opened for the write and then put
    // back.
    VirtualProtect(import.Slot, sizeof *import.Slot, PAGE_READWRITE, &old);
    *import.Slot = static_cast<DWORD>(reinterpret_cast<uintptr_t>(replacement));
    VirtualProtect(import.Slot, sizeof *import.Slot, old, &old);
    return true;
  }
  return false;
}

bool RecordMessageBoxes(HMODULE module, const std::wstring& recordPath) {
  RecordPath = recordPath;
  return ReplaceImport(module, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&RecordMessageBox));
}
