#pragma once
#include <stdexcept>

// Bad input from the user: one line on stderr and exit code 2, before any
// output file is written.
struct TToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const int BadInputExit = 2;
