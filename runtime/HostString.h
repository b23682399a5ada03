#pragma once
#include <stdint.h>
#include <string.h>

#include "CopyBytes.h"
#include "Memory.h"

// A HostString is the host's counted byte string, passed as one 32-bit reference:
// null for the empty string, else the address of the first content byte of a block
// from the shared allocator laid out as
//   [-8] int32 reference count (-1: constant, never counted or freed)
//   [-4] int32 length in bytes (at least 1)
//   [ 0] content, then one zero byte not counted in the length.
//
// Ownership: every function that returns a HostString hands the caller one
// reference, which the caller must give up with HostStringRelease or pass on.
// Content may be written only while the caller holds the only reference.
using HostString = uint8_t*;

struct THostStringHeader {
  int32_t RefCount;
  int32_t Length;
};
static_assert(sizeof(THostStringHeader) == 8, "header sits 8 bytes before the content");

const int32_t ConstantRefCount = -1;

inline THostStringHeader* HostStringHeader(HostString s) {
  return reinterpret_cast<THostStringHeader*>(s) - 1;
}

inline uint32_t HostStringLength(HostString s) {
  return s ? static_cast<uint32_t>(HostStringHeader(s)->Length) : 0;
}

// A new string of `length` bytes, count 1, content not yet written; null for 0.
// Inline, like the two below: every string the plug-ins hand out passes here.
inline HostString HostStringNew(uint32_t length) {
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

// A new counted string holding a copy of `length` bytes.
inline HostString HostStringCopy(const uint8_t* bytes, uint32_t length) {
  HostString s = HostStringNew(length);
  if (s) CopyBytes(s, bytes, length);
  return s;
}

// A further reference to `s`: one more count, or a counted copy of a constant.
HostString HostStringShare(HostString s);

// Gives up the reference held in `s` and leaves `s` empty.
inline void HostStringRelease(HostString& s) {
  HostString old = s;
  s = nullptr;
  if (!old) return;
  THostStringHeader* header = HostStringHeader(old);
  // Constants (-1) are never counted; a count of 0 was never a live string.
  const int32_t count = header->RefCount;
  if (count <= 0) return;
  // At 1 the releasing holder is the only one, so no other can race the
  // count and the locked decrement is not needed.
  if (count == 1 || __atomic_sub_fetch(&header->RefCount, 1, __ATOMIC_SEQ_CST) == 0) MemFree(header);
}

// Puts `value` (a reference the caller hands over) into `variable`, then gives up
// the variable's old reference, so `value` may be the old value itself.
inline void HostStringStore(HostString& variable, HostString value) {
  HostString old = variable;
  variable = value;
  HostStringRelease(old);
}
