// The seven functions the host calls, all stdcall with 32-bit arguments.
#include <windows.h>

#include "../needs/Needs.h"
#include "DisplayText.h"
#include "Frame.h"
#include "PluginConstants.h"

// The host's data block, read in place; the plug-in's only state.
struct TDataView {
  const uint8_t* Data;
  int32_t DataSize;
};
constinit static TDataView DataView = {nullptr, 0};

extern "C" IMAGE_DOS_HEADER __ImageBase;

static HostString DisplayText() {
  char text[256];
  int length = LoadStringA(reinterpret_cast<HINSTANCE>(&__ImageBase), DISPLAY_TEXT_ID, text, sizeof text);
  const char* found = text;
  if (length <= 0) {
    found = ThisPlugin.DisplayText;
    for (length = 0; found[length]; ++length) {
    }
  }
  return HostStringCopy(reinterpret_cast<const uint8_t*>(found), static_cast<uint32_t>(length));
}

extern "C" {

void WINAPI Description(HostString* variable) {
  if (variable) HostStringStore(*variable, DisplayText());
}

bool WINAPI NeedEnd() { return ThisPlugin.NeedEnd; }

uint8_t WINAPI GetMethod() { return ThisPlugin.Method; }

void WINAPI SetVariables(const uint8_t* data, int32_t dataSize, int32_t, int32_t, int32_t) {
  DataView = {data, dataSize};
}

// A host calls these once for every string it reads or writes; flattened (the
// images are linked with link-time optimisation) each is one function with the
// format's code inlined. What stays a call is the allocator and code built for
// SSE2, which a function for any processor cannot take in.
__attribute__((flatten)) TTextStringList* WINAPI GetStrings(int32_t position, int32_t) {
  return StringsAt(DataView.Data, DataView.DataSize, position);
}

__attribute__((flatten)) void WINAPI GetData(HostString* variable, const TTextStringList* list) {
  StoreEncoded(variable, list);
}

__attribute__((flatten)) void WINAPI DisposeStrings(TTextStringList* list) { DisposeList(list); }
}
