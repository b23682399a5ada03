#pragma once
#include <vector>

// The checks of `check`, each with one PASS, FAIL or skipped line under its
// name, in groups. Each group runs in a child process of its own, named on the
// child's command line by the group's word.

const char ExportsCheck[] = "exports by name and ordinal";
const char CallsCheck[] = "argument bytes and registers";
const char DescriptionCheck[] = "Description";
const char OutsideCheck[] = "null outside the data";
const char OneNodeCheck[] = "one-node list";
const char BlocksCheck[] = "blocks of the bound allocator";
const char WellFormedCheck[] = "well-formed string";
const char ReadPastEndCheck[] = "no read at or past the end";
const char BlocksBackCheck[] = "every block back after DisposeStrings";
const char GetDataLeavesCheck[] = "GetData leaves the list";
const char GetDataCountedCheck[] = "GetData gives a counted string";

// The lines of what goes wrong around the checks: the plug-in does not load
// (then no other group runs), or the process fails as it unloads the plug-in
// after its group has run.
const char LoadingCheck[] = "loading the plug-in";
const char UnloadingCheck[] = "unloading the plug-in";

// Each group's word, as the child's command line gives it.
const char ExportsGroup[] = "exports";
const char CallsGroup[] = "calls";
const char DescriptionGroup[] = "description";
const char OutsideGroup[] = "outside";
const char PositionsGroup[] = "positions";
const char GetDataGroup[] = "getdata";

struct TCheckGroup {
  const char* Word;
  std::vector<const char*> Checks;  // in the order of their lines
};

inline const std::vector<TCheckGroup> CheckGroups = {
    {ExportsGroup, {ExportsCheck}},
    {CallsGroup, {CallsCheck}},
    {DescriptionGroup, {DescriptionCheck}},
    {OutsideGroup, {OutsideCheck}},
    {PositionsGroup, {OneNodeCheck, BlocksCheck, WellFormedCheck, ReadPastEndCheck, BlocksBackCheck}},
    {GetDataGroup, {GetDataLeavesCheck, GetDataCountedCheck}},
};
