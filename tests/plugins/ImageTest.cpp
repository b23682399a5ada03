// What the host and Windows see of each loaded image.
#include <algorithm>
#include <map>
#include <set>

#include "PluginFixture.h"

namespace {

// An HMODULE is the address the image was loaded at, and an RVA is an offset from it, so their sum
// points straight into the mapped image. This holds only for a module mapped as an image, not for
// a raw copy of the file.
template <class T>
const T* At(HMODULE module, DWORD rva) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(module) + rva);
}

const IMAGE_NT_HEADERS32* Headers(HMODULE module) {
  return At<IMAGE_NT_HEADERS32>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
}

const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int which) {
  return Headers(module)->OptionalHeader.DataDirectory[which];
}

// Every imported function, by library.
std::map<std::string, std::set<std::string>> Imports(HMODULE module) {
  // The descriptor array has no count: it ends at an entry whose Name is zero. Names are read from
  // OriginalFirstThunk because the loader overwrites the other thunk table with the addresses it
  // resolved.
  std::map<std::string, std::set<std::string>> imports;
  auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(module, Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
  for (; d->Name; ++d) {
    auto& names = imports[At<char>(module, d->Name)];
    for (auto* t = At<IMAGE_THUNK_DATA32>(module, d->OriginalFirstThunk); t->u1.AddressOfData; ++t) {
      // A set top bit means an import by ordinal, which has no name to read: 0x8000000C is
      // recorded as "#12".
      if (IMAGE_SNAP_BY_ORDINAL32(t->u1.Ordinal))
        names.insert("#" + std::to_string(IMAGE_ORDINAL32(t->u1.Ordinal)));
      else
        names.insert(At<IMAGE_IMPORT_BY_NAME>(module, t->u1.AddressOfData)->Name);
    }
  }
  return imports;
}

using ImageTest = EachPlugin;

TEST_P(ImageTest, ExportDirectoryNamesTheModuleAndTheSevenExportsByOrdinal) {
  HMODULE module = host.Module;
  auto* dir = At<IMAGE_EXPORT_DIRECTORY>(module, Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
  EXPECT_STREQ(At<char>(module, dir->Name), (std::string(GetParam().Name) + ".tbx").c_str());
  EXPECT_EQ(dir->Base, 1u);
  EXPECT_EQ(dir->NumberOfFunctions, 7u);
  ASSERT_EQ(dir->NumberOfNames, 7u);
  std::map<std::string, int> seen;
  auto* names = At<DWORD>(module, dir->AddressOfNames);
  auto* ordinals = At<WORD>(module, dir->AddressOfNameOrdinals);
  // The ordinal table holds indexes into the function table, not public ordinals. Adding Base
  // turns index 0 into ordinal 1, the form that ExportTable lists.
  for (DWORD i = 0; i < dir->NumberOfNames; ++i) seen[At<char>(module, names[i])] = ordinals[i] + dir->Base;
  std::map<std::string, int> expected;
  for (auto& e : ExportTable) expected[e.Name] = e.Ordinal;
  EXPECT_EQ(seen, expected);
  for (int i = 0; i < ExportCount; ++i) EXPECT_EQ(host.ByName[i], host.ByOrdinal[i]) << ExportTable[i].Name;
}

TEST_P(ImageTest, ImportsOnlyTheAllocatorAndFiveWindowsFunctions) {
  std::map<std::string, std::set<std::string>> expected = {
      {"borlndmm.dll", {"@Borlndmm@SysGetMem$qqri"}},
      {"KERNEL32.dll", {"GetModuleHandleA", "GetProcAddress", "ExitProcess"}},
      {"USER32.dll", {"LoadStringA", "MessageBoxA"}},
  };
  // Comparing whole maps fails on an import too many as well as on a missing one.
  EXPECT_EQ(Imports(host.Module), expected);
}

TEST_P(ImageTest, DisplayTextIsTheLanguageNeutralStringTableEntry) {
  char text[256] = {};
  // LoadStringA returns the number of characters copied without the closing zero, hence the
  // comparison with strlen.
  EXPECT_EQ(LoadStringA(host.Module, 65520, text, sizeof text), static_cast<int>(strlen(GetParam().Text)));
  EXPECT_STREQ(text, GetParam().Text);
  // Strings are stored sixteen to a block: 65520 is the first of block 4096.
  EXPECT_NE(FindResourceExA(host.Module, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(65520 / 16 + 1),
                            MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)),
            nullptr);
}

TEST_P(ImageTest, EachExportRemovesExactlyItsArgumentBytesAndKeepsCalleeSavedRegisters) {
  GuardedData data(Sample);
  HostString variable = nullptr;
  TCallCheck check;
  // Reads what the latest host.Call left in `check`, so it must follow each call before the next
  // one overwrites the record.
  auto expect = [&](TExport which) {
    EXPECT_EQ(check.BytesRemoved, ExportTable[which].ArgumentBytes) << ExportTable[which].Name;
    EXPECT_TRUE(check.RegistersKept) << ExportTable[which].Name;
  };
  // Arguments are passed as 32-bit words. The cast loses nothing because this program loads the
  // plug-ins into its own 32-bit process.
  auto word = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };

  host.Call(Description, {word(&variable)}, &check);
  expect(Description);
  host.Call(NeedEnd, {}, &check);
  expect(NeedEnd);
  host.Call(GetMethod, {}, &check);
  expect(GetMethod);
  host.Call(SetVariables, {word(data.Data()), static_cast<uint32_t>(data.Size()), 1, 2, 3}, &check);
  expect(SetVariables);
  // The calls build on one another: GetStrings reads the data set just before, and its list is the
  // argument of both GetData and DisposeStrings. A null list therefore ends the test here.
  uint32_t list = host.Call(GetStrings, {0, 0}, &check);
  expect(GetStrings);
  ASSERT_NE(list, 0u);
  host.Call(GetData, {word(&variable), list}, &check);
  expect(GetData);
  host.Call(DisposeStrings, {list}, &check);
  expect(DisposeStrings);
  HostRelease(variable);
}

INSTANTIATE_TEST_SUITE_P(Plugins, ImageTest, ::testing::ValuesIn(AllPlugins()), PluginCaseName());

}  // namespace
