// Strings of 16-bit characters after a two-byte count stored high byte first.
// Only the count is big-endian; characters keep the data's own byte order.
#include "../entry/Format.h"
#include "../needs/Join.h"
#include "Counted.h"

HostString ReadString(const uint8_t* data, int32_t dataSize, int32_t position) {
  uint32_t remaining = static_cast<uint32_t>(dataSize - position);
  if (remaining < 2) return nullptr;  // the count itself is cut
  const uint8_t* at = data + position;
  uint32_t length = 2u * (256u * at[0] + at[1]);
  uint32_t available = remaining - 2;
  return HostStringCopy(at + 2, length < available ? length : available);
}

HostString EncodeStrings(const TTextStringList* list) {
  HostString encoded = JoinList(list, 2, MaxEncodedBytes);
  // An odd last byte counts as a whole character; the cap keeps the high byte 0.
  encoded[1] = static_cast<uint8_t>((HostStringLength(encoded) - 2 + 1) / 2);
  return encoded;
}
