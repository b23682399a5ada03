#include "StopRecorder.h"

#include <cstdio>
#include <cstring>

namespace {

// The callback gets no context of its own, so the file it writes is kept here.
std::wstring RecordPath;

int WINAPI RecordMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  if (FILE* out = _wfopen(RecordPath.c_str(), L"ab")) {
    std::fprintf(out, "text %s\ncaption %s\ntype %u\n", text ? text : "", caption ? caption : "", type);
    std::fclose(out);
  }
  return IDOK;
}

}  // namespace

bool ReplaceImport(HMODULE module, const char* library, const char* function, void* replacement) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return false;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (_stricmp(reinterpret_cast<char*>(base + d->Name), library) != 0 || !d->OriginalFirstThunk) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
      if (strcmp(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name, function) != 0)
        continue;
      DWORD old;
      VirtualProtect(slots, sizeof *slots, PAGE_READWRITE, &old);
      slots->u1.Function = static_cast<DWORD>(reinterpret_cast<uintptr_t>(replacement));
      VirtualProtect(slots, sizeof *slots, old, &old);
      return true;
    }
  }
  return false;
}

bool RecordMessageBoxes(HMODULE module, const std::wstring& recordPath) {
  RecordPath = recordPath;
  return ReplaceImport(module, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&RecordMessageBox));
}
