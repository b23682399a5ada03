// Strings of 16-bit characters after a one-byte character count, no terminator.
#include "../entry/Format.h"
#include "../needs/Join.h"
#include "Counted.h"

HostString ReadString(const uint8_t* data, int32_t dataSize, int32_t position) {
  const uint8_t* at = data + position;
  uint32_t available = static_cast<uint32_t>(dataSize - position) - 1;
  uint32_t length = 2u * at[0];
  return HostStringCopy(at + 1, length < available ? length : available);
}

HostString EncodeStrings(const TTextStringList* list) {
  HostString encoded = JoinList(list, 1, MaxEncodedBytes);
  // An odd last byte is not counted as a character.
  encoded[0] = static_cast<uint8_t>((HostStringLength(encoded) - 1) / 2);
  return encoded;
}
