/*
 * Shares by counting in place, except for constants, whose negative count must stay untouched, so
 * they are copied.
 */
#include "HostString.h"

HostString HostStringShare(HostString s) {
  if (!s) return nullptr;
  THostStringHeader* header = HostStringHeader(s);
  if (header->RefCount < 0) return HostStringCopy(s, HostStringLength(s));
  __atomic_add_fetch(&header->RefCount, 1, __ATOMIC_SEQ_CST);
  return s;
}
