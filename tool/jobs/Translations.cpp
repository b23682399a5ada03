/*
 * Carries translated text from a dump to the bytes an insert writes, with the plug-in doing the
 * encoding. TranslationsOf matches the dump's entries to the job's strings by position;
 * StringsToPlace encodes each translation, reads it back and reports what was lost; CheckInPlace
 * reads the written strings again where they lie in the output. Their vectors run parallel to the
 * job's strings, so one index means the same string throughout. The plug-in's data view is shared
 * state, so both passes that read strings by position set it first.
 */
#include "Translations.h"

#include <algorithm>

#include "plugin/PluginCalls.h"
#include "base/ToolError.h"
#include "plugin/ReadBack.h"
#include "text/Escapes.h"
#include "text/ShownRuns.h"

namespace {

// The character of `shown` (from 1) that holds byte `at` of what the coding
// writes for it; 0 where a part of the text does not write on its own.
size_t CharacterOfByte(const TTextCoding& coding, const std::string& shown, size_t at) {
  // starts[k] is where character k + 1 begins, so the text before it is the first k characters.
  // With no starts the search is skipped and the result is 0.
  const std::vector<size_t> starts = ShownCharacterStarts(shown);
  // The bytes of the first k characters grow with k: the first k whose bytes
  // reach past `at`.
  size_t low = 1, high = starts.size();
  std::string bytes, error;
  // For characters of 1, 2 and 1 bytes, the first k take 1, 3 and 4 bytes. Byte 2 is sought so: k
  // = 2 gives 3 > 2, so high = 2; k = 1 gives 1, so low = 2, the character that holds it.
  while (low < high) {
    const size_t k = low + (high - low) / 2;
    bytes.clear();
    if (!WriteText(coding, shown.substr(0, k < starts.size() ? starts[k] : shown.size()), &bytes, &error)) return 0;
    if (bytes.size() > at) high = k;
    else low = k + 1;
  }
  return low <= starts.size() ? low : 0;
}

std::string AtCharacter(size_t character) {
  return character ? " at character " + std::to_string(character) : "";
}

// Why the bytes the plug-in wrote read back as less than the translation, as
// far as it shows: a byte that ends a string inside it, a cut, or a change.
std::string CutCause(const TTextCoding& coding, const std::string& shown, const TTranslated& translated,
                     const std::string& end) {
  const std::string& meant = translated.Meant;
  const std::string& back = translated.ReadsBack;
  const size_t kept = back.size();
  const bool prefix = kept < meant.size() && meant.compare(0, kept, back) == 0;
  // The last byte read back is the terminator's first byte, yet more was meant to follow, so that
  // byte stands inside the translation. With "ab", a zero, "cd" and a closing zero, 3 bytes come
  // back, and byte kept - 1 = 2 belongs to character 3.
  if (prefix && kept > 0 && !end.empty() && back.back() == end[0]) {
    std::string byte = "a zero byte";
    if (end[0] != '\0') {
      byte = "the byte ";
      AppendByteEscape(byte, static_cast<uint8_t>(end[0]));
      byte += ", which ends a string";
    }
    return "the message ends" + AtCharacter(CharacterOfByte(coding, shown, kept - 1)) + ", where the translation has " + byte;
  }
  if (prefix) {
    const size_t lost = CharacterOfByte(coding, shown, kept);
    return "the plug-in kept the first " + std::to_string(kept) + " bytes" +
           (lost ? ": the translation is cut at character " + std::to_string(lost) + " of " +
                       std::to_string(ShownCharacterStarts(shown).size())
                 : "");
  }
  // Reached when a byte changed or when more came back than was meant; in the second case the
  // count stops at the end of Meant.
  size_t differs = 0;
  while (differs < kept && differs < meant.size() && back[differs] == meant[differs]) ++differs;
  return "what reads back differs from the translation" + AtCharacter(CharacterOfByte(coding, shown, differs));
}

}  // namespace

std::vector<std::optional<std::string>> TranslationsOf(TDump& dump, const TJobStrings& strings, int64_t dataSize,
                                                       bool fuzzy, const std::string& dumpName, int64_t* fuzzySkipped) {
  const std::vector<TJobString>& all = strings.Strings;
  std::vector<std::optional<std::string>> translations(all.size());
  size_t next = 0;  // a dump's entries come in the strings' order: the string after the last is tried first
  for (TEntry& entry : dump.Entries) {
    auto where = [&] { return dumpName + ": the entry at " + PositionText(entry.Position); };
    if (entry.Position >= dataSize)
      throw TToolError(where() + " lies outside the data (" + std::to_string(dataSize) + " bytes)");
    // The guess holds while entries follow the strings one by one. After a gap or a step back the
    // binary search takes over, which needs the strings sorted by position; it gives the first
    // string not before the entry, so the position must still be compared.
    size_t found = next;
    if (found >= all.size() || all[found].Position != entry.Position)
      found = static_cast<size_t>(std::lower_bound(all.begin(), all.end(), entry.Position,
                                                   [](const TJobString& s, int32_t position) { return s.Position < position; }) -
                                  all.begin());
    if (found == all.size() || all[found].Position != entry.Position)
      throw TToolError(where() + " is no string of the job's blocks; give the blocks the dump was made with");
    next = found + 1;
    // Skipped only here, so that an untranslated entry has its position checked and moves `next`
    // on like the others.
    if (!entry.Translation) continue;
    if (entry.Fuzzy && !fuzzy) ++*fuzzySkipped;
    else translations[found] = std::move(entry.Translation);
  }
  return translations;
}

bool EncodeTranslation(THostPlugin& plugin, const TTextCoding& coding, const std::string& shown,
                       const std::string& end, TTranslated* translated, std::string* error) {
  if (!WriteText(coding, shown, &translated->Meant, error)) return false;
  // The terminator belongs to Meant because the plug-in is handed it with the text, and ReadsBack
  // is compared with the whole.
  translated->Meant += end;
  TPiece piece;
  piece.Bytes = translated->Meant;
  translated->Bytes = Encode(plugin, {piece});
  translated->ReadsBack = ReadBack(plugin, translated->Bytes);
  return true;
}

void StringsToPlace(THostPlugin& plugin, const TTextCoding& coding, std::string_view data, const TJobStrings& strings,
                    const std::vector<std::optional<std::string>>& translations, const std::string& dumpName,
                    TInsertStrings* out, TInsertReport* report) {
  TInsertStrings& places = *out;
  // Every string gets a place, translated or not: its position, extent and pointers are filled in
  // before untranslated ones are passed over.
  places.Places.resize(strings.Strings.size());
  places.ReadsBack.resize(strings.Strings.size());
  // Where each string's new bytes start in places.Bytes, and how many.
  std::vector<std::pair<size_t, size_t>> spans(strings.Strings.size());
  for (size_t i = 0; i < places.Places.size(); ++i) {
    const TJobString& string = strings.Strings[i];
    TStringToPlace& place = places.Places[i];
    place.Position = string.Position;
    place.Extent = string.Extent;
    place.Pointers = string.Pointers;
    if (!translations[i]) continue;
    ++report->Translated;
    // The original as the data holds it, not as the dump says: its control
    // codes are the ones the game reads.
    std::string original;
    // Set anew for each string, since encoding and reading back the previous translation does not
    // leave the view on `data`.
    plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
    StringAt(plugin, string.Position, &original);
    // The terminator's byte is no part of the translation's shown text, so it must not enter the
    // comparison of escapes.
    if (!string.End.empty() && !original.empty()) original.pop_back();
    const std::string differ = EscapeRunsDiffer(ShowBytes(coding, original), *translations[i], coding.Table.get());
    if (!differ.empty()) {
      ++report->ControlCodesDiffer;
      report->Warnings.push_back({string.Position, "control codes", differ});
    }
    TTranslated translated;
    std::string error;
    if (!EncodeTranslation(plugin, coding, *translations[i], string.End, &translated, &error))
      throw TToolError(dumpName + ": the translation at " + PositionText(string.Position) + ": " + error);
    // The length is compared with the extent first: a shorter translation that matches the start
    // of the old bytes is still a change.
    const bool same = static_cast<int64_t>(translated.Bytes.size()) == string.Extent &&
                      data.compare(static_cast<size_t>(string.Position), translated.Bytes.size(), translated.Bytes) == 0;
    if (same) {
      ++report->Unchanged;
      continue;
    }
    place.Changed = true;
    // Offsets, not views, because a later append may move the buffer. New bytes of 5 and then 3
    // give {0, 5} and {5, 3}; the views are taken below, once nothing more is appended.
    spans[i] = {places.Bytes.size(), translated.Bytes.size()};
    places.Bytes += translated.Bytes;
    // The length that came back, not the one meant, so that CheckInPlace measures a cut string
    // against what it gives on its own.
    places.ReadsBack[i] = translated.ReadsBack.size();
    if (translated.ReadsBack != translated.Meant) {
      ++report->Cut;
      report->Problems.push_back({string.Position, "cut",
                                  "the translation gives " + std::to_string(translated.Meant.size()) +
                                      " bytes, but reading back what the plug-in wrote gives " +
                                      std::to_string(translated.ReadsBack.size()) + ": " +
                                      CutCause(coding, *translations[i], translated, string.End)});
    }
  }
  for (size_t i = 0; i < places.Places.size(); ++i)
    if (places.Places[i].Changed)
      places.Places[i].NewBytes = std::string_view(places.Bytes).substr(spans[i].first, spans[i].second);
}

void CheckInPlace(THostPlugin& plugin, const std::string& out, const TInsertStrings& strings, const TPlan& plan,
                  TInsertReport* report) {
  plugin.SetVariables(out.data(), static_cast<int32_t>(out.size()));
  for (size_t i = 0; i < strings.Places.size(); ++i) {
    const TPlace& place = plan.Places[i];
    if (!Written(place.Outcome)) continue;
    std::string inPlace;
    StringAt(plugin, static_cast<int32_t>(place.Position), &inPlace);
    // Only growth counts: a string of 6 bytes on its own that gives 9 here has taken in 3 bytes of
    // its neighbour.
    if (inPlace.size() <= strings.ReadsBack[i]) continue;
    report->Problems.push_back({place.Position, "runs on",
                                "it reads back as " + std::to_string(inPlace.size()) + " bytes in the output, " +
                                    std::to_string(strings.ReadsBack[i]) + " on its own: it runs into what follows"});
  }
}
