// A processor chooses its copy path (and MessageScan its scan) once, at load,
// so in one machine the shipped images run only one. Their copies for the
// tests, from the same sources and with a switch of the features, run every
// other path through the exports and must give what the shipped image gives.
#include <optional>

#include "tests/support/Bytes.h"
#include "PluginFixture.h"
#include "runtime/Processor.h"

namespace {

// Lengths on both sides of each bound between the copy paths.
const size_t Lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 255, 256, 257, 300, 509, 510, 511, 600};

// What an image gives for every position of the data and for every list.
struct TOutputs {
  std::vector<std::optional<std::string>> Reads;
  std::vector<std::string> Encodings;
};

std::vector<TTextStringList*> MakeLists() {
  std::vector<TTextStringList*> lists;
  unsigned seed = 0;
  for (size_t n : Lengths) {
    lists.push_back(HostMakeList({HostMakeString(Pattern(n, ++seed))}));
    lists.push_back(HostMakeList({HostMakeString(Pattern(n, ++seed)), HostMakeString(Pattern(5, seed)),
                                  HostMakeString(Pattern(300 - n / 2, seed))}));
  }
  return lists;
}

// Strings of every length in the image's own stored form, end to end, then
// bytes of no form at all.
std::string MakeData(PluginTest& test) {
  std::string data;
  unsigned seed = 100;
  for (size_t n : Lengths) {
    TTextStringList* one = HostMakeList({HostMakeString(Pattern(n, ++seed))});
    data += test.Encode(one);
    HostFreeList(one);
  }
  return data + Pattern(700, 7);
}

TOutputs Outputs(PluginTest& test, const std::string& bytes, const std::vector<TTextStringList*>& lists) {
  TOutputs outputs;
  GuardedData data(bytes);
  for (size_t position = 0; position < bytes.size(); ++position) {
    std::string read;
    outputs.Reads.push_back(test.Read(data, static_cast<int32_t>(position), &read) ? std::optional(read)
                                                                                    : std::nullopt);
  }
  for (TTextStringList* list : lists) outputs.Encodings.push_back(test.Encode(list));
  return outputs;
}

void ExpectSame(const TOutputs& seen, const TOutputs& shipped) {
  ASSERT_EQ(seen.Reads.size(), shipped.Reads.size());
  for (size_t i = 0; i < seen.Reads.size(); ++i) {
    ASSERT_EQ(seen.Reads[i].has_value(), shipped.Reads[i].has_value()) << "read at " << i;
    if (seen.Reads[i]) ASSERT_EQ(ToHex(*seen.Reads[i]), ToHex(*shipped.Reads[i])) << "read at " << i;
  }
  ASSERT_EQ(seen.Encodings.size(), shipped.Encodings.size());
  for (size_t i = 0; i < seen.Encodings.size(); ++i)
    ASSERT_EQ(ToHex(seen.Encodings[i]), ToHex(shipped.Encodings[i])) << "list " << i;
}

class CopyPathsTest : public ::testing::TestWithParam<const char*>, public PluginTest {
 protected:
  void OpenImage(const std::string& path) {
    ASSERT_TRUE(host.Load(path)) << path;
    StandinReset();
    liveAtStart = StandinState()->LiveBlocks;
  }
};

TEST_P(CopyPathsTest, EveryPathGivesWhatTheShippedImageGives) {
  const std::string name = GetParam();
  std::vector<TTextStringList*> lists = MakeLists();

  OpenImage(PluginPath(PluginCaseNamed(name.c_str())));
  const std::string data = MakeData(*this);
  const TOutputs shipped = Outputs(*this, data, lists);
  Close();

  OpenImage(ProgramFolder() + "copypaths\\" + name + ".tbx");
  auto setFeatures = reinterpret_cast<void(__cdecl*)(BOOL, BOOL)>(
      reinterpret_cast<void*>(GetProcAddress(host.Module, "SetProcessorFeatures")));
  ASSERT_NE(setFeatures, nullptr);
  // Only what this processor has can be switched on.
  const struct {
    const char* Name;
    bool Sse2, FastShortCopy;
  } settings[] = {
      {"as chosen at load", DetectSse2(), DetectFastShortCopy()},
      {"words and SSE2", DetectSse2(), false},
      {"words only, and the byte scan", false, false},
  };
  for (const auto& setting : settings) {
    SCOPED_TRACE(setting.Name);
    setFeatures(setting.Sse2, setting.FastShortCopy);
    ExpectSame(Outputs(*this, data, lists), shipped);
  }
  Close();
  for (TTextStringList* list : lists) HostFreeList(list);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CopyPathsTest, ::testing::Values("CountedWide", "CountedWideMsb", "MessageScan"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
