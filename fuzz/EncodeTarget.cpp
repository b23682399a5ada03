// Encoding: the fuzzer builds a list as the host does, from the shared
// allocator, with node strings that are empty, new, the same string in several
// nodes, or constants laid outside the allocator; and a result variable that
// holds nothing, a string of its own or one of the nodes' strings. Afterwards
// the list is disposed of, and the host gives up what it kept.
//
// Input: a flags byte, then three bytes k a b per node.
//   flags bits 0-1: the variable holds nothing (0), its own string (1), or the
//     string of node (flags >> 4) mod n (2, 3); bit 2: no list at all;
//     bit 3: Last and Count wrong, which no reader may consult.
//   k bits 0-1: the node is empty (0), a new string (1), holds the string of
//     node a mod n before it (2), or a constant (3); the length is a, or
//     (a + 256 b) mod 1101 when bit 2 is set; bit 3: the host keeps a reference
//     of its own to the node's string.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "../entry/Frame.h"
#include "../runtime/Memory.h"
#include "Encoded.h"
#include "FuzzRuntime.h"
#include "Oracle.h"

namespace {

const size_t MostNodes = 200;

// A string the host made, and what it must look like at every step.
struct TString {
  HostString Str;
  bool Constant;
  int32_t Count;  // references held, by the model's account
  bool Freed;
  std::vector<uint8_t> Bytes;
};

class THost {
 public:
  // Returns the string's index; the content differs from string to string.
  size_t Make(size_t length, bool constant, uint8_t seed) {
    std::vector<uint8_t> bytes(length);
    uint32_t state = 0x9E3779B9u ^ (static_cast<uint32_t>(Strings.size()) << 8) ^ seed;
    for (uint8_t& byte : bytes) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<uint8_t>(state >> 23);
    }
    const size_t blockSize = sizeof(THostStringHeader) + length + 1;
    auto* header = static_cast<THostStringHeader*>(constant ? malloc(blockSize) : Allocator.GetMem(blockSize));
    FUZZ_CHECK(header != nullptr);
    header->RefCount = constant ? ConstantRefCount : 1;
    header->Length = static_cast<int32_t>(length);
    HostString s = reinterpret_cast<HostString>(header + 1);
    memcpy(s, bytes.data(), length);
    s[length] = 0;
    Strings.push_back({s, constant, constant ? 0 : 1, false, bytes});
    return Strings.size() - 1;
  }

  // One more reference to the host's string `s` (nothing to count for a constant).
  HostString Share(HostString s) {
    TString& string = *Find(s);
    if (!string.Constant) {
      ++string.Count;
      ++HostStringHeader(s)->RefCount;
    }
    return s;
  }

  // The model gives up one reference; the code under test gave up the real one.
  void Dropped(HostString s) {
    for (TString& string : Strings) {
      if (string.Str != s || string.Constant) continue;
      if (--string.Count == 0) string.Freed = true;
      return;
    }
  }

  TString* Find(HostString s) {
    for (TString& string : Strings)
      if (s && string.Str == s) return &string;
    return nullptr;
  }

  // Every string is as the model says: constants untouched, counts exact,
  // freed ones gone from the allocator.
  void Check() const {
    for (const TString& string : Strings) {
      const THostStringHeader* header = HostStringHeader(string.Str);
      if (string.Freed) {
        FUZZ_CHECK(!IsLiveBlock(header));
        continue;
      }
      FUZZ_CHECK(string.Constant != IsLiveBlock(header));
      FUZZ_CHECK(header->RefCount == (string.Constant ? ConstantRefCount : string.Count));
      FUZZ_CHECK(header->Length == static_cast<int32_t>(string.Bytes.size()));
      FUZZ_CHECK(Bytes(string.Str) == string.Bytes);
      FUZZ_CHECK(string.Str[string.Bytes.size()] == 0);
    }
  }

  // Gives up the references the host kept, as the host would.
  void Finish() {
    for (TString& string : Strings) {
      if (string.Constant) {
        free(HostStringHeader(string.Str));
      } else if (!string.Freed) {
        FUZZ_CHECK(Allocator.FreeMem(HostStringHeader(string.Str)) == 0);
      }
    }
  }

  std::vector<TString> Strings;
};

class TInput {
 public:
  TInput(const uint8_t* bytes, size_t size) : At(bytes), End(bytes + size) {}
  bool Empty() const { return At == End; }
  uint8_t Byte() { return At < End ? *At++ : 0; }

 private:
  const uint8_t* At;
  const uint8_t* End;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const uint32_t liveAtStart = AllocatorCounts().Live;
  TInput input(bytes, size);
  const uint8_t flags = input.Byte();
  const bool noList = flags & 4;

  THost host;
  host.Strings.reserve(MostNodes + 1);
  std::vector<HostString> nodeStrings;
  std::vector<uint8_t> joined;
  while (!noList && !input.Empty() && nodeStrings.size() < MostNodes) {
    const uint8_t k = input.Byte(), a = input.Byte(), b = input.Byte();
    const size_t length = k & 4 ? (a + 256u * b) % 1101 : a;
    HostString s = nullptr;
    switch (k & 3) {
      case 1:
        if (length) s = host.Strings[host.Make(length, false, b)].Str;
        break;
      case 2:
        if (!nodeStrings.empty()) {
          HostString earlier = nodeStrings[a % nodeStrings.size()];
          if (earlier) s = host.Share(earlier);
        }
        break;
      case 3:
        if (length) s = host.Strings[host.Make(length, true, b)].Str;
        break;
    }
    if (s && (k & 8)) host.Share(s);
    nodeStrings.push_back(s);
    joined.insert(joined.end(), s, s + HostStringLength(s));
  }

  TTextStringList* list = nullptr;
  std::vector<TTextString*> nodes;
  if (!noList) {
    list = static_cast<TTextStringList*>(Allocator.GetMem(sizeof(TTextStringList)));
    FUZZ_CHECK(list != nullptr);
    *list = {nullptr, nullptr, 0};
    for (HostString s : nodeStrings) {
      auto* node = static_cast<TTextString*>(Allocator.GetMem(sizeof(TTextString)));
      FUZZ_CHECK(node != nullptr);
      *node = {s, nullptr};
      (nodes.empty() ? list->First : nodes.back()->Next) = node;
      nodes.push_back(node);
    }
    list->Last = nodes.empty() ? nullptr : nodes.back();
    list->Count = static_cast<int32_t>(nodes.size());
    if (flags & 8) {
      list->Last = list->First;
      list->Count = -1 - list->Count;
    }
  }
  const TTextStringList listAsMade = list ? *list : TTextStringList{};

  HostString variable = nullptr;
  if ((flags & 3) == 1) {
    variable = host.Strings[host.Make(1 + flags % 7, false, flags)].Str;
  } else if ((flags & 3) >= 2 && !nodeStrings.empty()) {
    HostString held = nodeStrings[(flags >> 4) % nodeStrings.size()];
    if (held) variable = host.Share(held);
  }
  const HostString variableBefore = variable;
  host.Check();

  const TAllocatorCounts before = AllocatorCounts();
  StoreEncoded(&variable, list);
  const TAllocatorCounts after = AllocatorCounts();

  const bool shared = CheckEncoded(list, variable, ExpectedEncoding(joined), after.Gets - before.Gets);
  host.Dropped(variableBefore);
  if (shared) host.Find(variable)->Count++;
  FUZZ_CHECK(after.Reallocs == before.Reallocs);
  const TString* old = host.Find(variableBefore);
  FUZZ_CHECK(after.Frees - before.Frees == (old && old->Freed ? 1u : 0u));
  // The list is only read.
  if (list) {
    FUZZ_CHECK(list->First == listAsMade.First && list->Last == listAsMade.Last && list->Count == listAsMade.Count);
    const TTextString* node = list->First;
    for (size_t i = 0; i < nodes.size(); ++i, node = node->Next) {
      FUZZ_CHECK(node == nodes[i]);
      FUZZ_CHECK(node->Str == nodeStrings[i]);
    }
    FUZZ_CHECK(node == nullptr);
  }
  host.Check();

  // The host gives up its variable.
  const HostString result = variable;
  HostStringRelease(variable);
  FUZZ_CHECK(variable == nullptr);
  if (shared) {
    host.Dropped(result);
  } else if (result) {
    FUZZ_CHECK(!IsLiveBlock(HostStringHeader(result)));
  }
  host.Check();

  if (list) {
    const TAllocatorCounts beforeDispose = AllocatorCounts();
    DisposeList(list);
    uint32_t freedStrings = 0;
    for (HostString s : nodeStrings) {
      TString* string = host.Find(s);
      if (!string || string->Constant) continue;
      host.Dropped(s);
      freedStrings += string->Freed;
    }
    FUZZ_CHECK(AllocatorCounts().Frees - beforeDispose.Frees == nodes.size() + 1 + freedStrings);
    FUZZ_CHECK(!IsLiveBlock(list));
    for (const TTextString* node : nodes) FUZZ_CHECK(!IsLiveBlock(node));
    host.Check();
  }

  host.Finish();
  FUZZ_CHECK(AllocatorCounts().Live == liveAtStart);
  return 0;
}
