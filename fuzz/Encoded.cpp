/*
 * Judges the string an encoder returned by its bytes, its memory block and the number of blocks
 * taken, and aborts at the first mismatch. CheckEncoded settles the empty result first, then
 * content and block, and only then whether the string is a node's own or a new one. That order
 * matters, as the later checks read through the pointer.
 */
#include "Encoded.h"

#include <string.h>

#include "FuzzRuntime.h"
#include "Oracle.h"

std::vector<uint8_t> Bytes(HostString s) { return std::vector<uint8_t>(s, s + HostStringLength(s)); }

std::vector<uint8_t> Joined(const TTextStringList* list) {
  std::vector<uint8_t> joined;
  for (const TTextString* node = list ? list->First : nullptr; node; node = node->Next) {
    joined.insert(joined.end(), node->Str, node->Str + HostStringLength(node->Str));
  }
  return joined;
}

// Node strings null, "ab", null give the "ab" node; two non-null strings give null, the same
// answer as none.
FUZZ_NO_COVERAGE static const TTextString* OnlyNonEmptyNode(const TTextStringList* list) {
  const TTextString* only = nullptr;
  for (const TTextString* node = list ? list->First : nullptr; node; node = node->Next) {
    if (!node->Str) continue;
    if (only) return nullptr;
    only = node;
  }
  return only;
}

FUZZ_NO_COVERAGE static void CheckSharesNoNode(const TTextStringList* list, HostString result) {
  for (const TTextString* node = list ? list->First : nullptr; node; node = node->Next) FUZZ_CHECK(result != node->Str);
}

bool CheckEncoded(const TTextStringList* list, HostString result, const std::vector<uint8_t>& expected, uint32_t gets) {
  if (expected.empty()) {
    FUZZ_CHECK(result == nullptr);
    FUZZ_CHECK(gets == 0);
    return false;
  }
  FUZZ_CHECK(result != nullptr);
  FUZZ_CHECK(HostStringLength(result) == expected.size() && memcmp(result, expected.data(), expected.size()) == 0);
  FUZZ_CHECK(result[expected.size()] == 0);
  const THostStringHeader* header = HostStringHeader(result);
  FUZZ_CHECK(header->RefCount >= 1);  // never a constant
  uint32_t size = 0;
  FUZZ_CHECK(IsLiveBlock(header, &size));
  FUZZ_CHECK(size >= sizeof(THostStringHeader) + expected.size() + 1);

  const TTextString* only = OnlyNonEmptyNode(list);
  if (only && result == only->Str) {
    FUZZ_CHECK(EncodingMayShareOnlyNode);
    FUZZ_CHECK(gets == 0);
    return true;
  }
  // The result is non-null by now, so a node with a null string cannot match it.
  CheckSharesNoNode(list, result);
  // Made once, at its final size.
  FUZZ_CHECK(header->RefCount == 1);
  FUZZ_CHECK(gets == 1);
  return false;
}
