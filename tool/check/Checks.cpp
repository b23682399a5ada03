/*
 * Calls a loaded plug-in's exports the way a host would and writes a verdict for each check. A
 * check is named with Running before the plug-in is called, faults are gathered as text or in a
 * TFinding, and the verdicts come at the end, so one fault does not stop the rest. Where data is
 * handed over, Guard is called first so that a read past its end is recognised. Leaks are found by
 * comparing LiveBlocks before and after, which is left out when the accounting is not present.
 */
#include "Checks.h"

#include <climits>

#include "CheckGroups.h"
#include "host/HostMemory.h"
#include "plugin/CallProbe.h"
#include "plugin/SampleData.h"
#include "system/Files.h"

namespace {

// A null string passes. Otherwise the count has to be exactly 1, the length, held in the four
// bytes before the text, at least 1, and a zero byte must follow the text: "AB" needs count 1,
// length 2 and s[2] == 0. `why` is set only on failure.
bool WellFormed(HostString s, std::string* why) {
  if (!s) return true;
  int32_t count = RefCount(s), length = reinterpret_cast<const int32_t*>(s)[-1];
  if (count != 1) *why = "count " + std::to_string(count) + ", not 1";
  else if (length < 1) *why = "length " + std::to_string(length);
  else if (s[length] != 0) *why = "no zero byte after the last";
  else return true;
  return false;
}

// The first failure of one check over the positions.
struct TFinding {
  const char* Name;
  std::string First;
  int64_t Count = 0;
  void Note(int64_t position, const std::string& what) {
    // Count is tested before it is raised, so the text of the first call stays and later calls
    // only add to the number.
    if (!Count++) First = "at " + std::to_string(position) + ": " + what;
  }
};

// One list a host might hand GetData, and what it looked like before.
struct TListShape {
  // Fields holds copies of the nodes, so a change made in place shows against them; the counts are
  // kept apart because they lie with the strings, not in the nodes.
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
  // The node pointers are equal by now, so index i means the same node in both shapes.
  for (size_t i = 0; i < before.Nodes.size(); ++i) {
    if (before.Fields[i].Str != after.Fields[i].Str || before.Fields[i].Next != after.Fields[i].Next)
      return "node " + std::to_string(i) + " changed";
    // GetData may hand back a string of the list itself with one reference added: a count of 2 may
    // then read 2 or 3. A constant's count is below zero and gets no such allowance.
    int32_t allowed = before.Counts[i] + (shared && before.Fields[i].Str == shared && before.Counts[i] > 0 ? 1 : 0);
    if (after.Counts[i] != allowed && after.Counts[i] != before.Counts[i])
      return "the count of node " + std::to_string(i) + "'s string went from " + std::to_string(before.Counts[i]) +
             " to " + std::to_string(after.Counts[i]);
  }
  return {};
}

}  // namespace

void CheckExports(TCheckRun& run, THostPlugin& plugin) {
  const char* name = ExportsCheck;
  Running(run, name);
  std::string wrong;
  for (int i = 0; i < ExportCount; ++i) {
    std::string which = std::string(ExportTable[i].Name) + " (ordinal " + std::to_string(ExportTable[i].Ordinal) + ")";
    if (!plugin.ByName[i]) wrong += "; no export named " + std::string(ExportTable[i].Name);
    else if (!plugin.ByOrdinal[i]) wrong += "; no ordinal " + std::to_string(ExportTable[i].Ordinal);
    else if (plugin.ByName[i] != plugin.ByOrdinal[i]) wrong += "; " + which + ": the ordinal is another function";
  }
  if (wrong.empty()) Verdict(run, "pass", name, "all seven agree");
  else Verdict(run, "fail", name, wrong.substr(2));
}

void CheckCalls(TCheckRun& run, THostPlugin& plugin) {
  const char* name = CallsCheck;
  Running(run, name);
  GuardedData data(SampleData());
  Guard(run, data);
  std::array<TCallCheck, ExportCount> seen = ProbeEveryExport(plugin, data);
  std::string wrong;
  for (int i = 0; i < ExportCount; ++i) {
    // An export clears its own arguments off the stack: two of four bytes each come to 8, and one
    // that left them to its caller would show 0.
    if (seen[i].BytesRemoved != ExportTable[i].ArgumentBytes)
      wrong += "; " + std::string(ExportTable[i].Name) + " removed " + std::to_string(seen[i].BytesRemoved) +
               " argument bytes, not " + std::to_string(ExportTable[i].ArgumentBytes);
    if (!seen[i].RegistersKept) wrong += "; " + std::string(ExportTable[i].Name) + " changed EBX, ESI, EDI or EBP";
  }
  if (wrong.empty())
    Verdict(run, "pass", name, "each export removes its own argument bytes and keeps EBX, ESI, EDI, EBP");
  else Verdict(run, "fail", name, wrong.substr(2));
}

void CheckDescription(TCheckRun& run, THostPlugin& plugin, const TAccounting& accounting) {
  const char* name = DescriptionCheck;
  Running(run, name);
  std::string wrong;
  HostString old = HostMakeString("old", 2);  // one reference for the variable, one kept here
  HostString variable = old;
  plugin.Description(&variable);
  // The reference kept here leaves the old string readable after the plug-in lets go of the
  // variable's, so its count must fall from 2 to exactly 1.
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
    // With a single reference the old block has to go as the new text's block comes, so the number
    // stays level: from 10 live to 10 again, but 11 if the old one was kept.
    int32_t live = accounting.State()->LiveBlocks;
    plugin.Description(&variable);
    if (accounting.State()->LiveBlocks != live) wrong += "; an old value held only by the variable was not freed";
    HostRelease(variable);
  }
  if (!wrong.empty()) Verdict(run, "fail", name, wrong.substr(2));
  else Verdict(run, "pass", name, "releases the old value and leaves \"" + text + "\"" +
                                 (accounting.Present() ? "" : " (freeing the old block: skipped, not the stand-in)"));
}

void CheckOutside(TCheckRun& run, THostPlugin& plugin) {
  const char* name = OutsideCheck;
  Running(run, name);
  std::string wrong;
  auto expectNull = [&](int32_t position, const char* when) {
    // The position goes into the run before the call, so that a crash inside GetStrings is
    // reported with it.
    Running(run, name, position);
    if (TTextStringList* list = plugin.GetStrings(position)) {
      wrong += "; GetStrings(" + std::to_string(position) + ") " + when + " gave a list";
      plugin.DisposeStrings(list);
    }
  };
  // This has to come before SetVariables, while the plug-in has no data: afterwards 0 and 1 could
  // be valid positions.
  for (int32_t position : {0, 1, -1, INT_MAX}) expectNull(position, "before SetVariables");
  GuardedData data(SampleData());
  Guard(run, data);
  plugin.SetVariables(data.Data(), data.Size());
  for (int32_t position : {-1, data.Size(), INT_MAX, INT_MIN}) expectNull(position, "outside the data");
  if (wrong.empty()) Verdict(run, "pass", name, "before SetVariables and at -1, the size, INT_MAX, INT_MIN");
  else Verdict(run, "fail", name, wrong.substr(2));
}

void CheckPositions(TCheckRun& run, THostPlugin& plugin, const TAccounting& accounting, const TCheckOptions& options) {
  std::string bytes = options.File.empty() ? SampleData() : ReadWholeFile(options.File);
  GuardedData data(bytes);
  Guard(run, data);
  // A crash on the guard page is now charged to this check instead of to the call under way.
  run.GuardCheck = ReadPastEndCheck;
  plugin.SetVariables(data.Data(), data.Size());
  int64_t size = data.Size(), count = options.Positions > 0 && options.Positions < size ? options.Positions : size;
  TFinding oneNode{OneNodeCheck, {}}, blocks{BlocksCheck, {}}, formed{WellFormedCheck, {}}, back{BlocksBackCheck, {}};
  const bool counted = accounting.Present();
  ULONGLONG shown = GetTickCount64();
  for (int64_t i = 0; i < count; ++i) {
    // Samples are spread evenly from 0: size 10 and count 4 give 0, 2, 5 and 7. The product is
    // taken in 64 bits, as it can exceed 32.
    int64_t position = count == size ? i : i * size / count;
    Running(run, "GetStrings at every position", position);
    Progress(run, i, count, shown);
    // Taken afresh for each position, so a leak is counted where it arises and not again at later
    // ones.
    int32_t live = counted ? accounting.State()->LiveBlocks : 0;
    TTextStringList* list = plugin.GetStrings(static_cast<int32_t>(position));
    if (!list) {
      oneNode.Note(position, "GetStrings gave null inside the data");
      continue;
    }
    bool shaped = list->Count == 1 && list->First && list->First == list->Last && !list->First->Next;
    if (!shaped) oneNode.Note(position, "Count " + std::to_string(list->Count) + ", or First, Last and Next disagree");
    // Node and string have to be looked at before DisposeStrings gets the list. A list without a
    // first node was noted above and is still disposed of.
    if (list->First) {
      HostString s = list->First->Str;
      std::string why;
      if (!WellFormed(s, &why)) formed.Note(position, why);
      if (counted && (!accounting.Owns(list) || !accounting.Owns(list->First) || (s && !accounting.Owns(s - 8))))
        blocks.Note(position, "the list, the node or the string is no block of the allocator");
    }
    Running(run, "DisposeStrings at every position", position);
    plugin.DisposeStrings(list);
    if (counted && accounting.State()->LiveBlocks != live)
      back.Note(position, std::to_string(accounting.State()->LiveBlocks - live) + " block(s) left live");
  }
  std::string where = std::to_string(count) + (count == size ? " positions (all)" : " positions sampled of " + std::to_string(size));
  for (TFinding* f : {&oneNode, &blocks, &formed, &back}) {
    bool needsAccounting = f == &blocks || f == &back;
    if (needsAccounting && !counted)
      Verdict(run, "skip", f->Name, "the bound allocator is not the stand-in, so blocks cannot be counted");
    else if (f->Count)
      Verdict(run, "fail", f->Name, std::to_string(f->Count) + " of " + where + "; first " + f->First);
    else
      Verdict(run, "pass", f->Name, where);
    // Reaching this line is the proof: with the filter of WatchCrashes set, an unhandled read of
    // that page ends the process first.
    if (f == &formed) Verdict(run, "pass", ReadPastEndCheck, where + ", the data against an inaccessible page");
  }
}

void CheckGetData(TCheckRun& run, THostPlugin& plugin, const TAccounting& accounting) {
  const char *leaves = GetDataLeavesCheck, *counted = GetDataCountedCheck;
  Running(run, leaves);
  // Taken before the first string is made and compared after the last is released, so the blocks
  // made in between have to balance.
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
    // A result needs a count of at least 1 for the host to release it. A count above 1 is
    // accepted, as for the shared string, so WellFormed's complaint is used only when the count is
    // 1.
    if (result && RefCount(result) < 1)
      countedWrong += std::string("; for ") + c.Name + " it gave " +
                      (RefCount(result) == ConstantRefCount ? "a constant (count -1)"
                                                            : "a string of count " + std::to_string(RefCount(result)));
    else if (!WellFormed(result, &why) && RefCount(result) == 1)
      countedWrong += std::string("; for ") + c.Name + " it gave a string that is not well formed: " + why;
    else if (result && accounting.Present() && !accounting.Owns(result - 8))
      countedWrong += std::string("; for ") + c.Name + " it gave a string that is no block of the allocator";
    if (result && RefCount(result) > 0) HostRelease(result);
    // With the result released and null passed for the shared string, the counts must be back at
    // their first values; a reference added to the list's string but not handed over shows here.
    if (difference.empty()) difference = Differences(before, ShapeOf(list), nullptr);
    if (!difference.empty()) leavesWrong += std::string("; for ") + c.Name + ": " + difference;
    HostFreeList(list);
  }
  HostRelease(shared);
  if (accounting.Present() && accounting.State()->LiveBlocks != live)
    leavesWrong += "; " + std::to_string(accounting.State()->LiveBlocks - live) + " block(s) left live";
  const std::string what = "constants, a shared string, empty nodes, no node";
  if (leavesWrong.empty()) Verdict(run, "pass", leaves, what);
  else Verdict(run, "fail", leaves, leavesWrong.substr(2));
  if (countedWrong.empty()) Verdict(run, "pass", counted, what);
  else Verdict(run, "fail", counted, countedWrong.substr(2));
}
