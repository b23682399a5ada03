// Copies of every length up to past the short-copy limit, each way of copying, from a source that
// ends at a guard page, so that a read past its end faults.
#include <gtest/gtest.h>

#include <string>

#include "runtime/CopyBytes.h"
#include "host/GuardedData.h"

namespace {

TEST(CopyBytes, EveryLengthCopiesExactlyItsBytesAndReadsNoFurther) {
  std::string source(ShortCopyBytes + 40, '\0');
  for (size_t k = 0; k < source.size(); ++k) source[k] = static_cast<char>(k * 7 + 1);
  const bool sse2 = ProcessorHasSse2, fastShort = ProcessorHasFastShortCopy;
  // Words, SSE2, and rep movsb for every length, each where the processor has it.
  for (int way : {0, 1, 2}) {
    ProcessorHasSse2 = way == 1 && DetectSse2();
    ProcessorHasFastShortCopy = way == 2 && DetectFastShortCopy();
    for (uint32_t n = 0; n <= source.size(); ++n) {
      GuardedData from(source.substr(source.size() - n));
      std::string to(n + 2, '\x55');
      CopyBytes(reinterpret_cast<uint8_t*>(&to[1]), from.Data(), n);
      ASSERT_EQ(to.substr(1, n), source.substr(source.size() - n)) << n;
      ASSERT_EQ(to[0], '\x55') << n;
      ASSERT_EQ(to[n + 1], '\x55') << n;
    }
  }
  ProcessorHasSse2 = sse2;
  ProcessorHasFastShortCopy = fastShort;
}

// A processor without fast short rep movsb copies short strings in words, in
// SSE2 words only where it has SSE2; the rest with the compiler's copy.
TEST(CopyBytes, EachProcessorTakesOnlyPathsItCanRun) {
  struct {
    bool Sse2, FastShortCopy;
    uint32_t N;
    TCopyPath Path;
  } cases[] = {
      {false, false, 0, CopyPathTiny},     {false, false, 15, CopyPathTiny},    {false, false, 16, CopyPathBuiltin},
      {false, false, 256, CopyPathBuiltin}, {false, false, 257, CopyPathBuiltin}, {true, false, 15, CopyPathTiny},
      {true, false, 16, CopyPathShortWide}, {true, false, 256, CopyPathShortWide}, {true, false, 257, CopyPathBuiltin},
      {true, true, 0, CopyPathRepMovsb},    {true, true, 100, CopyPathRepMovsb}, {true, true, 1000, CopyPathRepMovsb},
      {false, true, 100, CopyPathRepMovsb},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CopyPathFor({c.Sse2, c.FastShortCopy}, c.N), c.Path)
        << "SSE2 " << c.Sse2 << ", fast short copy " << c.FastShortCopy << ", " << c.N << " bytes";
}

}  // namespace
