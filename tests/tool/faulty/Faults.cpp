// Faulty stand-ins for single exports, built on the real frame. Each faulty
// plug-in's .def routes one export (or one ordinal) here, so it carries
// exactly one fault that a host would suffer from.
#include <windows.h>

#include "../../../needs/Needs.h"
#include "../../../runtime/Memory.h"

extern "C" {
TTextStringList* WINAPI GetStrings(int32_t position, int32_t ignored);
void WINAPI SetVariables(const uint8_t* data, int32_t dataSize, int32_t a, int32_t b, int32_t c);
void WINAPI Description(HostString* variable);
void WINAPI GetData(HostString* variable, const TTextStringList* list);
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Removes 4 argument bytes where the host pushed 8.
TTextStringList* WINAPI GetStringsOneArgument(int32_t position) { return GetStrings(position, 0); }

// Frees the nodes and their strings but keeps the list block.
void WINAPI DisposeStringsKeepingList(TTextStringList* list) {
  if (list) Clear(list);
}

// Takes the data for one byte longer than it is, so it reads past its end.
void WINAPI SetVariablesOneByteLonger(const uint8_t* data, int32_t dataSize, int32_t a, int32_t b, int32_t c) {
  SetVariables(data, dataSize + 1, a, b, c);
}

// Hands back a constant that lives in the image instead of a counted string.
alignas(4) static uint8_t ConstantText[12] = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'A', 'B', 0, 0};
void WINAPI GetDataConstant(HostString* variable, const TTextStringList*) {
  if (!variable) return;
  HostStringRelease(*variable);
  *variable = ConstantText + 8;
}

// Writes through a null pointer whenever it has found a string.
TTextStringList* WINAPI GetStringsCrashing(int32_t position, int32_t ignored) {
  TTextStringList* list = GetStrings(position, ignored);
  volatile int32_t* volatile nowhere = nullptr;
  if (list) *nowhere = 0;
  return list;
}

// Frees the list block a second time; the allocator rejects it and the
// plug-in stops the process with its runtime-error box.
void WINAPI DisposeStringsTwice(TTextStringList* list) {
  DisposeList(list);
  MemFree(list);
}

// Overwrites the zero byte that must follow the last byte of each string.
TTextStringList* WINAPI GetStringsOverwritingTheZero(int32_t position, int32_t ignored) {
  TTextStringList* list = GetStrings(position, ignored);
  if (list && list->First && list->First->Str) list->First->Str[HostStringLength(list->First->Str)] = '!';
  return list;
}

// Drops an old value that others share without taking its count down; one
// held by the variable alone is still freed.
void WINAPI DescriptionKeepingSharedCount(HostString* variable) {
  if (variable && *variable && HostStringHeader(*variable)->RefCount > 1) *variable = nullptr;
  Description(variable);
}

// Asks the allocator for more than a 32-bit block can hold, as a join of
// huge pieces does; the refusal stops the process with runtime error 203.
void WINAPI GetDataTooLarge(HostString* variable, const TTextStringList*) {
  if (variable) HostStringStore(*variable, HostStringNew(0xFFFFFFF0u));
}

// The entry point of a plug-in that writes through a null pointer as it is
// unloaded, after every call went well.
BOOL WINAPI DllMainFaultingAtDetach(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  volatile int32_t* volatile nowhere = nullptr;
  if (reason == DLL_PROCESS_DETACH) *nowhere = 0;
  return DllMain(instance, reason, reserved);
}
}
