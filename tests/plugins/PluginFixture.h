#pragma once
#include <gtest/gtest.h>

#include "PluginCases.h"
#include "allocators/accounting/StandinState.h"
#include "host/GuardedData.h"
#include "host/HostMemory.h"
#include "host/HostPlugin.h"

// Loads one plug-in for a test and checks afterwards that the test left no
// block behind, freed nothing foreign and that every call kept the stack.
class PluginTest {
 public:
  void Open(const TPluginCase& plugin) {
    ASSERT_TRUE(host.Load(PluginPath(plugin))) << PluginPath(plugin);
    Sample = SampleData(host);
    ASSERT_GE(Sample.size(), 3u) << "a sample too short for the frame tests";
    StandinReset();
    liveAtStart = StandinState()->LiveBlocks;
  }

  void Close() {
    EXPECT_EQ(StandinState()->LiveBlocks, liveAtStart) << "blocks left live";
    EXPECT_EQ(StandinState()->UnknownFrees, 0);
    EXPECT_EQ(host.CallViolations, 0) << "a call removed the wrong argument bytes or changed EBX, ESI, EDI or EBP";
    host.Unload();
  }

  // Reads the string at `position` of `data` and frees the list again.
  // Returns false for a null list.
  bool Read(const GuardedData& data, int32_t position, std::string* bytes) {
    host.SetVariables(data.Data(), data.Size());
    TTextStringList* list = host.GetStrings(position);
    if (!list) return false;
    EXPECT_EQ(list->Count, 1);
    EXPECT_EQ(list->First, list->Last);
    EXPECT_EQ(list->First->Next, nullptr);
    *bytes = Bytes(list->First->Str);
    if (list->First->Str) EXPECT_EQ(RefCount(list->First->Str), 1);
    host.DisposeStrings(list);
    return true;
  }

  // The bytes GetData leaves in a variable for a list, the variable released.
  std::string Encode(const TTextStringList* list) {
    HostString result = nullptr;
    host.GetData(&result, list);
    std::string bytes = Bytes(result);
    if (result) EXPECT_EQ(bytes.size(), static_cast<size_t>(reinterpret_cast<int32_t*>(result)[-1]));
    if (result) EXPECT_EQ(result[bytes.size()], 0) << "no zero byte after the content";
    HostRelease(result);
    return bytes;
  }

  THostPlugin host;
  std::string Sample;
  int32_t liveAtStart = 0;
};

// A plug-in's name as a template argument.
template <size_t N>
struct TPluginName {
  char Text[N];
  constexpr TPluginName(const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i) Text[i] = name[i];
  }
};

// A fixture over one named plug-in.
template <TPluginName Name>
class OnePlugin : public ::testing::Test, public PluginTest {
 protected:
  void SetUp() override { Open(PluginCaseNamed(Name.Text)); }
  void TearDown() override { Close(); }
};

// A fixture run once for each plug-in.
class EachPlugin : public ::testing::TestWithParam<TPluginCase>, public PluginTest {
 protected:
  void SetUp() override { Open(GetParam()); }
  void TearDown() override { Close(); }
};
