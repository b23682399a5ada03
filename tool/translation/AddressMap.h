#pragma once
#include <stdint.h>

#include "Range.h"

// How a pointer's value gives a file position, and a position a value again:
// a base, the pointer's own place, or a bank seen through a window. Plain
// data; the functions below are the one rule that reading, writing, placing
// and searching share. Portable: no Windows.
// The kinds up to FromAfter add a base to the value; the others are banked.
enum class TMapKind {
  Plus,       // value + Base
  FromHere,   // value + the pointer's place
  FromTable,  // value + the table's start
  FromAfter,  // value + the place after the pointer's bytes
  TableBank,  // Header + bank × BankSize + (value − Window); bank: the one that holds the table
  BankByte,   // the same, bank: the byte at BankAt from the pointer's place
  Banks32K,   // Header + (bank & 0x7F) × 0x8000 + (offset − 0x8000); bank the high byte of 24 bits
  Flat4M,     // Header + (value & 0x3FFFFF)
};

struct TAddressMap {
  TMapKind Kind = TMapKind::Plus;
  int64_t BankSize = 0;  // TableBank, BankByte
  int64_t Window = 0;    // TableBank, BankByte: the value of a bank's first byte
  int64_t Header = 0;    // the banked kinds: bytes before the first bank
  int64_t BankAt = 0;    // BankByte: from the pointer's place, outside its bytes
};

// What a mapping needs of a pointer besides its value.
struct TPointerSpot {
  int64_t Place = 0;
  int64_t TableStart = 0;
  int Size = 0;       // the pointer's bytes, the bank byte not counted
  int64_t Base = 0;   // Plus
};

// A BankByte pointer's value holds the bank above the pointer's own bytes:
// bank << (8 × Size) | offset.

// The position that `value` leads to; false for a value outside the window.
// The position may lie outside the data: the caller checks.
bool MapToPosition(const TAddressMap& map, const TPointerSpot& spot, uint32_t value, int64_t* position);

// The value that leads to `position`; false when the pointer cannot reach it.
// `old` is the value there now: bits that the mapping does not read (a mirror
// bank's top bit, the top byte of four) are kept from it.
bool MapToValue(const TAddressMap& map, const TPointerSpot& spot, int64_t position, uint32_t old, uint32_t* value);

// The positions that the pointer can lead to: MapToValue succeeds for each.
TRange MapReach(const TAddressMap& map, const TPointerSpot& spot);
