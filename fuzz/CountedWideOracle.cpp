#include <algorithm>

#include "Oracle.h"

// Count byte, then 2 x count bytes, cut where the data ends.
TExpectedRead ExpectedRead(const uint8_t* data, uint32_t size, uint32_t position) {
  const uint32_t wanted = 2u * data[position];
  const uint32_t there = size - position - 1;
  return {1, std::min(wanted, there), wanted <= there ? 1 + wanted : 0};
}

// Count byte = payload / 2 rounded down; the payload is the join's first 510 bytes.
std::vector<uint8_t> ExpectedEncoding(std::vector<uint8_t> joined) {
  const size_t payload = std::min<size_t>(joined.size(), 510);
  std::vector<uint8_t> encoded{static_cast<uint8_t>(payload / 2)};
  encoded.insert(encoded.end(), joined.begin(), joined.begin() + payload);
  return encoded;
}

const bool EncodingMayShareOnlyNode = false;
