/*
 * Counts shown text in whole characters, finds its runs of byte escapes and compares those of a
 * text with those of its translation. Without a table the runs come from the escapes as typed;
 * with one, from the pieces ShownTokens makes, so that control codes become runs as well.
 * EscapeRunsDiffer builds both lists the same way, matches them by their bytes and puts the first
 * difference into words.
 */
#include "ShownRuns.h"

#include <algorithm>

#include "base/Numbers.h"
#include "Escapes.h"

namespace {

// The length of the character at shown[at].
size_t CharacterLength(const std::string& shown, size_t at) {
  if (shown[at] == '\\') {
    if (at + 1 == shown.size()) return 1;
    if (shown[at + 1] != 'x') return 2;
    const bool hex = at + 3 < shown.size() && HexDigitValue(shown[at + 2]) >= 0 && HexDigitValue(shown[at + 3]) >= 0;
    return hex ? 4 : 2;
  }
  size_t next = at;
  char32_t c;
  return DecodeUtf8(shown, &next, &c) ? next - at : 1;
}

// A UTF-8 character can also be four bytes long, so the length alone does not tell. With the
// backslash and x, it means that both digits are hex.
bool IsByteEscape(const std::string& shown, size_t at, size_t length) {
  return length == 4 && shown[at] == '\\' && shown[at + 1] == 'x';
}

std::string Escaped(const std::string& bytes) {
  std::string text;
  for (char c : bytes) AppendByteEscape(text, static_cast<uint8_t>(c));
  return text;
}

// Runs count characters from 0, messages from 1.
std::string At(const TEscapeRun& run, const char* of) {
  return "at character " + std::to_string(run.Character + 1) + " of the " + of;
}

}  // namespace

std::vector<size_t> ShownCharacterStarts(const std::string& shown) {
  std::vector<size_t> starts;
  for (size_t at = 0; at < shown.size(); at += CharacterLength(shown, at)) starts.push_back(at);
  return starts;
}

std::vector<TEscapeRun> EscapeRuns(const std::string& shown) {
  std::vector<TEscapeRun> runs;
  bool inRun = false;
  size_t character = 0;
  for (size_t at = 0; at < shown.size(); ++character) {
    const size_t length = CharacterLength(shown, at);
    const bool escape = IsByteEscape(shown, at, length);
    if (escape) {
      if (!inRun) runs.push_back({"", character, ""});
      runs.back().Bytes += static_cast<char>(HexDigitValue(shown[at + 2]) * 16 + HexDigitValue(shown[at + 3]));
    }
    // A single other character ends the run: \x01a\x02 gives two runs, at characters 0 and 2.
    inRun = escape;
    at += length;
  }
  // Written anew from the bytes, so hex digits typed in capitals show in lower case.
  for (TEscapeRun& run : runs) run.Shown = Escaped(run.Bytes);
  return runs;
}

bool EscapeRuns(const std::string& shown, const TCharacterTable& table, std::vector<TEscapeRun>* runs) {
  std::vector<TShownToken> tokens;
  std::string error;
  // Returns before the clear below, so *runs keeps what it held; the reason in error is dropped.
  if (!ShownTokens(table, shown, &tokens, &error)) return false;
  const std::vector<size_t> starts = ShownCharacterStarts(shown);
  // Turns a byte offset into a character index by binary search, which works as the starts are in
  // rising order.
  auto character = [&](size_t at) {
    return static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), at) - starts.begin());
  };
  runs->clear();
  bool inRun = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TShownToken& token = tokens[i];
    const bool control = token.Entry >= 0 && table.Entries[token.Entry].Kind == TEntryKind::Control;
    if (token.Entry < 0) {
      if (!inRun) runs->push_back({"", character(token.Shown), ""});
      runs->back().Bytes += token.Bytes;
    } else if (control) {
      // A control code's text reaches to the start of the next piece, which takes in the bracket
      // of its parameters.
      const size_t end = i + 1 < tokens.size() ? tokens[i + 1].Shown : shown.size();
      runs->push_back({token.Bytes, character(token.Shown), shown.substr(token.Shown, end - token.Shown)});
    }
    inRun = token.Entry < 0;
  }
  for (TEscapeRun& run : *runs)
    if (run.Shown.empty()) run.Shown = Escaped(run.Bytes);
  return true;
}

std::string EscapeRunsDiffer(const std::string& original, const std::string& translation,
                             const TCharacterTable* table) {
  std::vector<TEscapeRun> old, now;
  if (!table) {
    old = EscapeRuns(original);
    now = EscapeRuns(translation);
  } else if (!EscapeRuns(original, *table, &old) || !EscapeRuns(translation, *table, &now)) {
    return "";
  }
  // Each run of the translation stands for the first equal one of the
  // original not yet taken: word order may move control codes.
  std::vector<bool> taken(old.size(), false);
  // These point into old and now, which must not change size from here on.
  std::vector<const TEscapeRun*> added, missing;
  for (const TEscapeRun& run : now) {
    // Taking a run only once makes repeats count: two equal runs against one in the translation
    // leave one missing, while the same runs in another order leave none.
    size_t i = 0;
    while (i < old.size() && (taken[i] || old[i].Bytes != run.Bytes)) ++i;
    if (i < old.size()) taken[i] = true;
    else added.push_back(&run);
  }
  for (size_t i = 0; i < old.size(); ++i)
    if (!taken[i]) missing.push_back(&old[i]);
  if (added.empty() && missing.empty()) return "";
  std::string text;
  if (!missing.empty() && !added.empty())
    text = "the original's " + missing[0]->Shown + " (" + At(*missing[0], "original") + ") is " +
           added[0]->Shown + " in the translation (" + At(*added[0], "translation") + ")";
  else if (!missing.empty())
    text = "the original's " + missing[0]->Shown + " (" + At(*missing[0], "original") + ") is missing";
  else
    text = "the translation adds " + added[0]->Shown + " (" + At(*added[0], "translation") +
           "), which the original does not have";
  // A changed run stands in both lists, so the larger size is taken, not the sum: two missing and
  // one added make 2.
  const size_t differ = std::max(missing.size(), added.size());
  if (differ > 1) text += "; " + std::to_string(differ) + " runs of escapes differ";
  return text;
}
