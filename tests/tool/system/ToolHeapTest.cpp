// tbx's own operator new, which this test program links too: every block it
// gives is aligned, its own and whole, from every thread, at every size.
#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "tests/support/XorShift.h"

namespace {

struct TBlock {
  uint8_t* Bytes;
  size_t Size;
  uint8_t Mark;
};

void Fill(const TBlock& block) { std::fill(block.Bytes, block.Bytes + block.Size, block.Mark); }

bool Intact(const TBlock& block) {
  return std::all_of(block.Bytes, block.Bytes + block.Size, [&](uint8_t b) { return b == block.Mark; });
}

// Sizes on both sides of every class's bound, and past the largest class.
std::vector<size_t> EdgeSizes() {
  std::vector<size_t> sizes = {0, 1};
  for (size_t bound = 16; bound <= 40000; bound += bound < 256 ? 16 : bound / 8)
    for (size_t size : {bound - 1, bound, bound + 1}) sizes.push_back(size);
  for (size_t size : {size_t{16383}, size_t{16384}, size_t{16385}, size_t{1} << 20}) sizes.push_back(size);
  return sizes;
}

TEST(ToolHeapTest, BlocksOfEverySizeAreAlignedAndApart) {
  std::vector<TBlock> blocks;
  uint8_t mark = 0;
  for (int round = 0; round < 3; ++round)
    for (size_t size : EdgeSizes()) {
      TBlock block{static_cast<uint8_t*>(::operator new(size)), size, ++mark};
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block.Bytes) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u) << size;
      Fill(block);
      blocks.push_back(block);
    }
  // Freed blocks are given again: what stays must not be written over.
  for (size_t i = 0; i < blocks.size(); i += 2) ::operator delete(blocks[i].Bytes);
  std::vector<TBlock> kept, again;
  for (size_t i = 1; i < blocks.size(); i += 2) kept.push_back(blocks[i]);
  for (size_t size : EdgeSizes()) {
    TBlock block{static_cast<uint8_t*>(::operator new(size)), size, 0xA5};
    Fill(block);
    again.push_back(block);
  }
  for (const TBlock& block : kept) EXPECT_TRUE(Intact(block)) << block.Size;
  for (const TBlock& block : again) EXPECT_TRUE(Intact(block)) << block.Size;
  for (const TBlock& block : kept) ::operator delete(block.Bytes, block.Size);
  for (const TBlock& block : again) ::operator delete[](block.Bytes);
}

TEST(ToolHeapTest, OverAlignedAndNothrowForms) {
  for (size_t alignment : {size_t{8}, size_t{16}, size_t{64}, size_t{4096}}) {
    void* block = ::operator new(100, std::align_val_t(alignment));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << alignment;
    ::operator delete(block, std::align_val_t(alignment));
  }
  struct alignas(64) TWide {
    char Bytes[64];
  };
  auto wide = std::make_unique<TWide[]>(3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % 64, 0u);
  void* block = ::operator new(40, std::nothrow);
  ASSERT_NE(block, nullptr);
  ::operator delete(block, std::nothrow);
  volatile size_t tooMuch = size_t{3} << 30;  // more than a 32-bit process can have
  EXPECT_EQ(::operator new(tooMuch, std::nothrow), nullptr);
  EXPECT_THROW(static_cast<void>(::operator new(tooMuch)), std::bad_alloc);
}

// Blocks made in one thread and freed in another, as dump's text is made in
// some threads and written and freed by another.
TEST(ToolHeapTest, ThreadsShareTheHeapSafely) {
  const int threads = 4, rounds = 20000;
  std::vector<std::vector<TBlock>> handed(threads);
  std::vector<int> faults(threads);
  auto work = [&](int index) {
    uint32_t state = static_cast<uint32_t>(index + 1);
    std::vector<TBlock> live;
    for (int round = 0; round < rounds; ++round) {
      if (!live.empty() && XorShift(state) % 3 == 0) {
        const size_t pick = XorShift(state) % live.size();
        faults[index] += !Intact(live[pick]);
        ::operator delete(live[pick].Bytes);
        live[pick] = live.back();
        live.pop_back();
        continue;
      }
      const size_t size = XorShift(state) % 2 ? XorShift(state) % 300 : XorShift(state) % 20000;
      TBlock block{static_cast<uint8_t*>(::operator new(size)), size, static_cast<uint8_t>(XorShift(state))};
      Fill(block);
      live.push_back(block);
    }
    handed[index] = live;
  };
  std::vector<std::thread> running;
  for (int i = 0; i < threads; ++i) running.emplace_back(work, i);
  for (std::thread& thread : running) thread.join();
  // Each thread's blocks, checked and freed by another.
  for (int i = 0; i < threads; ++i) running[i] = std::thread([&, i] {
      for (const TBlock& block : handed[(i + 1) % threads]) {
        faults[i] += !Intact(block);
        ::operator delete(block.Bytes);
      }
    });
  for (std::thread& thread : running) thread.join();
  for (int i = 0; i < threads; ++i) EXPECT_EQ(faults[i], 0) << "thread " << i;
}

}  // namespace
