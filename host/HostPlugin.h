#pragma once
#include <stdint.h>
#include <windows.h>

#include <initializer_list>
#include <string>

#include "../needs/Needs.h"

// The seven exports as the host knows them: plain name, ordinal, argument bytes.
enum TExport { Description, NeedEnd, DisposeStrings, GetStrings, GetData, SetVariables, GetMethod, ExportCount };
struct TExportInfo {
  const char* Name;
  WORD Ordinal;
  int32_t ArgumentBytes;
};
extern const TExportInfo ExportTable[ExportCount];

struct TCallCheck {
  int32_t BytesRemoved;
  int32_t RegistersKept;
};
extern "C" uint32_t CallStdcall(const void* function, const uint32_t* args, uint32_t count, TCallCheck* check);

// A loaded plug-in, driven the way the host drives it: every call goes through
// the stdcall probe, and a call that removes other argument bytes than the
// export's or changes a callee-saved register (EBX, ESI, EDI, EBP) is counted in CallViolations.
struct THostPlugin {
  HMODULE Module = nullptr;
  void* ByName[ExportCount] = {};
  void* ByOrdinal[ExportCount] = {};
  int32_t CallViolations = 0;

  // False when the library does not load or lacks an export by name or ordinal.
  bool Load(const std::string& path);
  bool Load(const std::wstring& path);
  void Unload();
  // Resolves every export of the loaded Module by name and by ordinal; false
  // when one is missing (the others are resolved all the same).
  bool FindExports();

  uint32_t Call(TExport which, std::initializer_list<uint32_t> args, TCallCheck* check = nullptr);

  void Description(HostString* variable);
  bool NeedEnd();
  uint8_t GetMethod();
  void SetVariables(const void* data, int32_t size, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);
  TTextStringList* GetStrings(int32_t position, uint32_t ignored = 0);
  void GetData(HostString* variable, const TTextStringList* list);
  void DisposeStrings(TTextStringList* list);
};

// The folder of the running program, with a trailing backslash.
std::string ProgramFolder();
