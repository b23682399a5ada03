#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "Pieces.h"
#include "host/HostPlugin.h"

// The round trips a host makes, with every block given back afterwards. The
// data view must already be set where a call reads it.

// The bytes of the string at `position`, and with `stored` what GetData gives
// for it as a one-node list: what writing it back unchanged stores. False
// when GetStrings gives null.
bool StringAt(THostPlugin& plugin, int32_t position, std::string* bytes, std::string* stored = nullptr);

// The bytes GetData gives for a host-made list of the pieces.
std::string Encode(THostPlugin& plugin, const std::vector<TPiece>& pieces);

// How many bytes GetData gives for a one-node list of `bytes`, which must not
// be empty: no copy of them is made.
size_t EncodedLength(THostPlugin& plugin, const std::string& bytes);
