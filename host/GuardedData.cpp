/*
 * Copies bytes against the end of a region whose last page is then made inaccessible.
 */
#include "GuardedData.h"

#include <windows.h>

#include <cstring>

static const size_t PageSize = 4096;

GuardedData::GuardedData(const std::string& bytes) : size_(static_cast<int32_t>(bytes.size())) {
  size_t pages = (bytes.size() + PageSize - 1) / PageSize;
  region_ = VirtualAlloc(nullptr, (pages + 1) * PageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!region_) FatalAppExitA(0, "guarded data: no memory");
  uint8_t* guard = static_cast<uint8_t*>(region_) + pages * PageSize;
  DWORD old;
  VirtualProtect(guard, PageSize, PAGE_NOACCESS, &old);
  // 5000 bytes take two pages and start at offset 3192; with no bytes, data_ is the guard page
  // itself.
  data_ = guard - bytes.size();
  std::memcpy(data_, bytes.data(), bytes.size());
}

GuardedData::~GuardedData() { VirtualFree(region_, 0, MEM_RELEASE); }
