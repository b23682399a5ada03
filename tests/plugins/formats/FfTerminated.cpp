// A format for the tests alone: the bytes up to and including the first 0xFF.
// Written back as they are, like any format whose strings carry their end.
#include "../../../entry/Format.h"
#include "../../../needs/Join.h"

const uint8_t Terminator = 0xFF;

// Data that ends before a terminator gives what is there.
HostString ReadString(const uint8_t* data, int32_t dataSize, int32_t position) {
  const uint8_t* at = data + position;
  uint32_t available = static_cast<uint32_t>(dataSize - position);
  uint32_t length = 0;
  while (length < available && at[length++] != Terminator) {
  }
  return HostStringCopy(at, length);
}

HostString EncodeStrings(const TTextStringList* list) { return JoinList(list, 0, 0xFFFFFFFFu); }
