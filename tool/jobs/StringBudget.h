#pragma once
#include <stdint.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/TextCoding.h"
#include "host/HostPlugin.h"

// How many characters a string that cannot move may take, asked of the
// plug-in: a translation platform checks that count as the translator types.
// It holds only where the coding writes every character in the same number
// of bytes.

struct TCharacterBudgets {
  TTextCoding Coding;
  size_t CharacterBytes = 0;  // 0: the coding's characters differ in bytes
  std::string Probe;          // one character's bytes, once chosen
  bool Chosen = false;
  std::map<std::pair<int64_t, std::string>, std::optional<uint32_t>> Known;  // by extent and terminator
};

TCharacterBudgets CharacterBudgetsOf(const TTextCoding& coding);

// The most characters whose GetData bytes, `end` (the terminator) after them,
// fit in `extent` and read back whole; none where the coding's characters
// differ in bytes, or where the plug-in does not take every count up to that.
// Leaves `data` the plug-in's data view.
std::optional<uint32_t> MostCharacters(THostPlugin& plugin, TCharacterBudgets& budgets, int64_t extent,
                                       const std::string& end, std::string_view data);
