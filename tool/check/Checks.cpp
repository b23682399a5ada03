// One group of `check`, run in a child process: anything the plug-in does,
// crashing or stopping the process included, ends only this child, and what it
// found waits in the record file for the parent.
#include <climits>
#include <cstdio>

#include "CheckChild.h"

#include "plugin/CallProbe.h"
#include "CheckGroups.h"
#include "output/Console.h"
#include "system/Files.h"
#include "plugin/SampleData.h"
#include "plugin/Session.h"
#include "host/HostMemory.h"
#include "base/ToolError.h"
#include "host/StopRecorder.h"

namespace {

// The crash filter gets no context, so what it reports is kept here.
struct TCrashContext {
  HANDLE Record = INVALID_HANDLE_VALUE;
  std::string Running;
  int64_t Position = -1;
  uintptr_t GuardStart = 0, GuardEnd = 0;  // the inaccessible page after the data
  uint32_t DataSize = 0;
  std::string GuardCheck;  // the check a read of that page fails; empty: the one running
};
TCrashContext Crash;

void Write(const std::string& line) {
  DWORD written;
  std::string text = line + "\n";
  WriteFile(Crash.Record, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void Verdict(const char* kind, const std::string& name, const std::string& reason) {
  Write(std::string(kind) + " " + name + "\t" + reason);
}

void Running(const std::string& name, int64_t position = -1) {
  if (Crash.Running != name) Write("running " + name);
  Crash.Running = name;
  Crash.Position = position;
}

std::string Hex32(uintptr_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// A few times a second, so that the parent can show how far a long group has
// come and tell it from one that hangs; `last` is when it last wrote.
void Progress(int64_t done, int64_t count, ULONGLONG& last) {
  ULONGLONG now = GetTickCount64();
  if (now - last < 200) return;
  last = now;
  Write("progress " + std::to_string(done) + " " + std::to_string(count));
}

// `running` is the check that failed, and fails at a read of the guard page
// where no other check is named for it.
void WriteCrash(const EXCEPTION_POINTERS* e, const std::string& running, const std::string& guardCheck) {
  const EXCEPTION_RECORD& r = *e->ExceptionRecord;
  std::string where = Crash.Position >= 0 ? " at position " + std::to_string(Crash.Position) : "";
  if (r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2) {
    uintptr_t address = r.ExceptionInformation[1];
    if (address >= Crash.GuardStart && address < Crash.GuardEnd) {
      Write("crash " + (guardCheck.empty() ? running : guardCheck) + "\tread offset " + std::to_string(Crash.DataSize + (address - Crash.GuardStart)) +
            " of data " + std::to_string(Crash.DataSize) + " bytes long" + where);
    } else {
      Write("crash " + running + "\taccess violation " +
            std::string(r.ExceptionInformation[0] ? "writing " : "reading ") + Hex32(address) + where);
    }
  } else {
    Write("crash " + running + "\texception " + Hex32(r.ExceptionCode) + where);
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* e) {
  WriteCrash(e, Crash.Running, Crash.GuardCheck);
  ExitProcess(e->ExceptionRecord->ExceptionCode);
}

// Once the group is done, a fault as the process unloads the plug-in is the
// plug-in's too. The loader may swallow it (Wine's does), so it is seen first,
// and it ends the process at once: ExitProcess is already under way, and has
// destroyed the strings of Crash.
LONG WINAPI OnFaultAtUnload(EXCEPTION_POINTERS* e) {
  DWORD code = e->ExceptionRecord->ExceptionCode;
  if ((code & 0xF0000000u) != 0xC0000000u) return EXCEPTION_CONTINUE_SEARCH;  // not an error
  WriteCrash(e, UnloadingCheck, "");
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_CONTINUE_SEARCH;
}

void Guard(const GuardedData& data) {
  Crash.GuardStart = reinterpret_cast<uintptr_t>(data.Data()) + static_cast<uint32_t>(data.Size());
  Crash.GuardEnd = Crash.GuardStart + 4096;
  Crash.DataSize = static_cast<uint32_t>(data.Size());
}

bool WellFormed(HostString s, std::string* why) {
  if (!s) return true;
  int32_t count = RefCount(s), length = reinterpret_cast<const int32_t*>(s)[-1];
  if (count != 1) *why = "count " + std::to_string(count) + ", not 1";
  else if (length < 1) *why = "length " + std::to_string(length);
  else if (s[length] != 0) *why = "no zero byte after the last";
  else return true;
  return false;
}

void CheckExports(THostPlugin& plugin) {
  const std::string name = ExportsCheck;
  Running(name);
  std::string wrong;
  for (int i = 0; i < ExportCount; ++i) {
    std::string which = std::string(ExportTable[i].Name) + " (ordinal " + std::to_string(ExportTable[i].Ordinal) + ")";
    if (!plugin.ByName[i]) wrong += "; no export named " + std::string(ExportTable[i].Name);
    else if (!plugin.ByOrdinal[i]) wrong += "; no ordinal " + std::to_string(ExportTable[i].Ordinal);
    else if (plugin.ByName[i] != plugin.ByOrdinal[i]) wrong += "; " + which + ": the ordinal is another function";
  }
  if (wrong.empty()) Verdict("pass", name, "all seven agree");
  else Verdict("fail", name, wrong.substr(2));
}

void CheckCalls(THostPlugin& plugin) {
  const std::string name = CallsCheck;
  Running(name);
  GuardedData data(SampleData());
  Guard(data);
  std::array<TCallCheck, ExportCount> seen = ProbeEveryExport(plugin, data);
  std::string wrong;
  for (int i = 0; i < ExportCount; ++i) {
    if (seen[i].BytesRemoved != ExportTable[i].ArgumentBytes)
      wrong += "; " + std::string(ExportTable[i].Name) + " removed " + std::to_string(seen[i].BytesRemoved) +
               " argument bytes, not " + std::to_string(ExportTable[i].ArgumentBytes);
    if (!seen[i].RegistersKept) wrong += "; " + std::string(ExportTable[i].Name) + " changed EBX, ESI, EDI or EBP";
  }
  if (wrong.empty()) Verdict("pass", name, "each export removes its own argument bytes and keeps EBX, ESI, EDI, EBP");
  else Verdict("fail", name, wrong.substr(2));
}

void CheckDescription(THostPlugin& plugin, const TAccounting& accounting) {
  const std::string name = DescriptionCheck;
  Running(name);
  std::string wrong;
  HostString old = HostMakeString("old", 2);  // one reference for the variable, one kept here
  HostString variable = old;
  plugin.Description(&variable);
  if (RefCount(old) != 1) wrong += "; the old value's count went from 2 to " + std::to_string(RefCount(old));
  std::string why;
  if (!variable) wrong += "; left no text";
  else if (!WellFormed(variable, &why)) wrong += "; the text is not well formed: " + why;
  else if (accounting.Present() && !accounting.Owns(variable - 8)) wrong += "; the text is no block of the allocator";
  std::string text = Bytes(variable);
  HostRelease(variable);
  HostRelease(old);
  if (accounting.Present()) {
    variable = HostMakeString("old");
    int32_t live = accounting.State()->LiveBlocks;
    plugin.Description(&variable);
    if (accounting.State()->LiveBlocks != live) wrong += "; an old value held only by the variable was not freed";
    HostRelease(variable);
  }
  if (!wrong.empty()) Verdict("fail", name, wrong.substr(2));
  else Verdict("pass", name, "releases the old value and leaves \"" + text + "\"" +
                                 (accounting.Present() ? "" : " (freeing the old block: skipped, not the stand-in)"));
}

void CheckOutside(THostPlugin& plugin) {
  const std::string name = OutsideCheck;
  Running(name);
  std::string wrong;
  auto expectNull = [&](int32_t position, const char* when) {
    Running(name, position);
    if (TTextStringList* list = plugin.GetStrings(position)) {
      wrong += "; GetStrings(" + std::to_string(position) + ") " + when + " gave a list";
      plugin.DisposeStrings(list);
    }
  };
  for (int32_t position : {0, 1, -1, INT_MAX}) expectNull(position, "before SetVariables");
  GuardedData data(SampleData());
  Guard(data);
  plugin.SetVariables(data.Data(), data.Size());
  for (int32_t position : {-1, data.Size(), INT_MAX, INT_MIN}) expectNull(position, "outside the data");
  if (wrong.empty()) Verdict("pass", name, "before SetVariables and at -1, the size, INT_MAX, INT_MIN");
  else Verdict("fail", name, wrong.substr(2));
}

// The first failure of one check over the positions.
struct TFinding {
  const char* Name;
  std::string First;
  int64_t Count = 0;
  void Note(int64_t position, const std::string& what) {
    if (!Count++) First = "at " + std::to_string(position) + ": " + what;
  }
};

void CheckPositions(THostPlugin& plugin, const TAccounting& accounting, const TCheckOptions& options) {
  std::string bytes = options.File.empty() ? SampleData() : ReadWholeFile(options.File);
  GuardedData data(bytes);
  Guard(data);
  Crash.GuardCheck = ReadPastEndCheck;
  plugin.SetVariables(data.Data(), data.Size());
  int64_t size = data.Size(), count = options.Positions > 0 && options.Positions < size ? options.Positions : size;
  TFinding oneNode{OneNodeCheck, {}}, blocks{BlocksCheck, {}}, formed{WellFormedCheck, {}}, back{BlocksBackCheck, {}};
  const bool counted = accounting.Present();
  ULONGLONG shown = GetTickCount64();
  for (int64_t i = 0; i < count; ++i) {
    int64_t position = count == size ? i : i * size / count;
    Running("GetStrings at every position", position);
    Progress(i, count, shown);
    int32_t live = counted ? accounting.State()->LiveBlocks : 0;
    TTextStringList* list = plugin.GetStrings(static_cast<int32_t>(position));
    if (!list) {
      oneNode.Note(position, "GetStrings gave null inside the data");
      continue;
    }
    bool shaped = list->Count == 1 && list->First && list->First == list->Last && !list->First->Next;
    if (!shaped) oneNode.Note(position, "Count " + std::to_string(list->Count) + ", or First, Last and Next disagree");
    if (list->First) {
      HostString s = list->First->Str;
      std::string why;
      if (!WellFormed(s, &why)) formed.Note(position, why);
      if (counted && (!accounting.Owns(list) || !accounting.Owns(list->First) || (s && !accounting.Owns(s - 8))))
        blocks.Note(position, "the list, the node or the string is no block of the allocator");
    }
    Running("DisposeStrings at every position", position);
    plugin.DisposeStrings(list);
    if (counted && accounting.State()->LiveBlocks != live)
      back.Note(position, std::to_string(accounting.State()->LiveBlocks - live) + " block(s) left live");
  }
  std::string where = std::to_string(count) + (count == size ? " positions (all)" : " positions sampled of " + std::to_string(size));
  for (TFinding* f : {&oneNode, &blocks, &formed, &back}) {
    bool needsAccounting = f == &blocks || f == &back;
    if (needsAccounting && !counted)
      Verdict("skip", f->Name, "the bound allocator is not the stand-in, so blocks cannot be counted");
    else if (f->Count)
      Verdict("fail", f->Name, std::to_string(f->Count) + " of " + where + "; first " + f->First);
    else
      Verdict("pass", f->Name, where);
    if (f == &formed) Verdict("pass", ReadPastEndCheck, where + ", the data against an inaccessible page");
  }
}

// One list a host might hand GetData, and what it looked like before.
struct TListShape {
  std::vector<TTextString*> Nodes;
  std::vector<TTextString> Fields;
  std::vector<int32_t> Counts;
  TTextString* First;
  TTextString* Last;
  int32_t Count;
};

TListShape ShapeOf(const TTextStringList* list) {
  TListShape shape{{}, {}, {}, list->First, list->Last, list->Count};
  for (TTextString* node = list->First; node; node = node->Next) {
    shape.Nodes.push_back(node);
    shape.Fields.push_back(*node);
    shape.Counts.push_back(RefCount(node->Str));
  }
  return shape;
}

// Where `after` differs from `before`, a node string that is `shared` allowed one more count.
std::string Differences(const TListShape& before, const TListShape& after, HostString shared) {
  if (before.First != after.First || before.Last != after.Last || before.Count != after.Count ||
      before.Nodes != after.Nodes)
    return "the list's First, Last, Count or nodes changed";
  for (size_t i = 0; i < before.Nodes.size(); ++i) {
    if (before.Fields[i].Str != after.Fields[i].Str || before.Fields[i].Next != after.Fields[i].Next)
      return "node " + std::to_string(i) + " changed";
    int32_t allowed = before.Counts[i] + (shared && before.Fields[i].Str == shared && before.Counts[i] > 0 ? 1 : 0);
    if (after.Counts[i] != allowed && after.Counts[i] != before.Counts[i])
      return "the count of node " + std::to_string(i) + "'s string went from " + std::to_string(before.Counts[i]) +
             " to " + std::to_string(after.Counts[i]);
  }
  return {};
}

void CheckGetData(THostPlugin& plugin, const TAccounting& accounting) {
  const std::string leaves = GetDataLeavesCheck, counted = GetDataCountedCheck;
  Running(leaves);
  int32_t live = accounting.Present() ? accounting.State()->LiveBlocks : 0;
  std::vector<uint8_t> c1, c2, c3;
  HostString shared = HostMakeString("FG", 2);  // one reference is the list's, one kept here
  struct TCase {
    const char* Name;
    std::vector<HostString> Strings;
  } cases[] = {
      {"constants", {HostMakeConstant(c1, "AB"), HostMakeConstant(c2, "CDE")}},
      {"a shared string", {shared, HostMakeString("HI")}},
      {"empty nodes", {nullptr, HostMakeString("JK"), nullptr}},
      {"a constant alone", {HostMakeConstant(c3, "LM")}},
      {"no node", {}},
  };
  std::string leavesWrong, countedWrong;
  for (TCase& c : cases) {
    TTextStringList* list = HostMakeList(c.Strings);
    TListShape before = ShapeOf(list);
    HostString result = nullptr;
    plugin.GetData(&result, list);
    std::string difference = Differences(before, ShapeOf(list), result);
    std::string why;
    if (result && RefCount(result) < 1)
      countedWrong += std::string("; for ") + c.Name + " it gave " +
                      (RefCount(result) == ConstantRefCount ? "a constant (count -1)"
                                                            : "a string of count " + std::to_string(RefCount(result)));
    else if (!WellFormed(result, &why) && RefCount(result) == 1)
      countedWrong += std::string("; for ") + c.Name + " it gave a string that is not well formed: " + why;
    else if (result && accounting.Present() && !accounting.Owns(result - 8))
      countedWrong += std::string("; for ") + c.Name + " it gave a string that is no block of the allocator";
    if (result && RefCount(result) > 0) HostRelease(result);
    if (difference.empty()) difference = Differences(before, ShapeOf(list), nullptr);
    if (!difference.empty()) leavesWrong += std::string("; for ") + c.Name + ": " + difference;
    HostFreeList(list);
  }
  HostRelease(shared);
  if (accounting.Present() && accounting.State()->LiveBlocks != live)
    leavesWrong += "; " + std::to_string(accounting.State()->LiveBlocks - live) + " block(s) left live";
  const std::string what = "constants, a shared string, empty nodes, no node";
  if (leavesWrong.empty()) Verdict("pass", leaves, what);
  else Verdict("fail", leaves, leavesWrong.substr(2));
  if (countedWrong.empty()) Verdict("pass", counted, what);
  else Verdict("fail", counted, countedWrong.substr(2));
}

}  // namespace

int RunCheckChild(const TPluginOptions& options, const TCheckOptions& check, const std::string& group,
                  const std::string& record) {
  Crash.Record = CreateFileW(Wide(record).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Crash.Record == INVALID_HANDLE_VALUE) return BadInputExit;
  SetUnhandledExceptionFilter(OnCrash);
  Running(LoadingCheck);
  TSession session;
  try {
    OpenSession(session, options.Plugin, options.Allocator, TPluginUse::Check);
  } catch (const TToolError& e) {
    Verdict("fail", LoadingCheck, e.what());
    Write("done");
    return 0;
  }
  RecordMessageBoxes(session.Plugin.Module, Wide(record));
  const TAccounting& accounting = session.Allocator.Accounting;
  THostPlugin& plugin = session.Plugin;
  if (group == "exports") {
    CheckExports(plugin);
  } else if (!plugin.FindExports()) {
    const std::string why = std::string("the plug-in lacks an export (see ") + ExportsCheck + ")";
    for (const TCheckGroup& g : CheckGroups)
      if (g.Word == group)
        for (const char* name : g.Checks) Verdict("skip", name, why);
  } else if (group == "calls") {
    CheckCalls(plugin);
  } else if (group == "description") {
    CheckDescription(plugin, accounting);
  } else if (group == "outside") {
    CheckOutside(plugin);
  } else if (group == "positions") {
    CheckPositions(plugin, accounting, check);
  } else if (group == "getdata") {
    CheckGetData(plugin, accounting);
  }
  Write("done");
  Running(UnloadingCheck);
  AddVectoredExceptionHandler(1, OnFaultAtUnload);
  return 0;
}
