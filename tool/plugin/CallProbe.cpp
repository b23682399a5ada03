/*
 * Calls the exports in an order where each has what it needs: the data view is set before
 * GetStrings reads it, and the list from GetStrings goes to GetData and then to DisposeStrings,
 * after which it is gone. Each call's check lands in the slot of its export.
 */
#include "CallProbe.h"

#include "host/HostMemory.h"

// An argument is one 32-bit word, which holds a whole pointer only in a 32-bit process.
static uint32_t Word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

std::array<TCallCheck, ExportCount> ProbeEveryExport(THostPlugin& plugin, const GuardedData& data) {
  std::array<TCallCheck, ExportCount> seen = {};
  HostString variable = nullptr;
  plugin.Call(Description, {Word(&variable)}, &seen[Description]);
  HostRelease(variable);
  plugin.Call(NeedEnd, {}, &seen[NeedEnd]);
  plugin.Call(GetMethod, {}, &seen[GetMethod]);
  plugin.Call(SetVariables, {Word(data.Data()), static_cast<uint32_t>(data.Size()), 0, 0, 0}, &seen[SetVariables]);
  auto* list = reinterpret_cast<TTextStringList*>(plugin.Call(GetStrings, {0, 0}, &seen[GetStrings]));
  // A host-made list serves where the plug-in gave none: the layout is shared.
  if (!list) list = HostMakeList({HostMakeString("AB")});
  plugin.Call(GetData, {Word(&variable), Word(list)}, &seen[GetData]);
  HostRelease(variable);
  plugin.Call(DisposeStrings, {Word(list)}, &seen[DisposeStrings]);
  return seen;
}
