#include "HostString.h"

#include "Memory.h"

#include <string.h>

HostString HostStringNew(uint32_t length) {
  if (length == 0) return nullptr;
  // A length whose block would not fit 32 bits asks for a size MemGet refuses.
  const uint32_t overhead = sizeof(THostStringHeader) + 1;
  uint32_t size = length <= 0xFFFFFFFFu - overhead ? length + overhead : 0xFFFFFFFFu;
  auto* header = static_cast<THostStringHeader*>(MemGet(size));
  header->RefCount = 1;
  header->Length = static_cast<int32_t>(length);
  HostString s = reinterpret_cast<HostString>(header + 1);
  s[length] = 0;
  return s;
}

HostString HostStringCopy(const uint8_t* bytes, uint32_t length) {
  HostString s = HostStringNew(length);
  if (s) memcpy(s, bytes, length);
  return s;
}

HostString HostStringShare(HostString s) {
  if (!s) return nullptr;
  THostStringHeader* header = HostStringHeader(s);
  if (header->RefCount < 0) return HostStringCopy(s, HostStringLength(s));
  __atomic_add_fetch(&header->RefCount, 1, __ATOMIC_SEQ_CST);
  return s;
}

void HostStringRelease(HostString& s) {
  HostString old = s;
  s = nullptr;
  if (!old) return;
  THostStringHeader* header = HostStringHeader(old);
  // Constants (-1) are never counted; a count of 0 was never a live string.
  if (header->RefCount <= 0) return;
  if (__atomic_sub_fetch(&header->RefCount, 1, __ATOMIC_SEQ_CST) == 0) MemFree(header);
}

void HostStringStore(HostString& variable, HostString value) {
  HostString old = variable;
  variable = value;
  HostStringRelease(old);
}
