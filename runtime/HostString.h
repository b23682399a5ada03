#pragma once
#include <stdint.h>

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
HostString HostStringNew(uint32_t length);

// A new counted string holding a copy of `length` bytes.
HostString HostStringCopy(const uint8_t* bytes, uint32_t length);

// A further reference to `s`: one more count, or a counted copy of a constant.
HostString HostStringShare(HostString s);

// Gives up the reference held in `s` and leaves `s` empty.
void HostStringRelease(HostString& s);

// Puts `value` (a reference the caller hands over) into `variable`, then gives up
// the variable's old reference, so `value` may be the old value itself.
void HostStringStore(HostString& variable, HostString value);
