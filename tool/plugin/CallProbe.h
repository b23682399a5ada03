#pragma once
#include <array>

#include "host/GuardedData.h"
#include "host/HostPlugin.h"

// Calls each of the seven exports once by name, through the stdcall probe, the
// way a host does, with `data` as the data view, and returns what each call
// removed from the stack and whether it kept the callee-saved registers. Every
// block the calls make is given back.
std::array<TCallCheck, ExportCount> ProbeEveryExport(THostPlugin& plugin, const GuardedData& data);
