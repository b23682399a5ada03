// The stdcall probe notices a callee that changes any callee-saved register,
// and still returns safely to its caller.
#include <gtest/gtest.h>

#include "host/HostPlugin.h"

extern "C" void KeepsAll();
extern "C" void ChangesEbx();
extern "C" void ChangesEsi();
extern "C" void ChangesEdi();
extern "C" void ChangesEbp();

TEST(ProbeTest, SeesEveryCalleeSavedRegister) {
  struct {
    void (*Function)();
    bool Kept;
  } cases[] = {{KeepsAll, true}, {ChangesEbx, false}, {ChangesEsi, false}, {ChangesEdi, false}, {ChangesEbp, false}};
  const uint32_t args[2] = {7, 9};
  for (auto& c : cases) {
    TCallCheck check = {-1, -1};
    CallStdcall(reinterpret_cast<const void*>(c.Function), args, 2, &check);
    EXPECT_EQ(check.BytesRemoved, 8);
    EXPECT_EQ(check.RegistersKept != 0, c.Kept);
  }
}
