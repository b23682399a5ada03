#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Pieces.h"
#include "host/HostPlugin.h"

// The round trips a host makes, with every block given back afterwards. The
// data view must already be set where a call reads it.

// The bytes of the string at `position`, and with `stored` what GetData gives
// for it as a one-node list: what writing it back unchanged stores. False
// when GetStrings gives null. The strings are assigned, so that ones kept from
// call to call keep their blocks.
bool StringAt(THostPlugin& plugin, int32_t position, std::string* bytes, std::string* stored = nullptr);

// The same without copies, for a caller that reads many strings: use(bytes,
// stored) sees the plug-in's own blocks, which are given back when it
// returns. False, without calling it, when GetStrings gives null.
bool WithStringAt(THostPlugin& plugin, int32_t position,
                  const std::function<void(std::string_view bytes, std::string_view stored)>& use);

// The bytes GetData gives for a host-made list of the pieces.
std::string Encode(THostPlugin& plugin, const std::vector<TPiece>& pieces);

// How many bytes GetData gives for a one-node list of these `size` bytes.
size_t EncodedSize(THostPlugin& plugin, const char* bytes, size_t size);
