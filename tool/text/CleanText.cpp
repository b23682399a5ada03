/*
 * Sorts the characters of shown text into noise, characters common to all writing, marks and
 * letters of a script. NextKind is the one reader: it steps over an escape or a UTF-8 character
 * and finds its kind in a sorted table of ranges. ScriptsOf gathers the letters' kinds as a set of
 * bits, and JudgeText counts the letters inside such a set against the characters that do not fit
 * it.
 */
#include "CleanText.h"

#include <algorithm>
#include <iterator>

#include "Escapes.h"

namespace {

// What a character is: one of the first three kinds, or a letter of a script.
enum : uint8_t { Unclean, Common, Mark, Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, Syriac, Thaana,
  Devanagari, Bengali, Gurmukhi, Gujarati, Oriya, Tamil, Telugu, Kannada, Malayalam, Sinhala, Thai, Lao, Tibetan,
  Myanmar, Georgian, Hangul, Ethiopic, Cherokee, Khmer, Mongolian, Han, Bopomofo, Yi };

// Both ends belong to the range. KindInRanges searches by First, so the table must stay in rising
// order and its ranges must not overlap.
struct TRange {
  char32_t First, Last;
  uint8_t Kind;
};

// The assigned blocks of the scripts games are written in, by block: what
// no range holds is unassigned, for private use or of a script left out, and
// reads as noise.
const TRange Ranges[] = {
    {0x0000, 0x001F, Unclean},   {0x0020, 0x0040, Common},     {0x0041, 0x005A, Latin},
    {0x005B, 0x0060, Common},    {0x0061, 0x007A, Latin},      {0x007B, 0x007E, Common},
    {0x007F, 0x009F, Unclean},   {0x00A0, 0x00A9, Common},     {0x00AA, 0x00AA, Latin},
    {0x00AB, 0x00B9, Common},    {0x00BA, 0x00BA, Latin},      {0x00BB, 0x00BF, Common},
    {0x00C0, 0x00D6, Latin},     {0x00D7, 0x00D7, Common},     {0x00D8, 0x00F6, Latin},
    {0x00F7, 0x00F7, Common},    {0x00F8, 0x02AF, Latin},      {0x02B0, 0x02FF, Common},
    {0x0300, 0x036F, Mark},      {0x0370, 0x03FF, Greek},      {0x0400, 0x052F, Cyrillic},
    {0x0531, 0x058F, Armenian},  {0x0591, 0x05C7, Hebrew},     {0x05D0, 0x05F4, Hebrew},
    {0x0600, 0x06FF, Arabic},    {0x0700, 0x074F, Syriac},     {0x0750, 0x077F, Arabic},
    {0x0780, 0x07B1, Thaana},    {0x0900, 0x097F, Devanagari}, {0x0980, 0x09FE, Bengali},
    {0x0A01, 0x0A76, Gurmukhi},  {0x0A81, 0x0AFF, Gujarati},   {0x0B01, 0x0B77, Oriya},
    {0x0B82, 0x0BFA, Tamil},     {0x0C00, 0x0C7F, Telugu},     {0x0C80, 0x0CF3, Kannada},
    {0x0D00, 0x0D7F, Malayalam}, {0x0D81, 0x0DF4, Sinhala},    {0x0E01, 0x0E5B, Thai},
    {0x0E81, 0x0EDF, Lao},       {0x0F00, 0x0FDA, Tibetan},    {0x1000, 0x109F, Myanmar},
    {0x10A0, 0x10FF, Georgian},  {0x1100, 0x11FF, Hangul},     {0x1200, 0x139F, Ethiopic},
    {0x13A0, 0x13FD, Cherokee},  {0x1780, 0x17F9, Khmer},      {0x1800, 0x18AA, Mongolian},
    {0x1AB0, 0x1AFF, Mark},      {0x1C80, 0x1C88, Cyrillic},   {0x1C90, 0x1CBF, Georgian},
    {0x1D00, 0x1DBF, Latin},     {0x1DC0, 0x1DFF, Mark},       {0x1E00, 0x1EFF, Latin},
    {0x1F00, 0x1FFE, Greek},     {0x2000, 0x2064, Common},     {0x2066, 0x209C, Common},
    {0x20A0, 0x20C0, Common},    {0x20D0, 0x20F0, Mark},       {0x2100, 0x218B, Common},
    {0x2190, 0x2426, Common},    {0x2440, 0x244A, Common},     {0x2460, 0x2B73, Common},
    {0x2B76, 0x2BFF, Common},    {0x2C60, 0x2C7F, Latin},      {0x2D00, 0x2D2D, Georgian},
    {0x2DE0, 0x2DFF, Cyrillic},  {0x2E00, 0x2E5D, Common},     {0x2E80, 0x2FD5, Han},
    {0x2FF0, 0x2FFF, Common},    {0x3000, 0x303F, Common},     {0x3041, 0x3096, Han},
    {0x3099, 0x30FF, Han},       {0x3105, 0x312F, Bopomofo},   {0x3131, 0x318E, Hangul},
    {0x3190, 0x319F, Han},       {0x31A0, 0x31BF, Bopomofo},   {0x31C0, 0x31E3, Common},
    {0x31F0, 0x31FF, Han},       {0x3200, 0x33FF, Common},     {0x3400, 0x4DBF, Han},
    {0x4DC0, 0x4DFF, Common},    {0x4E00, 0x9FFF, Han},        {0xA000, 0xA48C, Yi},
    {0xA490, 0xA4C6, Yi},        {0xA640, 0xA69F, Cyrillic},   {0xA700, 0xA71F, Common},
    {0xA720, 0xA7FF, Latin},     {0xA960, 0xA97C, Hangul},     {0xAB30, 0xAB6F, Latin},
    {0xAC00, 0xD7A3, Hangul},    {0xD7B0, 0xD7FB, Hangul},     {0xF900, 0xFAD9, Han},
    {0xFB00, 0xFB06, Latin},     {0xFB13, 0xFB17, Armenian},   {0xFB1D, 0xFB4F, Hebrew},
    {0xFB50, 0xFDFF, Arabic},    {0xFE00, 0xFE0F, Mark},       {0xFE10, 0xFE19, Common},
    {0xFE20, 0xFE2F, Mark},      {0xFE30, 0xFE6B, Common},     {0xFE70, 0xFEFC, Arabic},
    {0xFEFF, 0xFEFF, Common},    {0xFF01, 0xFF20, Common},     {0xFF21, 0xFF3A, Latin},
    {0xFF3B, 0xFF40, Common},    {0xFF41, 0xFF5A, Latin},      {0xFF5B, 0xFF65, Common},
    {0xFF66, 0xFF9F, Han},       {0xFFA0, 0xFFDC, Hangul},     {0xFFE0, 0xFFEE, Common},
    {0x1F000, 0x1FAFF, Common},  {0x20000, 0x323AF, Han},
};

// Finds the first range that starts after c; only the one before it can hold c. For U+0590 that is
// the range from U+0531, which ends at U+058F, so the gap before U+0591 reads as Unclean.
uint8_t KindInRanges(char32_t c) {
  const TRange* after = std::upper_bound(std::begin(Ranges), std::end(Ranges), c,
                                         [](char32_t value, const TRange& range) { return value < range.First; });
  if (after == std::begin(Ranges)) return Unclean;
  const TRange& range = after[-1];
  return c <= range.Last ? range.Kind : static_cast<uint8_t>(Unclean);
}

// Most text is of the first 256 characters: those looked up once.
uint8_t KindOf(char32_t c) {
  // Filled by its constructor on the first call, which the language runs once even when threads
  // call together.
  static const struct TFirstKinds {
    uint8_t Kind[256];
    TFirstKinds() {
      for (char32_t c = 0; c < 256; ++c) Kind[c] = KindInRanges(c);
    }
  } first;
  return c < 256 ? first.Kind[c] : KindInRanges(c);
}

// Latin is bit 0 and Yi, the last kind, bit 30, so the kinds that are no script must stay before
// Latin. Those give an empty set, which adds nothing to a union.
TScripts ScriptBit(uint8_t kind) { return kind >= Latin ? TScripts{1} << (kind - Latin) : 0; }

// Steps over one character of shown text: an escape or a UTF-8 character.
uint8_t NextKind(std::string_view shown, size_t* at) {
  const uint8_t byte = static_cast<uint8_t>(shown[*at]);
  if (byte < 0x80 && byte != '\\') {
    ++*at;
    return KindOf(byte);
  }
  // The letter after the backslash alone decides the length. A cut-off \x at the end can leave *at
  // beyond the text, so loops over it must compare with <, not !=. A backslash that ends the text
  // falls through and reads as Common.
  if (byte == '\\' && *at + 1 < shown.size()) {
    const bool escape = shown[*at + 1] == 'x';
    *at += escape ? 4 : 2;
    return static_cast<uint8_t>(escape ? Unclean : Common);  // \xNN; \\, \n, \r, \t
  }
  char32_t c;
  // DecodeUtf8 moves nothing when it fails; without the step over one byte the callers' loops
  // would not end.
  if (!DecodeUtf8(shown, at, &c)) {
    ++*at;
    return Unclean;
  }
  return KindOf(c);
}

}  // namespace

TScripts ScriptsOf(std::string_view shown) {
  TScripts scripts = 0;
  for (size_t at = 0; at < shown.size();) scripts |= ScriptBit(NextKind(shown, &at));
  return scripts;
}

// A text has no more characters than bytes, so its size is a limit that never cuts it short.
TTextJudgement JudgeText(std::string_view shown, TScripts scripts) { return JudgeText(shown, scripts, shown.size()); }

TTextJudgement JudgeText(std::string_view shown, TScripts scripts, size_t most) {
  TTextJudgement judged;
  for (size_t at = 0; at < shown.size() && judged.Characters < most; ++judged.Characters) {
    const uint8_t kind = NextKind(shown, &at);
    // These count in Characters alone, so Letters and Unclean may add up to less than Characters.
    if (kind == Common || kind == Mark) continue;
    if (kind == Unclean) {
      ++judged.Unclean;
      continue;
    }
    // Changes only this call's copy of the set. With an empty set, a Latin letter followed by a
    // Cyrillic one fixes Latin and gives Letters 1 and Unclean 1.
    if (!scripts) scripts = ScriptBit(kind);
    ++(scripts & ScriptBit(kind) ? judged.Letters : judged.Unclean);
  }
  return judged;
}
