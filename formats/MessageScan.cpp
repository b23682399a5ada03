// Messages closed by a zero byte, in which the listed control sequences are
// stepped over whole even where they hold zero bytes.
#include "../entry/Format.h"
#include "../entry/PluginConstants.h"
#include "../needs/Join.h"
#include "MessageLength.h"

const TPluginKind ThisPlugin = MessageScanPlugin;

HostString ReadString(const uint8_t* data, int32_t dataSize, int32_t position) {
  const uint8_t* at = data + position;
  return HostStringCopy(at, MessageLength<ControlSequenceLengthAt>(at, static_cast<uint32_t>(dataSize - position)));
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
