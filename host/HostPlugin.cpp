/*
 * Loads a plug-in, finds its exports and calls them through CallStdcall with each argument passed
 * as a 32-bit word. The typed methods pack their arguments for Call, which compares what the probe
 * saw with ExportTable. A successful Load has to come before them, since Call takes its address
 * from ByName.
 */
#include "HostPlugin.h"

// Rows stand in the order of TExport, which indexes them. SetVariables, for one, takes five words,
// hence 20 bytes.
const TExportInfo ExportTable[ExportCount] = {
    {"Description", 1, 4}, {"NeedEnd", 2, 0},       {"DisposeStrings", 3, 4}, {"GetStrings", 4, 8},
    {"GetData", 5, 8},     {"SetVariables", 6, 20}, {"GetMethod", 7, 0},
};

static uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

bool THostPlugin::Load(const std::string& path) {
  Module = LoadLibraryA(path.c_str());
  // When an export is missing the library stays loaded, so Unload is still needed after a false
  // result.
  return Module && FindExports();
}

bool THostPlugin::Load(const std::wstring& path) {
  Module = LoadLibraryW(path.c_str());
  return Module && FindExports();
}

bool THostPlugin::FindExports() {
  bool all = true;
  for (int i = 0; i < ExportCount; ++i) {
    ByName[i] = reinterpret_cast<void*>(GetProcAddress(Module, ExportTable[i].Name));
    ByOrdinal[i] = reinterpret_cast<void*>(GetProcAddress(Module, MAKEINTRESOURCEA(ExportTable[i].Ordinal)));
    all = all && ByName[i] && ByOrdinal[i];
  }
  return all;
}

void THostPlugin::Unload() {
  if (Module) FreeLibrary(Module);
  Module = nullptr;
}

uint32_t THostPlugin::Call(TExport which, std::initializer_list<uint32_t> args, TCallCheck* check) {
  TCallCheck local;
  TCallCheck* seen = check ? check : &local;
  uint32_t result = CallStdcall(ByName[which], args.begin(), static_cast<uint32_t>(args.size()), seen);
  // A call that breaks both rules still counts once.
  if (seen->BytesRemoved != ExportTable[which].ArgumentBytes || !seen->RegistersKept) ++CallViolations;
  return result;
}

// The :: picks the TExport value, which the method of the same name hides here.
void THostPlugin::Description(HostString* variable) { Call(::Description, {Word(variable)}); }
// A one-byte result comes back in AL; the upper bits of the register may hold anything, so they
// are masked off.
bool THostPlugin::NeedEnd() { return (Call(::NeedEnd, {}) & 0xFF) != 0; }
uint8_t THostPlugin::GetMethod() { return static_cast<uint8_t>(Call(::GetMethod, {})); }

void THostPlugin::SetVariables(const void* data, int32_t size, uint32_t a, uint32_t b, uint32_t c) {
  Call(::SetVariables, {Word(data), static_cast<uint32_t>(size), a, b, c});
}

TTextStringList* THostPlugin::GetStrings(int32_t position, uint32_t ignored) {
  return reinterpret_cast<TTextStringList*>(Call(::GetStrings, {static_cast<uint32_t>(position), ignored}));
}

void THostPlugin::GetData(HostString* variable, const TTextStringList* list) {
  Call(::GetData, {Word(variable), Word(list)});
}

void THostPlugin::DisposeStrings(TTextStringList* list) { Call(::DisposeStrings, {Word(list)}); }

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0, leaving an empty folder.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}
