// The dump's checksum must be the standard one, so that any sha256sum agrees,
// on whichever of its two paths this CPU takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tool/system/Sha256.h"

// Checks three ways to the same digest against each other: Sha256Hex, the platform's
// implementation and the one on the CPU's SHA instructions. Published digests anchor them;
// generated bytes then compare the instruction path with the platform's over many lengths,
// alignments and a large input. Tests that call the instruction path begin with this macro, as the
// CPU may lack those instructions. It has to stand in the test body itself, because GTEST_SKIP
// returns from the function it is in.
#define SKIP_WITHOUT_SHA_INSTRUCTIONS() \
  if (!CpuHasShaInstructions()) GTEST_SKIP() << "this CPU has no SHA instructions"

namespace {

const std::vector<std::pair<std::string, std::string>>& KnownDigests() {
  static const std::vector<std::pair<std::string, std::string>> digests = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    // 56 bytes: the length no longer fits the first block.
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  return digests;
}

std::string PseudoRandomBytes(size_t size) {
  std::string bytes(size, '\0');
  // The start value is fixed, so a failure repeats with the same bytes. It must not be 0, from
  // which the shifts and XORs never leave.
  uint32_t x = 0x9e3779b9;
  for (char& byte : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    byte = static_cast<char>(x >> 24);
  }
  return bytes;
}

}  // namespace

TEST(Sha256Test, KnownDigests) {
  for (const auto& [input, digest] : KnownDigests()) {
    // Cut short, or a failure would print the million-character input.
    SCOPED_TRACE(input.substr(0, 60));
    EXPECT_EQ(Sha256Hex(input), digest);
    EXPECT_EQ(Sha256HexByPlatform(input), digest);
  }
}

TEST(Sha256Test, KnownDigestsOnInstructions) {
  SKIP_WITHOUT_SHA_INSTRUCTIONS();
  for (const auto& [input, digest] : KnownDigests()) {
    SCOPED_TRACE(input.substr(0, 60));
    EXPECT_EQ(Sha256HexByInstructions(input), digest);
  }
}

// Every way the tail can fall across the padding, from addresses of every
// alignment the loads may meet.
TEST(Sha256Test, InstructionsAgreeWithPlatformOnEveryShortLengthAndAlignment) {
  SKIP_WITHOUT_SHA_INSTRUCTIONS();
  // The largest offset and size need 15 + 300 = 315 of the 316 bytes. With the buffer aligned to
  // 16, each offset is also the input's true misalignment.
  alignas(16) char buffer[16 + 300];
  const std::string bytes = PseudoRandomBytes(sizeof buffer);
  std::copy(bytes.begin(), bytes.end(), buffer);
  for (size_t offset : {0, 1, 3, 8, 15})
    for (size_t size = 0; size <= 300; ++size) {
      const std::string_view input(buffer + offset, size);
      ASSERT_EQ(Sha256HexByInstructions(input), Sha256HexByPlatform(input)) << "offset " << offset << ", size " << size;
    }
}

TEST(Sha256Test, InstructionsAgreeWithPlatformOnSeveralMegabytes) {
  SKIP_WITHOUT_SHA_INSTRUCTIONS();
  const std::string bytes = PseudoRandomBytes(5 * 1024 * 1024 + 37);
  // Starts one byte in and has 5 MiB + 36 bytes, so after the whole 64-byte blocks a tail of 36 is
  // left.
  const std::string_view odd(bytes.data() + 1, bytes.size() - 1);
  EXPECT_EQ(Sha256HexByInstructions(odd), Sha256HexByPlatform(odd));
  EXPECT_EQ(Sha256Hex(bytes), Sha256HexByPlatform(bytes));
}
