// The features the copies and scans go by, from what CPUID answers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/Processor.h"

namespace {

const uint32_t All = 0xFFFFFFFFu;
const uint32_t Sse2Bit = 1u << 26;         // leaf 1, EDX
const uint32_t FastShortCopyBit = 1u << 4;  // leaf 7, EDX (FSRM)

struct TFeaturesCase {
  const char* Name;
  TCpuidAnswers Answers;
  bool Sse2, FastShortCopy;
};

// Leaves in the shape of those processors' answers; the "every other bit"
// rows have each other bit of every register set, so that a test of any other
// bit or register shows.
const TFeaturesCase FeaturesCases[] = {
    {"no CPUID", {0, {}, {}}, false, false},
    {"SSE but no SSE2, as a Pentium III", {3, {0x683, 0, 0, 0x0387FBFF}, {}}, false, false},
    {"SSE2 and no leaf 7, as a Pentium 4", {2, {0xF29, 0x00010809, 0x00004400, 0xBFEBFBFF}, {}}, true, false},
    {"leaf 7 without fast short rep movsb, as a Skylake",
     {0x16, {0x506E3, 0x00100800, 0x7FFAFBBF, 0xBFEBFBFF}, {0, 0x029C6FBF, 0, 0x9C002400}}, true, false},
    {"fast short rep movsb, as an Ice Lake",
     {0x1B, {0x706E5, 0x00100800, 0x7FFAFBBF, 0xBFEBFBFF}, {0, 0xF2BF27EF, 0x40405F4E, 0xBC000410}}, true, true},
    {"every other bit, no SSE2", {7, {All, All, All, All & ~Sse2Bit}, {All, All, All, All}}, false, true},
    {"every other bit, no fast short rep movsb",
     {7, {All, All, All, All}, {All, All, All, All & ~FastShortCopyBit}}, true, false},
    {"leaf 7 past the highest leaf", {6, {All, All, All, All}, {All, All, All, All}}, true, false},
    {"leaf 1 past the highest leaf", {0, {All, All, All, All}, {All, All, All, All}}, false, false},
};

TEST(Processor, FeaturesFromTheCpuidAnswers) {
  for (const TFeaturesCase& c : FeaturesCases) {
    const TProcessorFeatures features = ProcessorFeaturesFrom(c.Answers);
    EXPECT_EQ(features.Sse2, c.Sse2) << c.Name;
    EXPECT_EQ(features.FastShortCopy, c.FastShortCopy) << c.Name;
  }
}

// Wine runs CPUID on the processor itself; Linux lists what it found there.
TEST(Processor, DetectionAgreesWithTheKernel) {
  std::ifstream cpuinfo("Z:\\proc\\cpuinfo");
  ASSERT_TRUE(cpuinfo) << "no /proc/cpuinfo: these tests run in Wine on Linux";
  std::string line;
  while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
  }
  ASSERT_EQ(line.rfind("flags", 0), 0u) << "no flags line";
  std::istringstream words(line.substr(line.find(':') + 1));
  bool sse2 = false, fsrm = false;
  for (std::string flag; words >> flag;) {
    sse2 = sse2 || flag == "sse2";
    fsrm = fsrm || flag == "fsrm";
  }
  EXPECT_EQ(DetectSse2(), sse2);
  EXPECT_EQ(DetectFastShortCopy(), fsrm);
}

}  // namespace
