/*
 * Builds, reads and frees the counted strings and linked lists that pass between host and
 * plug-ins. A string pointer addresses its content, with the reference count 8 bytes before it and
 * the length 4 bytes before it; null stands for the empty string. Blocks are taken and returned
 * through Get and Free, which share one allocator table. That table is looked up once, at first
 * use, so borlndmm.dll must be loaded by then.
 */
#include "HostMemory.h"

#include <windows.h>

#include <cstring>
#include <new>


TAllocator SharedAllocator() {
  HMODULE module = GetModuleHandleA("borlndmm.dll");
  auto lookup = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
  return {reinterpret_cast<TSysGetMem>(lookup("@Borlndmm@SysGetMem$qqri")),
          reinterpret_cast<TSysFreeMem>(lookup("@Borlndmm@SysFreeMem$qqrpv")),
          reinterpret_cast<TSysReallocMem>(lookup("@Borlndmm@SysReallocMem$qqrpvi"))};
}

namespace {

const TAllocator& Shared() {
  static const TAllocator allocator = SharedAllocator();
  return allocator;
}

// A refusal is the host's own want of memory, for the program to report: a
// fatal-error box would go unseen and end it with a code of its own.
void* Get(uint32_t size) {
  // GetMem takes a signed size, so anything above INT32_MAX is refused here instead of turning
  // negative.
  void* block = size <= INT32_MAX ? Shared().GetMem(static_cast<int32_t>(size)) : nullptr;
  if (!block) throw std::bad_alloc();
  return block;
}

void Free(void* block) {
  if (Shared().FreeMem(block) != 0) FatalAppExitA(0, "host stand-in: the shared allocator rejected a block");
}

}  // namespace

HostString HostMakeString(const std::string& bytes, int32_t refCount) {
  return HostMakeStringFrom(bytes.data(), bytes.size(), refCount);
}

HostString HostMakeStringFrom(const char* bytes, size_t size, int32_t refCount) {
  if (size == 0) return nullptr;
  // Two 4-byte header fields, the content and a closing zero: 3 bytes of text need 12.
  auto* header = static_cast<int32_t*>(Get(8 + size + 1));
  header[0] = refCount;
  header[1] = static_cast<int32_t>(size);
  auto* content = reinterpret_cast<uint8_t*>(header + 2);
  std::memcpy(content, bytes, size);
  content[size] = 0;
  return content;
}

HostString HostMakeConstant(std::vector<uint8_t>& storage, const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  storage.assign(8 + bytes.size() + 1, 0);
  // Count -1 keeps HostRelease from freeing this block, which belongs to the vector and not to the
  // allocator.
  int32_t header[2] = {-1, static_cast<int32_t>(bytes.size())};
  std::memcpy(storage.data(), header, 8);
  std::memcpy(storage.data() + 8, bytes.data(), bytes.size());
  return storage.data() + 8;
}

void HostRelease(HostString& s) {
  if (s) {
    auto* header = reinterpret_cast<int32_t*>(s) - 2;
    // A count of 2 drops to 1 and the block stays; 1 drops to 0 and frees it from its header on.
    // Zero and negative counts are left alone.
    if (header[0] > 0 && --header[0] == 0) Free(header);
  }
  s = nullptr;
}

std::string Bytes(const uint8_t* s) {
  if (!s) return {};
  // The length comes from the header, so zero bytes inside the string are kept.
  return std::string(reinterpret_cast<const char*>(s), static_cast<size_t>(reinterpret_cast<const int32_t*>(s)[-1]));
}

int32_t RefCount(const uint8_t* s) { return s ? reinterpret_cast<const int32_t*>(s)[-2] : 0; }

namespace {

TTextStringList* MakeList(const HostString* strings, size_t count) {
  auto* list = static_cast<TTextStringList*>(Get(sizeof(TTextStringList)));
  *list = {nullptr, nullptr, 0};
  for (size_t i = 0; i < count; ++i) {
    // The node stores the pointer without raising its count, so the caller must not release that
    // reference as well.
    auto* node = static_cast<TTextString*>(Get(sizeof(TTextString)));
    *node = {strings[i], nullptr};
    (list->Last ? list->Last->Next : list->First) = node;
    list->Last = node;
    ++list->Count;
  }
  return list;
}

}  // namespace

TTextStringList* HostMakeList(std::initializer_list<HostString> strings) {
  return MakeList(strings.begin(), strings.size());
}

TTextStringList* HostMakeList(const std::vector<HostString>& strings) {
  return MakeList(strings.data(), strings.size());
}

void HostFreeList(TTextStringList* list) {
  for (TTextString* node = list->First; node;) {
    // Next is read first because the node's memory is gone after Free.
    TTextString* next = node->Next;
    HostRelease(node->Str);
    Free(node);
    node = next;
  }
  Free(list);
}

std::vector<std::string> ListStrings(const TTextStringList* list) {
  std::vector<std::string> strings;
  for (const TTextString* node = list->First; node; node = node->Next) strings.push_back(Bytes(node->Str));
  return strings;
}
