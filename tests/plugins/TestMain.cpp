#include <gtest/gtest.h>

#include "StopChild.h"

int main(int argc, char** argv) {
  // The stop tests start this program again to run one call that must end it.
  if (argc > 1 && std::string(argv[1]) == StopChildFlag) return RunStopChild(argc - 2, argv + 2);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
