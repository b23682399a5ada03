/*
 * Converts pointer values to file positions and back with plain arithmetic, keeping no state.
 * Relative first settles the kinds that only add a base, for all three public functions; what is
 * left is a switch over the banked kinds. MapToValue asks MapReach before it computes anything, so
 * its divisions and shifts see only positions that the pointer can express.
 */
#include "AddressMap.h"

namespace {

const int64_t Space4M = 0x400000;
const int64_t Bank32K = 0x8000;

// One past the largest value of `size` bytes. The 64-bit type matters for four bytes, where the
// result is 0x100000000.
int64_t ValueLimit(int size) { return int64_t(1) << (8 * size); }

// The bank that holds the table; its start lies after the header, which the
// form's parser makes sure of.
int64_t TableBankOf(const TAddressMap& map, const TPointerSpot& spot) {
  return (spot.TableStart - map.Header) / map.BankSize;
}

bool Relative(TMapKind kind, const TPointerSpot& spot, int64_t* base) {
  switch (kind) {
    case TMapKind::Plus: *base = spot.Base; return true;
    case TMapKind::FromHere: *base = spot.Place; return true;
    case TMapKind::FromTable: *base = spot.TableStart; return true;
    case TMapKind::FromAfter: *base = spot.Place + spot.Size; return true;
    default: return false;
  }
}

}  // namespace

bool MapToPosition(const TAddressMap& map, const TPointerSpot& spot, uint32_t value, int64_t* position) {
  int64_t base = 0;
  if (Relative(map.Kind, spot, &base)) {
    *position = base + value;
    return true;
  }
  switch (map.Kind) {
    case TMapKind::TableBank:
    case TMapKind::BankByte: {
      // With Size 2, Window 0x8000 and BankSize 0x4000, the BankByte value 0x028010 splits into
      // bank 2 and offset 0x8010, which gives Header + 0x8000 + 0x10.
      const int64_t offset = map.Kind == TMapKind::BankByte ? value & (ValueLimit(spot.Size) - 1) : value;
      const int64_t bank = map.Kind == TMapKind::BankByte ? value >> (8 * spot.Size) : TableBankOf(map, spot);
      if (offset < map.Window || offset >= map.Window + map.BankSize) return false;
      *position = map.Header + bank * map.BankSize + (offset - map.Window);
      return true;
    }
    case TMapKind::Banks32K: {
      const int64_t offset = value & 0xFFFF;
      if (offset < Bank32K) return false;
      *position = map.Header + ((value >> 16) & 0x7F) * Bank32K + (offset - Bank32K);
      return true;
    }
    case TMapKind::Flat4M: *position = map.Header + (value & (Space4M - 1)); return true;
    default: return false;
  }
}

bool MapToValue(const TAddressMap& map, const TPointerSpot& spot, int64_t position, uint32_t old, uint32_t* value) {
  const TRange reach = MapReach(map, spot);
  if (position < reach.Begin || position >= reach.End) return false;
  int64_t base = 0;
  if (Relative(map.Kind, spot, &base)) {
    *value = static_cast<uint32_t>(position - base);
    return true;
  }
  // MapReach has passed the position, so this is not negative.
  const int64_t within = position - map.Header;
  switch (map.Kind) {
    case TMapKind::TableBank:
      *value = static_cast<uint32_t>(within - TableBankOf(map, spot) * map.BankSize + map.Window);
      return true;
    case TMapKind::BankByte:
      *value = static_cast<uint32_t>((within / map.BankSize) << (8 * spot.Size) | (within % map.BankSize + map.Window));
      return true;
    // For example, within 0x12345 is bank 2, rest 0x2345, so the value is 0x02A345; an old value
    // of 0x80FFFF keeps its bit 23 and gives 0x82A345.
    case TMapKind::Banks32K:
      *value = (old & 0xFF800000u) | static_cast<uint32_t>((within / Bank32K) << 16 | (within % Bank32K + Bank32K));
      break;
    case TMapKind::Flat4M: *value = (old & ~static_cast<uint32_t>(Space4M - 1)) | static_cast<uint32_t>(within); break;
    default: return false;
  }
  // Bits above the pointer's own bytes, whether computed or kept from `old`, cannot be stored and
  // are cut off.
  if (spot.Size < 4) *value &= static_cast<uint32_t>(ValueLimit(spot.Size) - 1);
  return true;
}

TRange MapReach(const TAddressMap& map, const TPointerSpot& spot) {
  int64_t base = 0;
  if (Relative(map.Kind, spot, &base)) return {base, base + ValueLimit(spot.Size)};
  switch (map.Kind) {
    case TMapKind::TableBank: {
      const int64_t first = map.Header + TableBankOf(map, spot) * map.BankSize;
      return {first, first + map.BankSize};
    }
    // One bank for each value of the bank byte.
    case TMapKind::BankByte: return {map.Header, map.Header + 256 * map.BankSize};
    // Banks32K has the same reach as Flat4M: 0x80 banks of 0x8000 bytes are 0x400000.
    default: return {map.Header, map.Header + Space4M};
  }
}
