#pragma once
#include <stdint.h>

// Bytes Begin up to End, End not included. Portable: no Windows.
struct TRange {
  int64_t Begin = 0;
  int64_t End = 0;
};

// The End of "A..", which runs to the end of the data.
const int64_t ToEnd = INT64_MAX;
