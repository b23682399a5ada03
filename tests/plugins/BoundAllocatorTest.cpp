// Loading the allocator by path, as tbx does, in a program that already
// imports the stand-in at load time, as the tests do.
#include <gtest/gtest.h>

#include "allocators/accounting/StandinState.h"
#include "host/BoundAllocator.h"
#include "host/HostPlugin.h"

namespace {

std::wstring Bin(const std::string& relative) {
  std::string path = ProgramFolder() + relative;
  return std::wstring(path.begin(), path.end());
}

TEST(BoundAllocatorTest, TheImportedStandInIsTheOneBoundAndItsAccountingIsFound) {
  TBoundAllocator bound;
  std::string reason;
  ASSERT_TRUE(LoadAllocator(Bin("borlndmm.dll"), &bound, &reason)) << reason;
  EXPECT_EQ(bound.Module, GetModuleHandleA("borlndmm.dll"));
  ASSERT_TRUE(bound.Accounting.Present());
  EXPECT_EQ(bound.Accounting.State(), StandinState()) << "the same accounting as the imported one";
  HMODULE plugin = LoadLibraryA((ProgramFolder() + "plugins\\CountedWide.tbx").c_str());
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(PluginBoundAllocator(plugin, bound));

  // Another borlndmm.dll loaded later is a module of its own, which the
  // plug-in's imports do not reach.
  TBoundAllocator other;
  ASSERT_TRUE(LoadAllocator(Bin("bench\\borlndmm.dll"), &other, &reason)) << reason;
  EXPECT_NE(other.Module, bound.Module);
  EXPECT_FALSE(other.Accounting.Present());
  EXPECT_FALSE(PluginBoundAllocator(plugin, other));
  FreeLibrary(plugin);
}

TEST(BoundAllocatorTest, RefusesFilesThatCannotBeTheAllocator) {
  TBoundAllocator bound;
  std::string reason;
  EXPECT_FALSE(LoadAllocator(Bin("plugins\\CountedWide.tbx"), &bound, &reason));
  EXPECT_NE(reason.find("borlndmm.dll"), std::string::npos) << reason;
  EXPECT_FALSE(LoadAllocator(Bin("missing\\borlndmm.dll"), &bound, &reason));
  EXPECT_NE(reason.find("does not load"), std::string::npos) << reason;
  EXPECT_EQ(bound.Module, nullptr);
}

}  // namespace
