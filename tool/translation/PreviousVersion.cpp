/*
 * Carries translations from an older dump over to the entries of a new one. IndexPreviousVersion
 * comes first and builds lookups by text, by pointer and by index, with the old block names
 * already turned into the new ones. CarryPrevious then runs for each new entry: it only reads
 * those lookups, and changes shared state through atomic marks and counters. ObsoleteEntries comes
 * last, because it collects the translated old entries that no call has marked. The old dump is
 * held by pointer and has to outlive all of this unchanged.
 */
#include "PreviousVersion.h"

#include <algorithm>
#include <set>

#include "base/Numbers.h"

namespace {

// Entry numbers are 32 bits wide; the highest one is kept free to mean that there is none.
const uint32_t NoEntry = UINT32_MAX;

bool ParseCount(std::string_view text, int64_t* value) { return ParseNumber(text, 0, INT64_MAX, value); }

// One run of numbers covers both lists, live entries first: with 3 live and 2 obsolete, number 3
// is the first obsolete one. The lookups and the Used marks count the same way.
const TEntry& OldAt(const TPreviousVersion& previous, uint32_t i) {
  const TDump& old = *previous.Old;
  return i < old.Entries.size() ? old.Entries[i] : old.Obsolete[i - old.Entries.size()];
}

// Old block names to new ones: the same name, else in order of where they
// start among those left, where as many are left on each side.
std::map<std::string, std::string> PairBlocks(const std::map<std::string, int64_t>& oldPlaces,
                                              const std::vector<TBlockPlace>& blocks) {
  // Maps old names to new. With old A, B at 0x200 and C at 0x300, and new A, X at 0x250 and Y at
  // 0x350, A keeps its name, B becomes X and C becomes Y.
  std::map<std::string, std::string> paired;
  std::set<std::string> taken;
  for (const TBlockPlace& block : blocks)
    if (oldPlaces.count(block.Name)) {
      paired[block.Name] = block.Name;
      taken.insert(block.Name);
    }
  std::vector<std::pair<int64_t, std::string>> oldLeft, newLeft;
  for (const auto& [name, place] : oldPlaces)
    if (!paired.count(name)) oldLeft.emplace_back(place, name);
  for (const TBlockPlace& block : blocks)
    if (!taken.count(block.Name)) newLeft.emplace_back(block.Place, block.Name);
  // With unequal numbers left, pairing by order could join unrelated blocks, so only the equal
  // names count.
  if (oldLeft.size() != newLeft.size()) return paired;
  std::sort(oldLeft.begin(), oldLeft.end());
  std::sort(newLeft.begin(), newLeft.end());
  for (size_t i = 0; i < oldLeft.size(); ++i) paired[oldLeft[i].second] = newLeft[i].second;
  return paired;
}

// Gives a block the lowest place seen among its strings or pointers, which stands in for its start
// when PairBlocks sorts.
void TakeLowest(std::map<std::string, int64_t>& places, const std::string& name, int64_t place) {
  auto [at, added] = places.emplace(name, place);
  if (!added) at->second = std::min(at->second, place);
}

// The old entry of the same string, or NoEntry.
uint32_t SameString(const TPreviousVersion& previous, const TEntry& entry) {
  TStringKey key;
  int64_t place = 0;
  // The first pointer known to the old version decides, even if a later one leads to another old
  // entry.
  for (const std::string& note : entry.Pointers)
    if (ParsePointerNote(note, &key, &place)) {
      const auto found = previous.ByPointer.find(key);
      if (found != previous.ByPointer.end()) return found->second;
    }
  // Index keys are made only for old entries without pointers, so only new entries without
  // pointers look there.
  if (entry.Pointers.empty() && ParseIndexNote(entry.Index, &key)) {
    const auto found = previous.ByIndex.find(key);
    if (found != previous.ByIndex.end()) return found->second;
  }
  return NoEntry;
}

}  // namespace

// Takes a note apart as index, place and table name: "2 at 0x48 (main)" gives the key {"main", 2}
// and the place 0x48. The last character is looked at only after " at " was found, so an empty
// note is no problem. On false, the key is unchanged.
bool ParsePointerNote(std::string_view note, TStringKey* key, int64_t* place) {
  const size_t at = note.find(" at ");
  const size_t open = note.find(" (", at == std::string_view::npos ? 0 : at);
  if (at == std::string_view::npos || open == std::string_view::npos || note.back() != ')') return false;
  int64_t index = 0;
  if (!ParseCount(note.substr(0, at), &index) || !ParseCount(note.substr(at + 4, open - at - 4), place)) return false;
  *key = {std::string(note.substr(open + 2, note.size() - open - 3)), index};
  return true;
}

// "5 of main" gives the key {"main", 5}. The name is all that follows the first " of ", so it may
// contain another.
bool ParseIndexNote(std::string_view note, TStringKey* key) {
  const size_t of = note.find(" of ");
  int64_t index = 0;
  if (of == std::string_view::npos || !ParseCount(note.substr(0, of), &index)) return false;
  *key = {std::string(note.substr(of + 4)), index};
  return true;
}

void IndexPreviousVersion(const TDump& old, const std::vector<TBlockPlace>& tables,
                          const std::vector<TBlockPlace>& blocks, TPreviousVersion* previous) {
  previous->Old = &old;
  const size_t count = old.Entries.size() + old.Obsolete.size();
  // The empty parentheses set the marks to false; ObsoleteEntries relies on that.
  previous->Used.reset(new std::atomic<bool>[count]());
  std::vector<uint32_t> order(count);
  for (uint32_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return OldAt(*previous, a).Position < OldAt(*previous, b).Position;
  });
  // Filled in position order, so each list of equal texts runs from the lowest position up.
  // CarryPrevious depends on it to settle ties.
  for (uint32_t i : order) previous->ByText[OldAt(*previous, i).Text].push_back(i);

  // The strings' keys in the old job's names. A dump written before entries
  // noted their index gives none: its strings without pointers are then one
  // block, in order.
  std::vector<std::pair<TStringKey, uint32_t>> pointerKeys, indexKeys;
  std::map<std::string, int64_t> oldTables, oldBlocks;
  int64_t unnoted = 0;
  for (uint32_t i : order) {
    // Obsolete entries take part by text only; they get no pointer or index key.
    if (i >= old.Entries.size()) continue;
    const TEntry& entry = old.Entries[i];
    TStringKey key;
    int64_t place = 0;
    for (const std::string& note : entry.Pointers)
      if (ParsePointerNote(note, &key, &place)) {
        TakeLowest(oldTables, key.first, place);
        pointerKeys.emplace_back(key, i);
      }
    // An entry with pointers gets no index key, even if none of its notes could be parsed.
    if (!entry.Pointers.empty()) continue;
    if (!ParseIndexNote(entry.Index, &key)) key = {std::string(), unnoted++};
    TakeLowest(oldBlocks, key.first, entry.Position);
    indexKeys.emplace_back(key, i);
  }
  // Has to wait for the end of the loop, as the lowest place of a block is known only then.
  const std::map<std::string, std::string> tableNames = PairBlocks(oldTables, tables);
  const std::map<std::string, std::string> blockNames = PairBlocks(oldBlocks, blocks);
  auto add = [](std::map<TStringKey, uint32_t>& to, const std::map<std::string, std::string>& names,
                const std::vector<std::pair<TStringKey, uint32_t>>& keys) {
    for (const auto& [key, i] : keys) {
      const auto name = names.find(key.first);
      // Keys of a block without a partner are dropped. For a key that comes twice, emplace keeps
      // the first, which is the one at the lower position.
      if (name != names.end()) to.emplace(TStringKey{name->second, key.second}, i);
    }
  };
  add(previous->ByPointer, tableNames, pointerKeys);
  add(previous->ByIndex, blockNames, indexKeys);
}

// Tries the same text first, then the same string with a changed text. A text match keeps the old
// fuzzy state; a changed text makes the entry fuzzy and records the old text; otherwise the entry
// is left as it was and counted as new.
TCarry CarryPrevious(TPreviousVersion& previous, TEntry* entry) {
  const uint32_t same = SameString(previous, *entry);
  const auto sameText = previous.ByText.find(entry->Text);
  if (sameText != previous.ByText.end()) {
    uint32_t chosen = NoEntry;
    // Views into the old dump, gathered only to count how many different translations this text
    // has.
    std::set<std::string_view> translations;
    for (uint32_t i : sameText->second) {
      // Marks each old entry with this text, chosen or not and translated or not: the text lives
      // on, so none of them is obsolete.
      previous.Used[i].store(true, std::memory_order_relaxed);
      const TEntry& old = OldAt(previous, i);
      if (!old.Translation) continue;
      translations.insert(*old.Translation);
      // Signed, as the old entry may lie on either side. For a new entry at 0x100, old ones at
      // 0xF0 and 0x110 are both 16 away, and 0xF0 wins by coming first.
      const auto distance = [&](uint32_t k) {
        const int64_t d = static_cast<int64_t>(OldAt(previous, k).Position) - entry->Position;
        return d < 0 ? -d : d;
      };
      // The nearest; of two as near, the first.
      if (chosen == NoEntry || distance(i) < distance(chosen)) chosen = i;
    }
    // The string's own old entry beats a nearer one, but only if its text is unchanged and it has
    // a translation to give.
    if (same != NoEntry && OldAt(previous, same).Text == entry->Text && OldAt(previous, same).Translation)
      chosen = same;
    if (chosen != NoEntry) {
      const TEntry& old = OldAt(previous, chosen);
      entry->Translation = old.Translation;
      entry->Fuzzy = old.Fuzzy;
      if (translations.size() > 1)
        entry->Carried = "one of " + std::to_string(translations.size()) +
                         " translations of this text in the previous version: " +
                         (chosen == same ? "that of this string" : "the nearest, at " + PositionText(old.Position));
      previous.Carried.fetch_add(1, std::memory_order_relaxed);
      return TCarry::Carried;
    }
  }
  // The old text differs from the new one here: with equal text and a translation, the branch
  // above would have returned.
  if (same != NoEntry && OldAt(previous, same).Translation) {
    const TEntry& old = OldAt(previous, same);
    previous.Used[same].store(true, std::memory_order_relaxed);
    entry->Translation = old.Translation;
    entry->Fuzzy = true;
    entry->PreviousText = old.Text;
    previous.Fuzzy.fetch_add(1, std::memory_order_relaxed);
    return TCarry::Fuzzy;
  }
  previous.New.fetch_add(1, std::memory_order_relaxed);
  return TCarry::New;
}

// Call it after the last CarryPrevious, or entries still to be matched would be listed as
// obsolete. Old entries without a translation are left out, as nothing would be lost with them.
std::vector<TEntry> ObsoleteEntries(const TPreviousVersion& previous) {
  std::vector<TEntry> obsolete;
  for (const auto& [text, entries] : previous.ByText)
    for (uint32_t i : entries)
      if (!previous.Used[i].load(std::memory_order_relaxed) && OldAt(previous, i).Translation) {
        TEntry entry = OldAt(previous, i);
        // A fresh entry takes over only position, text, translation and fuzzy state; pointer and
        // index notes describe the old data and stay behind.
        TEntry kept;
        kept.Position = entry.Position;
        kept.Text = std::move(entry.Text);
        kept.Translation = std::move(entry.Translation);
        kept.Fuzzy = entry.Fuzzy;
        obsolete.push_back(std::move(kept));
      }
  // Text breaks ties in position so that equal pairs end up side by side, which the removal of
  // duplicates below needs.
  std::sort(obsolete.begin(), obsolete.end(), [](const TEntry& a, const TEntry& b) {
    return a.Position != b.Position ? a.Position < b.Position : a.Text < b.Text;
  });
  // An entry that was obsolete already and is there again once.
  obsolete.erase(std::unique(obsolete.begin(), obsolete.end(),
                             [](const TEntry& a, const TEntry& b) { return a.Position == b.Position && a.Text == b.Text; }),
                 obsolete.end());
  return obsolete;
}
