#pragma once
#include <string>

#include "Pointers.h"

// The last part of a pointer form, which says how a value gives a position:
//   BASE                        value + BASE (signed, within 32 bits)
//   base=here|table|after       value + the pointer's place, the table's start,
//                               or the place after the pointer's bytes
//   map=table-bank:SIZE:WINDOW[:HEADER]
//   map=bank-byte:AT:SIZE:WINDOW[:HEADER]
//   map=bank32k[:HEADER]
//   map=flat4m[:HEADER]
// Portable: no Windows.

// Into table->Base and table->Map; the empty text is a base of 0. False, with
// *error saying what is wrong, for any other text.
bool ParseMapPart(const std::string& text, TPointerTable* table, std::string* error);

// What keeps the map from going with the rest of the table (its size, start,
// step), or "".
std::string MapProblem(const TPointerTable& table);

// The part as ParseMapPart reads it; "" for a base of 0.
std::string MapPart(const TPointerTable& table);

// The forms, for help and messages.
extern const char* const MapPartForms;
