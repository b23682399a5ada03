// Messages closed by a zero byte, in which the listed control sequences are
// stepped over whole even where they hold zero bytes.
#include "../entry/Format.h"
#include "../needs/Join.h"
#include "MessageLength.h"

namespace {

// The scan and the copy in one function for each processor, so that the scan
// is inlined into it.
__attribute__((target("sse2"))) HostString ReadWide(const uint8_t* at, uint32_t available) {
  return HostStringCopy(at, MessageLengthWide<ControlSequenceLengthAt>(at, available));
}

HostString ReadBytes(const uint8_t* at, uint32_t available) {
  return HostStringCopy(at, MessageLengthBytes<ControlSequenceLengthAt>(at, available));
}

}  // namespace

HostString ReadString(const uint8_t* data, int32_t dataSize, int32_t position) {
  const uint8_t* at = data + position;
  const uint32_t available = static_cast<uint32_t>(dataSize - position);
  return ProcessorHasSse2 ? ReadWide(at, available) : ReadBytes(at, available);
}

HostString EncodeStrings(const TTextStringList* list) {
  // A single non-empty node needs no join: the caller shares its string (a
  // constant is copied instead).
  const TTextString* only = nullptr;
  for (const TTextString* node = list ? list->First : nullptr; node; node = node->Next) {
    if (!node->Str) continue;
    if (only) return JoinList(list, 0, 0xFFFFFFFFu);
    only = node;
  }
  return only ? HostStringShare(only->Str) : nullptr;
}
