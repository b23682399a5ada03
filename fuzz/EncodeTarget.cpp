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
#include <stdint.h>
#include <string.h>

#include <utility>
#include <vector>

#include "../entry/Frame.h"
#include "../runtime/Memory.h"
#include "Encoded.h"
#include "FuzzRuntime.h"
#include "Oracle.h"

namespace {

const size_t MostNodes = 200;
const size_t MostLength = 1100;
const size_t NoString = SIZE_MAX;

// What the host's strings hold: each a window of this noise at an offset of its
// own, so that contents differ from string to string, and a string is filled
// and checked with one copy and one comparison.
const size_t ContentSpread = 64;
struct TNoise {
  uint8_t Bytes[(MostNodes + 1) * ContentSpread + MostLength];
};

constexpr TNoise MakeNoise() {
  TNoise noise{};
  uint32_t state = 0x9E3779B9u;
  for (uint8_t& byte : noise.Bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 23);
  }
  return noise;
}

constexpr TNoise Noise = MakeNoise();

// A string the host made, and what it must look like at every step.
struct TString {
  HostString Str;
  bool Constant;
  int32_t Count;  // references held, by the model's account
  bool Freed;
  uint32_t Length;
  const uint8_t* Content;  // what Str holds
};

// The host's strings and the model of them. The model's side is bookkeeping,
// kept out of the fuzzer's coverage, and held in arrays: a malloc per run
// each cost more than the code under test. What the fuzzer chooses is decided
// in LLVMFuzzerTestOneInput.
class THost {
 public:
  // Returns the string's index; `seed` moves its content within the string's
  // own stretch of the noise.
  FUZZ_NO_COVERAGE size_t Make(size_t length, bool constant, uint8_t seed) {
    FUZZ_CHECK(Count <= MostNodes && length <= MostLength);
    const uint32_t blockSize = static_cast<uint32_t>(sizeof(THostStringHeader) + length + 1);
    auto* header = static_cast<THostStringHeader*>(constant ? ConstantBlock(blockSize) : Allocator.GetMem(blockSize));
    FUZZ_CHECK(header != nullptr);
    header->RefCount = constant ? ConstantRefCount : 1;
    header->Length = static_cast<int32_t>(length);
    HostString s = reinterpret_cast<HostString>(header + 1);
    const uint8_t* content = Noise.Bytes + Count * ContentSpread + seed % ContentSpread;
    memcpy(s, content, length);
    s[length] = 0;
    Strings[Count] = {s, constant, constant ? 0 : 1, false, static_cast<uint32_t>(length), content};
    return Count++;
  }

  // One more reference to string `i` (nothing to count for a constant).
  FUZZ_NO_COVERAGE HostString Share(size_t i) {
    TString& string = Strings[i];
    if (!string.Constant) {
      ++string.Count;
      ++HostStringHeader(string.Str)->RefCount;
    }
    return string.Str;
  }

  // The model gives up one reference to string `i` (NoString: none); the code
  // under test gave up the real one.
  FUZZ_NO_COVERAGE void Dropped(size_t i) {
    if (i == NoString || Strings[i].Constant) return;
    if (--Strings[i].Count == 0) Strings[i].Freed = true;
  }

  // The index of the host's string `s`, or NoString.
  FUZZ_NO_COVERAGE size_t Find(HostString s) const {
    for (size_t i = 0; i < Count; ++i)
      if (s && Strings[i].Str == s) return i;
    return NoString;
  }

  // Every string is as the model says: constants untouched, counts exact,
  // freed ones gone from the allocator.
  FUZZ_NO_COVERAGE void Check() const {
    for (size_t i = 0; i < Count; ++i) {
      const TString& string = Strings[i];
      const THostStringHeader* header = HostStringHeader(string.Str);
      if (string.Freed) {
        FUZZ_CHECK(!IsLiveBlock(header));
        continue;
      }
      FUZZ_CHECK(string.Constant != IsLiveBlock(header));
      FUZZ_CHECK(header->RefCount == (string.Constant ? ConstantRefCount : string.Count));
      FUZZ_CHECK(header->Length == static_cast<int32_t>(string.Length));
      FUZZ_CHECK(memcmp(string.Str, string.Content, string.Length) == 0);
      FUZZ_CHECK(string.Str[string.Length] == 0);
    }
  }

  // Gives up the references the host kept, as the host would.
  FUZZ_NO_COVERAGE void Finish() {
    for (size_t i = 0; i < Count; ++i) {
      TString& string = Strings[i];
      if (string.Constant) {
        FreeConstantBlock(HostStringHeader(string.Str));
      } else if (!string.Freed) {
        FUZZ_CHECK(Allocator.FreeMem(HostStringHeader(string.Str)) == 0);
      }
    }
  }

  TString Strings[MostNodes + 1];
  size_t Count = 0;
};

// The nodes of the host's list, in order.
struct TNodes {
  size_t Count = 0;
  size_t String[MostNodes];  // index in the host's strings, or NoString
  HostString Str[MostNodes];
  TTextString* Node[MostNodes];
};

// The nodes gave up their references; returns how many strings that freed.
FUZZ_NO_COVERAGE uint32_t DroppedByNodes(THost& host, const TNodes& nodes) {
  uint32_t freed = 0;
  for (size_t k = 0; k < nodes.Count; ++k) {
    const size_t i = nodes.String[k];
    if (i == NoString || host.Strings[i].Constant) continue;
    host.Dropped(i);
    freed += host.Strings[i].Freed;
  }
  return freed;
}

class TInput {
 public:
  TInput(const uint8_t* bytes, size_t size) : At(bytes), End(bytes + size) {}
  FUZZ_NO_COVERAGE bool Empty() const { return At == End; }
  FUZZ_NO_COVERAGE uint8_t Byte() { return At < End ? *At++ : 0; }

 private:
  const uint8_t* At;
  const uint8_t* End;
};

FUZZ_NO_COVERAGE std::vector<uint8_t> Joined(const TNodes& nodes) {
  size_t size = 0;
  for (size_t k = 0; k < nodes.Count; ++k) size += HostStringLength(nodes.Str[k]);
  std::vector<uint8_t> joined(size);
  size_t at = 0;
  for (size_t k = 0; k < nodes.Count; ++k) {
    if (!nodes.Str[k]) continue;
    memcpy(joined.data() + at, nodes.Str[k], HostStringLength(nodes.Str[k]));
    at += HostStringLength(nodes.Str[k]);
  }
  return joined;
}

// A list over the node strings as the host builds it, from the shared
// allocator; the node blocks go to nodes.Node.
FUZZ_NO_COVERAGE TTextStringList* MakeList(TNodes& nodes) {
  auto* list = static_cast<TTextStringList*>(Allocator.GetMem(sizeof(TTextStringList)));
  FUZZ_CHECK(list != nullptr);
  *list = {nullptr, nullptr, 0};
  for (size_t k = 0; k < nodes.Count; ++k) {
    auto* node = static_cast<TTextString*>(Allocator.GetMem(sizeof(TTextString)));
    FUZZ_CHECK(node != nullptr);
    *node = {nodes.Str[k], nullptr};
    (k == 0 ? list->First : nodes.Node[k - 1]->Next) = node;
    nodes.Node[k] = node;
  }
  list->Last = nodes.Count ? nodes.Node[nodes.Count - 1] : nullptr;
  list->Count = static_cast<int32_t>(nodes.Count);
  return list;
}

// The list is as the host made it: the code under test only reads it.
FUZZ_NO_COVERAGE void CheckListAsMade(const TTextStringList* list, const TTextStringList& asMade, const TNodes& nodes) {
  FUZZ_CHECK(list->First == asMade.First && list->Last == asMade.Last && list->Count == asMade.Count);
  const TTextString* node = list->First;
  for (size_t k = 0; k < nodes.Count; ++k, node = node->Next) {
    FUZZ_CHECK(node == nodes.Node[k]);
    FUZZ_CHECK(node->Str == nodes.Str[k]);
  }
  FUZZ_CHECK(node == nullptr);
}

FUZZ_NO_COVERAGE void CheckFreed(const TTextStringList* list, const TNodes& nodes) {
  FUZZ_CHECK(!IsLiveBlock(list));
  for (size_t k = 0; k < nodes.Count; ++k) FUZZ_CHECK(!IsLiveBlock(nodes.Node[k]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const uint32_t liveAtStart = AllocatorCounts().Live;
  TInput input(bytes, size);
  const uint8_t flags = input.Byte();
  const bool noList = flags & 4;

  THost host;
  TNodes nodes;
  while (!noList && !input.Empty() && nodes.Count < MostNodes) {
    const uint8_t k = input.Byte(), a = input.Byte(), b = input.Byte();
    const size_t length = k & 4 ? (a + 256u * b) % (MostLength + 1) : a;
    size_t index = NoString;
    switch (k & 3) {
      case 1:
        if (length) index = host.Make(length, false, b);
        break;
      case 2:
        if (nodes.Count) index = nodes.String[a % nodes.Count];
        if (index != NoString) host.Share(index);
        break;
      case 3:
        if (length) index = host.Make(length, true, b);
        break;
    }
    if (index != NoString && (k & 8)) host.Share(index);
    nodes.String[nodes.Count] = index;
    nodes.Str[nodes.Count] = index == NoString ? nullptr : host.Strings[index].Str;
    ++nodes.Count;
  }
  std::vector<uint8_t> joined = Joined(nodes);

  TTextStringList* list = nullptr;
  if (!noList) {
    list = MakeList(nodes);
    if (flags & 8) {
      list->Last = list->First;
      list->Count = -1 - list->Count;
    }
  }
  const TTextStringList listAsMade = list ? *list : TTextStringList{};

  HostString variable = nullptr;
  size_t variableIndex = NoString;
  if ((flags & 3) == 1) {
    variableIndex = host.Make(1 + flags % 7, false, flags);
    variable = host.Strings[variableIndex].Str;
  } else if ((flags & 3) >= 2 && nodes.Count) {
    variableIndex = nodes.String[(flags >> 4) % nodes.Count];
    if (variableIndex != NoString) variable = host.Share(variableIndex);
  }
  host.Check();

  const TAllocatorCounts before = AllocatorCounts();
  StoreEncoded(&variable, list);
  const TAllocatorCounts after = AllocatorCounts();

  const bool shared = CheckEncoded(list, variable, ExpectedEncoding(std::move(joined)), after.Gets - before.Gets);
  host.Dropped(variableIndex);
  const size_t resultIndex = shared ? host.Find(variable) : NoString;
  if (shared) {
    FUZZ_CHECK(resultIndex != NoString);
    host.Strings[resultIndex].Count++;
  }
  FUZZ_CHECK(after.Reallocs == before.Reallocs);
  const bool oldFreed = variableIndex != NoString && host.Strings[variableIndex].Freed;
  FUZZ_CHECK(after.Frees - before.Frees == (oldFreed ? 1u : 0u));
  if (list) CheckListAsMade(list, listAsMade, nodes);
  host.Check();

  // The host gives up its variable.
  const HostString result = variable;
  HostStringRelease(variable);
  FUZZ_CHECK(variable == nullptr);
  if (shared) {
    host.Dropped(resultIndex);
  } else if (result) {
    FUZZ_CHECK(!IsLiveBlock(HostStringHeader(result)));
  }
  host.Check();

  if (list) {
    const TAllocatorCounts beforeDispose = AllocatorCounts();
    DisposeList(list);
    const uint32_t freedStrings = DroppedByNodes(host, nodes);
    FUZZ_CHECK(AllocatorCounts().Frees - beforeDispose.Frees == nodes.Count + 1 + freedStrings);
    CheckFreed(list, nodes);
    host.Check();
  }

  host.Finish();
  FUZZ_CHECK(AllocatorCounts().Live == liveAtStart);
  return 0;
}
