#pragma once
#include <stdint.h>

#include <string>

struct TCheckOptions {
  std::string File;   // empty: the built-in sample data
  int32_t Positions = 0;  // 0: every position
};
