#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "../needs/Needs.h"
#include "../runtime/Memory.h"

// What a host does with the allocator it shares with the plug-ins: it makes
// strings and lists of the shared layout and frees what it was handed. Written
// apart from the plug-ins' own code, so a layout mistake there shows here.

// The three functions of the allocator the test program loaded.
TAllocator SharedAllocator();

// A counted string of `bytes` from the shared allocator, count `refCount`;
// null for no bytes. Here and in HostMakeList a block the allocator refuses
// throws std::bad_alloc.
HostString HostMakeString(const std::string& bytes, int32_t refCount = 1);
// The same for the `size` bytes at `bytes`.
HostString HostMakeStringFrom(const char* bytes, size_t size, int32_t refCount = 1);

// A constant (count -1) laid in `storage`, which must outlive its use.
HostString HostMakeConstant(std::vector<uint8_t>& storage, const std::string& bytes);

// Gives up one reference as the host does; frees the block at count 0.
void HostRelease(HostString& s);

std::string Bytes(const uint8_t* s);
int32_t RefCount(const uint8_t* s);

// A list whose nodes take over the given references, in order.
TTextStringList* HostMakeList(std::initializer_list<HostString> strings);
TTextStringList* HostMakeList(const std::vector<HostString>& strings);

// Frees a list the way the host's own code would, releasing each node's string.
void HostFreeList(TTextStringList* list);

// The byte strings a list holds, in reading order.
std::vector<std::string> ListStrings(const TTextStringList* list);
