#include "StringBudget.h"

#include <algorithm>
#include <vector>

#include "output/CodePageView.h"
#include "plugin/PluginCalls.h"
#include "plugin/ReadBack.h"

namespace {

bool OneCharacter(const std::string& text) {
  if (text.empty()) return false;
  size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  return length == text.size();
}

size_t CharacterBytesOf(const TTextCoding& coding) {
  if (coding.Table) {
    const auto& entries = coding.Table->Entries;
    if (entries.empty()) return 0;
    for (const TTableEntry& entry : entries)
      if (entry.Bytes.size() != entries[0].Bytes.size() || !OneCharacter(entry.Text)) return 0;
    return entries[0].Bytes.size();
  }
  const std::string& name = coding.View.Name;
  if (name == "latin1") return 1;
  if (name == "utf16le" || name == "utf16be") return 2;
  return SingleByteCodePage(coding.View) ? 1 : 0;
}

// Whether `count` probes and the terminator fit and read back whole.
bool Takes(THostPlugin& plugin, const std::string& probe, uint32_t count, const std::string& end, int64_t extent) {
  TPiece piece;
  piece.Bytes.reserve(probe.size() * count + end.size());
  for (uint32_t i = 0; i < count; ++i) piece.Bytes += probe;
  piece.Bytes += end;
  const std::string bytes = Encode(plugin, {piece});
  return static_cast<int64_t>(bytes.size()) <= extent && ReadBack(plugin, bytes) == piece.Bytes;
}

// A character that reads back as itself beside its like: most plug-ins give
// some bytes (a terminator, a control code) a meaning of their own.
void ChooseProbe(THostPlugin& plugin, TCharacterBudgets& budgets, const std::string& end) {
  budgets.Chosen = true;
  std::vector<std::string> candidates = {"a", "A", "0", " "};
  if (budgets.Coding.Table)
    for (const TTableEntry& entry : budgets.Coding.Table->Entries) {
      if (candidates.size() >= 20) break;
      if (entry.Shown) candidates.push_back(entry.ShownText);
    }
  for (const std::string& candidate : candidates) {
    std::string bytes, error;
    if (!WriteText(budgets.Coding, candidate, &bytes, &error) || bytes.size() != budgets.CharacterBytes) continue;
    if (Takes(plugin, bytes, 2, end, INT64_MAX)) {
      budgets.Probe = bytes;
      return;
    }
  }
}

}  // namespace

TCharacterBudgets CharacterBudgetsOf(const TTextCoding& coding) {
  TCharacterBudgets budgets;
  budgets.Coding = coding;
  budgets.CharacterBytes = CharacterBytesOf(coding);
  return budgets;
}

std::optional<uint32_t> MostCharacters(THostPlugin& plugin, TCharacterBudgets& budgets, int64_t extent,
                                       const std::string& end, std::string_view data) {
  if (budgets.CharacterBytes == 0) return std::nullopt;
  const auto key = std::make_pair(extent, end);
  const auto known = budgets.Known.find(key);
  if (known != budgets.Known.end()) return known->second;
  if (!budgets.Chosen) ChooseProbe(plugin, budgets, end);
  std::optional<uint32_t> most;
  if (!budgets.Probe.empty() && Takes(plugin, budgets.Probe, 0, end, extent)) {
    // The largest count it takes, by halves: more characters never take
    // fewer bytes.
    uint32_t low = 0, high = static_cast<uint32_t>(std::min<int64_t>(extent / budgets.Probe.size(), UINT32_MAX - 1));
    while (low < high) {
      const uint32_t middle = low + (high - low + 1) / 2;
      if (Takes(plugin, budgets.Probe, middle, end, extent)) low = middle;
      else high = middle - 1;
    }
    // A plug-in that takes only some counts (16-bit characters through a
    // one-byte view) has no budget in characters.
    if (low == 0 || Takes(plugin, budgets.Probe, low - 1, end, extent)) most = low;
  }
  plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  budgets.Known.emplace(key, most);
  return most;
}
