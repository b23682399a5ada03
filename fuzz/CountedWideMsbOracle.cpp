#include <algorithm>

#include "Oracle.h"

// Two count bytes, high first, then 2 x count bytes, cut where the data ends;
// empty when only one count byte is there. Written back only up to 255
// characters, so only those give back their stored bytes.
TExpectedRead ExpectedRead(const uint8_t* data, uint32_t size, uint32_t position) {
  if (position == size - 1) return {2, 0, 0};
  const uint32_t count = 256u * data[position] + data[position + 1];
  const uint32_t wanted = 2u * count;
  const uint32_t there = size - position - 2;
  return {2, std::min(wanted, there), wanted <= there && count <= 255 ? 2 + wanted : 0};
}

// 00, then (payload + 1) / 2; the payload is the join's first 510 bytes.
std::vector<uint8_t> ExpectedEncoding(std::vector<uint8_t> joined) {
  const size_t payload = std::min<size_t>(joined.size(), 510);
  std::vector<uint8_t> encoded{0, static_cast<uint8_t>((payload + 1) / 2)};
  encoded.insert(encoded.end(), joined.begin(), joined.begin() + payload);
  return encoded;
}

const bool EncodingMayShareOnlyNode = false;
