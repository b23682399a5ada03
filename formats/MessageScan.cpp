// Messages closed by a zero byte, in which the listed control sequences are
// stepped over whole even where they hold zero bytes.
#include "../entry/Format.h"
#include "../entry/PluginConstants.h"
#include "../needs/Join.h"
#include "ControlSequenceTable.h"

const TPluginKind ThisPlugin = MessageScanPlugin;

// Bytes from `at` up to and including the closing zero byte, or all `available`
// bytes when none closes the message. A sequence counts only when it lies
// whole inside the data; otherwise its bytes are text like any other.
static uint32_t MessageLength(const uint8_t* at, uint32_t available) {
  uint32_t cursor = 0;
  while (cursor < available) {
    uint8_t b = at[cursor];
    if (b == 0) return cursor + 1;
    const TControlSequence* sequence = b == 0x1A ? FindControlSequence(at + cursor, available - cursor) : nullptr;
    cursor += sequence ? sequence->Length : 1;
  }
  return available;
}

HostString ReadString(const uint8_t* data, int32_t dataSize, int32_t position) {
  const uint8_t* at = data + position;
  return HostStringCopy(at, MessageLength(at, static_cast<uint32_t>(dataSize - position)));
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
