/*
 * Reads and rewrites tables of pointers inside the raw bytes of the data. LoadPointer gets a
 * pointer's value and the table's map turns it into a position; WritePointer goes the other way,
 * from position to value to bytes. LoadPointer and StorePointer mirror each other and check no
 * bounds, so the bytes, bank byte included, must be known to lie in the data before either is
 * called.
 */
#include "Pointers.h"

#include <algorithm>

#include "base/Numbers.h"

// The last pointer adds its Size, not a Step: Start 0x10, Count 3, Step 4 and Size 2 end at 0x10 +
// 8 + 2 = 0x1A.
int64_t TableEnd(const TPointerTable& table) { return table.Start + (table.Count - 1) * table.Step + table.Size; }

namespace {

// The bytes from `begin` to `end`, where pointers begin, with their bank bytes.
TRange WithBankBytes(const TPointerTable& table, int64_t begin, int64_t end) {
  TRange bytes{begin, end};
  // BankAt counts from the pointer's first byte. With Size 2, a BankAt of -1 moves the begin down
  // by one, 2 moves the end up by one, and 0 or 1 changes nothing.
  if (table.Map.Kind == TMapKind::BankByte) {
    bytes.Begin += std::min<int64_t>(0, table.Map.BankAt);
    bytes.End += std::max<int64_t>(0, table.Map.BankAt + 1 - table.Size);
  }
  return bytes;
}

TRange EntryBytes(const TPointerTable& table, int64_t place) { return WithBankBytes(table, place, place + table.Size); }

}  // namespace

TRange TableBytes(const TPointerTable& table) { return WithBankBytes(table, table.Start, TableEnd(table)); }

TPointerSpot SpotOf(const TPointerTable& table, int64_t place) { return {place, table.Start, table.Size, table.Base}; }

uint32_t LoadPointer(const TPointerTable& table, const char* data, int64_t place) {
  uint32_t value = LoadValue(data + place, table.Size, table.BigEndian);
  // The bank byte goes above the pointer's own bits: 0x8000 in 2 bytes with bank 3 gives 0x38000.
  // Size has to be below 4 here, as shifting 32 bits by 32 is undefined.
  if (table.Map.Kind == TMapKind::BankByte)
    value |= uint32_t(static_cast<uint8_t>(data[place + table.Map.BankAt])) << (8 * table.Size);
  return value;
}

void StorePointer(const TPointerTable& table, char* data, int64_t place, uint32_t value) {
  StoreValue(data + place, table.Size, table.BigEndian, value);
  if (table.Map.Kind == TMapKind::BankByte) data[place + table.Map.BankAt] = static_cast<char>(value >> (8 * table.Size));
}

void StoreValue(char* at, int size, bool bigEndian, uint32_t value) {
  for (int k = 0; k < size; ++k) {
    // Takes the lowest byte first and picks its place by the order: 0x1234 in 2 bytes is 34 12
    // little-endian and 12 34 big-endian. Bits above the size are dropped.
    at[bigEndian ? size - 1 - k : k] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

TPointersRead ReadPointers(const TPointerTable& table, std::string_view data) {
  TPointersRead read;
  const int64_t size = static_cast<int64_t>(data.size());
  // As many as fit in the data: a table of hundreds of thousands grows no more.
  if (table.Step > 0 && table.Start >= 0 && table.Start < size)
    read.Pointers.reserve(static_cast<size_t>(std::min<int64_t>(table.Count, (size - table.Start) / table.Step + 1)));
  for (int64_t index = 0; index < table.Count; ++index) {
    TPointer pointer;
    pointer.Index = index;
    pointer.Place = table.Start + index * table.Step;
    const TRange bytes = EntryBytes(table, pointer.Place);
    // Bytes before the data rule out this pointer alone, as later ones may lie inside. Once one
    // runs past the end, so do those after it, because places rise by Step.
    if (bytes.Begin < 0) continue;
    if (bytes.End > size) break;
    pointer.Value = LoadPointer(table, data.data(), pointer.Place);
    pointer.InWindow = MapToPosition(table.Map, SpotOf(table, pointer.Place), pointer.Value, &pointer.Target);
    // Clears whatever the map may have left there, to keep the rule that a pointer outside the
    // window has Target 0.
    if (!pointer.InWindow) pointer.Target = 0;
    (pointer.InWindow && pointer.Target >= 0 && pointer.Target < size ? read.Pointers : read.Outside).push_back(pointer);
  }
  return read;
}

bool WritePointer(const TPointerTable& table, const TPointer& pointer, int64_t position, std::string& data,
                  std::string* error) {
  const TPointerSpot spot = SpotOf(table, pointer.Place);
  uint32_t value = 0;
  // The bytes are stored only after the map has found a value, so a failure leaves the data
  // untouched.
  if (MapToValue(table.Map, spot, position, LoadPointer(table, data.data(), pointer.Place), &value)) {
    StorePointer(table, data.data(), pointer.Place, value);
    return true;
  }
  *error = "pointer " + std::to_string(pointer.Index) + " at " + HexNumber(pointer.Place) +
           ": the string's new position " + HexNumber(position) + " ";
  // The position of value 0 is the base that the simple kinds add, so the value needed is the
  // difference: position 0x12345 with base 0x2000 needs 0x10345, too big for 2 bytes. The test
  // relies on the order of TMapKind, where these kinds come up to FromAfter.
  int64_t base = 0;
  if (MapToPosition(table.Map, spot, 0, &base) && table.Map.Kind <= TMapKind::FromAfter) {
    *error += "needs the value " + HexNumber(position - base) + ", which does not fit in " +
              std::to_string(table.Size) + (table.Size > 1 ? " bytes" : " byte");
  } else {
    const TRange reach = MapReach(table.Map, spot);
    *error += "is outside its bank's reach " + HexNumber(reach.Begin) + ".." + HexNumber(reach.End);
  }
  return false;
}

std::vector<TPointedString> PointedStrings(const std::vector<TPointer>& pointers) {
  // Sorts indexes, since callers get indexes into their own list; the stable sort keeps list order
  // within a target. Targets 0x30, 0x10, 0x30 give 0x10 with {1} and 0x30 with {0, 2}.
  std::vector<size_t> order(pointers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pointers[a].Target < pointers[b].Target; });
  std::vector<TPointedString> strings;
  for (size_t i : order) {
    if (strings.empty() || strings.back().Position != pointers[i].Target) strings.push_back({pointers[i].Target, {}});
    strings.back().Pointers.push_back(i);
  }
  return strings;
}
