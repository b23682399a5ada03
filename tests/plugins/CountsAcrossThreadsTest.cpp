// A host may take and give up references to a string on one thread while the
// plug-in shares and releases it on another; every count change of either side
// must survive the other's. Only the main thread allocates, frees and asserts.
#include <atomic>
#include <thread>

#include "tests/support/Bytes.h"
#include "PluginFixture.h"

namespace {

// What the host's other thread does with a string it holds a reference to.
void TakeReference(HostString s) { __atomic_add_fetch(&reinterpret_cast<int32_t*>(s)[-2], 1, __ATOMIC_SEQ_CST); }
int32_t GiveUpReference(HostString s) {
  return __atomic_sub_fetch(&reinterpret_cast<int32_t*>(s)[-2], 1, __ATOMIC_SEQ_CST);
}

// References the host's variables hold for the whole test: far more than a
// lost count change could use up, so that no side ever frees a string the
// other still counts on and a fault shows as a wrong count, not a crash.
const int32_t HostHeld = 1 << 20;
const int Rounds = 100000;

using CountsAcrossThreadsTest = EachPlugin;

TEST_P(CountsAcrossThreadsTest, HostThreadAndPluginCountTheSameStrings) {
  const int32_t live = StandinState()->LiveBlocks;
  HostString strings[2] = {HostMakeString(Pattern(40, 1), HostHeld), HostMakeString(Pattern(40, 2), HostHeld)};

  std::atomic<bool> stop{false};
  std::atomic<int64_t> hostRounds{0};
  std::atomic<int32_t> lowestSeen{HostHeld};
  std::thread hostThread([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      for (HostString s : strings) {
        TakeReference(s);
        TakeReference(s);
        GiveUpReference(s);
        const int32_t count = GiveUpReference(s);
        if (count < lowestSeen.load(std::memory_order_relaxed)) lowestSeen = count;
      }
      ++hostRounds;
    }
  });
  while (hostRounds == 0) std::this_thread::yield();

  // Each round the list's node holds one string and the variable the other:
  // GetData releases the variable's old string (and MessageScan shares the
  // node's into it), DisposeStrings releases the node's.
  HostString variable = nullptr;
  for (int round = 0; round < Rounds; ++round) {
    HostString node = strings[round % 2], other = strings[1 - round % 2];
    if (variable != other) {
      if (variable) HostRelease(variable);  // a string of the plug-in's own, held by this thread alone
      TakeReference(other);
      variable = other;
    }
    TakeReference(node);
    TTextStringList* list = HostMakeList({node});
    host.GetData(&variable, list);
    host.DisposeStrings(list);
  }
  stop = true;
  hostThread.join();
  if (variable == strings[0] || variable == strings[1])
    GiveUpReference(variable);
  else
    HostRelease(variable);

  EXPECT_GT(hostRounds, 0);
  EXPECT_GE(lowestSeen, HostHeld) << "the host thread saw fewer counts than the host holds references";
  for (HostString& s : strings) {
    EXPECT_EQ(RefCount(s), HostHeld) << "a count change was lost";
    if (RefCount(s) != HostHeld) reinterpret_cast<int32_t*>(s)[-2] = 1;  // free it all the same
    for (int32_t left = RefCount(s); left > 1; --left) GiveUpReference(s);
    HostRelease(s);
  }
  EXPECT_EQ(StandinState()->LiveBlocks, live) << "every block is back";
  EXPECT_EQ(StandinState()->UnknownFrees, 0) << "nothing freed twice";
}

INSTANTIATE_TEST_SUITE_P(Plugins, CountsAcrossThreadsTest, ::testing::ValuesIn(AllPlugins()), PluginCaseName());

}  // namespace
