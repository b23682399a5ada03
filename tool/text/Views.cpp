/*
 * Pairs, for each view, a function that shows bytes as escaped text with one that writes such text
 * back. ShowText runs a view's Show over a range of bytes; the Show functions here grow the output
 * once for the worst case, fill it through a raw pointer and then trim it. WriteShown goes the
 * other way: it splits shown text into runs, copies the raw ones as they are and hands the others
 * to the view's Write, which appends to the bytes so far. A failed write stops at once and leaves
 * its reason in *error.
 */
#include "Views.h"

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "base/Numbers.h"
#include "WordBytes.h"
#include "Escapes.h"

namespace {

// Where char is signed, a byte of 0x80 or more would be negative without the cast and upset the
// comparisons, shifts and table indexes that use it.
uint8_t ByteAt(const std::string& bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// Where the run of ASCII from `at` ends: most text a view writes is ASCII,
// which every view here but hex writes as it is or widened.
size_t AsciiEnd(const std::string& text, size_t at) {
  while (at + WordBytes <= text.size() && !AnyHighByte(WordAt(text.data() + at))) at += WordBytes;
  while (at < text.size() && ByteAt(text, at) < 0x80) ++at;
  // This is the `at` given when the byte there is not ASCII, and text.size() when nothing but
  // ASCII is left, which is how callers see that they are done.
  return at;
}

// Steps over one character of text that a view is to write.
bool NextCharacter(const std::string& text, size_t* at, char32_t* c, std::string* error) {
  if (DecodeUtf8(text, at, c)) return true;
  *error = "the text holds the byte " + NameOfCharacter(text, *at) + ", which is not UTF-8";
  return false;
}

std::string CannotWrite(const std::string& text, size_t at, const TTextView& view) {
  return NameOfCharacter(text, at) + " cannot be written in " + view.Name;
}

size_t ShowHex(const std::string& bytes, size_t at, char*& out) {
  static const char digits[] = "0123456789abcdef";
  *out++ = digits[ByteAt(bytes, at) >> 4];
  *out++ = digits[ByteAt(bytes, at) & 15];
  return 1;
}

bool WriteHex(const TTextView&, const std::string& text, std::string& bytes, std::string* error) {
  // HexToBytes clears its output, so the digits go to a string of their own; given `bytes` itself,
  // it would drop the runs already written.
  std::string more;
  if (!HexToBytes(text, &more, error)) return false;
  bytes += more;
  return true;
}

// Each byte's shown text, made once by the rules of Escapes.h.
struct TLatin1Shown {
  char Text[256][ShownPerByte];
  uint8_t Size[256];
};

const TLatin1Shown& Latin1Shown() {
  static const TLatin1Shown table = [] {
    TLatin1Shown made;
    for (int b = 0; b < 256; ++b) {
      char byte = static_cast<char>(b);
      // PutShown returns the place after what it wrote, so the difference is the length. The text
      // has no terminating zero: Size alone says where it ends.
      made.Size[b] = static_cast<uint8_t>(PutShown(made.Text[b], static_cast<char32_t>(b), &byte, 1) - made.Text[b]);
    }
    return made;
  }();
  return table;
}

// Code points up to 0xFF are the byte values themselves: U+00E9 becomes the byte E9, while U+044F
// is refused. The characters before a refused one have been appended by then.
bool WriteLatin1(const TTextView& view, const std::string& text, std::string& bytes, std::string* error) {
  for (size_t at = 0; at < text.size();) {
    const size_t ascii = AsciiEnd(text, at);
    bytes.append(text, at, ascii - at);
    if ((at = ascii) == text.size()) break;
    size_t start = at;
    char32_t c;
    if (!NextCharacter(text, &at, &c, error)) return false;
    if (c > 0xFF) {
      *error = CannotWrite(text, start, view);
      return false;
    }
    bytes += static_cast<char>(c);
  }
  return true;
}

size_t ShowUtf8(const std::string& bytes, size_t at, char*& out) {
  size_t next = at;
  char32_t c;
  if (ByteAt(bytes, at) < 0x80) {
    out = PutShown(out, ByteAt(bytes, at), bytes.data() + at, 1);
    return 1;
  }
  // A bad sequence uses up one byte only, so that reading resumes at the very next one: C3 41
  // shows an escape for C3, then the letter A.
  if (!DecodeUtf8(bytes, &next, &c)) {
    out = PutByteEscape(out, ByteAt(bytes, at));
    return 1;
  }
  out = PutShown(out, c, bytes.data() + at, next - at);
  return next - at;
}

// Decodes only to check. The text is appended unchanged once all of it has proved valid, so a
// failure adds nothing to `bytes`.
bool WriteUtf8(const TTextView&, const std::string& text, std::string& bytes, std::string* error) {
  for (size_t at = 0; (at = AsciiEnd(text, at)) < text.size();) {
    char32_t c;
    if (!NextCharacter(text, &at, &c, error)) return false;
  }
  bytes += text;
  return true;
}

template <bool BigEndian>
unsigned UnitAt(const std::string& bytes, size_t at) {
  // The bytes 4F 04 give 0x044F in little-endian order and 0x4F04 in big-endian. Two bytes must be
  // left at `at`.
  return BigEndian ? ByteAt(bytes, at) << 8 | ByteAt(bytes, at + 1) : ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8;
}

template <bool BigEndian>
size_t ShowUtf16(const std::string& bytes, size_t at, char*& out) {
  if (bytes.size() - at < 2) {  // an odd byte at the end
    out = PutByteEscape(out, ByteAt(bytes, at));
    return 1;
  }
  unsigned unit = UnitAt<BigEndian>(bytes, at);
  if (unit >= 0xD800 && unit < 0xDC00 && bytes.size() - at >= 4) {
    unsigned low = UnitAt<BigEndian>(bytes, at + 2);
    if (low >= 0xDC00 && low < 0xE000) {
      // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
      out = PutShown(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), bytes.data() + at, 4);
      return 4;
    }
  }
  if (unit >= 0xD800 && unit < 0xE000) {  // a surrogate without its other half
    // Only this unit is used up, not the one after it, which may itself begin a valid pair.
    out = PutByteEscape(out, ByteAt(bytes, at));
    out = PutByteEscape(out, ByteAt(bytes, at + 1));
    return 2;
  }
  out = PutShown(out, unit, bytes.data() + at, 2);
  return 2;
}

template <bool BigEndian>
void AppendUnit(std::string& bytes, unsigned unit) {
  char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  bytes += BigEndian ? high : low;
  bytes += BigEndian ? low : high;
}

template <bool BigEndian>
bool WriteUtf16(const TTextView&, const std::string& text, std::string& bytes, std::string* error) {
  for (size_t at = 0; at < text.size();) {
    const size_t ascii = AsciiEnd(text, at);
    const size_t start = bytes.size();
    bytes.resize(start + 2 * (ascii - at));
    for (size_t k = 0; at < ascii; ++at, k += 2) {
      // `BigEndian` counts as 0 or 1 here: the ASCII byte goes second in its pair for big-endian
      // and first for little-endian, with the zero in the other place.
      bytes[start + k + BigEndian] = text[at];
      bytes[start + k + !BigEndian] = 0;
    }
    if (at == text.size()) break;
    char32_t c;
    if (!NextCharacter(text, &at, &c, error)) return false;
    if (c < 0x10000) {
      AppendUnit<BigEndian>(bytes, c);
    } else {
      // The reverse of ShowUtf16: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and lower
      // ten bits 0x200 give D83D DE00.
      AppendUnit<BigEndian>(bytes, 0xD800 + ((c - 0x10000) >> 10));
      AppendUnit<BigEndian>(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return true;
}

// Gives `write` room at the end of `shown` for the characters that start in
// bytes[at, limit): a character that starts before `limit` may end up to 3
// bytes after it. Written in place, a character costs no check of the room.
template <class Write>
size_t ShowInPlace(std::string& shown, size_t at, size_t limit, Write write) {
  if (at >= limit) return at;
  size_t start = shown.size();
  shown.resize(start + ShownPerByte * (limit - at + 3));
  char* out = &shown[start];
  at = write(out);
  // `write` has moved `out` past the last character, and the unused room is dropped here. As `out`
  // points into `shown`, nothing may resize that string while `write` runs.
  shown.resize(static_cast<size_t>(out - shown.data()));
  return at;
}

// Show for a view that reads one character at a time, with that character's
// function inlined: a row costs one call, not one per character.
template <size_t (*ShowOne)(const std::string& bytes, size_t at, char*& out)>
size_t ShowEach(const TTextView&, const std::string& bytes, size_t at, size_t limit, std::string& shown) {
  return ShowInPlace(shown, at, limit, [&](char*& out) {
    while (at < limit) at += ShowOne(bytes, at, out);
    return at;
  });
}

size_t ShowLatin1(const TTextView&, const std::string& bytes, size_t at, size_t limit, std::string& shown) {
  const TLatin1Shown& table = Latin1Shown();
  const char* in = bytes.data();  // a local: writes through `out` could alias the string's fields
  return ShowInPlace(shown, at, limit, [&](char*& out) {
    while (at < limit) {
      // Printable ASCII but the backslash shows as itself, a word at a time.
      for (TWordBytes word; limit - at >= WordBytes; at += WordBytes, out += WordBytes) {
        word = WordAt(in + at);
        // One such byte sends the loop to the table for a single byte, after which words are tried
        // again; so the plain bytes ahead of a backslash in its word also go through the table.
        if (AnyHighByte(word) || AnyByteBelow(word, 0x20) || AnyByteIs(word, 0x7F) || AnyByteIs(word, '\\')) break;
        std::memcpy(out, &word, WordBytes);
      }
      if (at == limit) break;
      uint8_t byte = static_cast<uint8_t>(in[at++]);
      // Copies a fixed number of chars whatever the text's length. The surplus is overwritten by
      // the next byte's text or trimmed by ShowInPlace.
      for (size_t k = 0; k < ShownPerByte; ++k) out[k] = table.Text[byte][k];
      out += table.Size[byte];
    }
    return at;
  });
}

}  // namespace

TTextView HexView() { return {"hex", ShowEach<ShowHex>, WriteHex, nullptr}; }
TTextView Latin1View() { return {"latin1", ShowLatin1, WriteLatin1, nullptr}; }
TTextView Utf8View() { return {"utf8", ShowEach<ShowUtf8>, WriteUtf8, nullptr}; }
TTextView Utf16LeView() { return {"utf16le", ShowEach<ShowUtf16<false>>, WriteUtf16<false>, nullptr}; }
TTextView Utf16BeView() { return {"utf16be", ShowEach<ShowUtf16<true>>, WriteUtf16<true>, nullptr}; }

bool PortableView(const std::string& name, TTextView* view) {
  for (TTextView (*make)() : {HexView, Latin1View, Utf8View, Utf16LeView, Utf16BeView}) {
    TTextView candidate = make();
    // The name must match exactly, case included; with no match *view stays as it was.
    if (candidate.Name == name) {
      *view = candidate;
      return true;
    }
  }
  return false;
}

std::string ShowText(const TTextView& view, const std::string& bytes) {
  bool cut;
  return ShowText(view, bytes, bytes.size(), &cut);
}

std::string ShowText(const TTextView& view, const std::string& bytes, size_t limit, bool* cut) {
  std::string shown;
  shown.reserve(std::min(bytes.size(), limit) + 8);
  // The end may lie past the limit: six bytes of two-byte UTF-16 characters with a limit of 3 show
  // the characters at 0 and 2 and return 4, so two bytes are left out.
  size_t at = view.Show(view, bytes, 0, std::min(limit, bytes.size()), shown);
  *cut = at < bytes.size();
  return shown;
}

bool WriteShown(const TTextView& view, const std::string& shown, std::string* bytes, std::string* error) {
  std::vector<TTextRun> runs;
  if (!SplitShown(shown, &runs, error)) return false;
  // Cleared only after the split succeeds: a bad escape leaves *bytes untouched, while a character
  // the view cannot write leaves there what came before it.
  bytes->clear();
  for (const TTextRun& run : runs) {
    if (run.Raw)
      *bytes += run.Text;
    else if (!view.Write(view, run.Text, *bytes, error))
      return false;
  }
  return true;
}

bool HexToBytes(const std::string& hex, std::string* bytes, std::string* error) {
  // Every digit is checked before *bytes is cleared, so a failure leaves it alone; a bad character
  // is reported ahead of an odd count.
  for (size_t at = 0; at < hex.size(); ++at) {
    if (HexDigitValue(hex[at]) < 0) {
      *error = NameOfCharacter(hex, at) + " is not a hex digit";
      return false;
    }
  }
  if (hex.size() % 2 != 0) {
    *error = "an odd number of digits (" + std::to_string(hex.size()) + "); two hex digits make a byte";
    return false;
  }
  bytes->clear();
  for (size_t at = 0; at < hex.size(); at += 2)
    *bytes += static_cast<char>(HexDigitValue(hex[at]) * 16 + HexDigitValue(hex[at + 1]));
  return true;
}

std::string NameOfCharacter(const std::string& text, size_t at) {
  static const char digits[] = "0123456789ABCDEF";
  size_t next = at;
  char32_t c;
  if (!DecodeUtf8(text, &next, &c)) {
    uint8_t byte = ByteAt(text, at);
    return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
  }
  std::string code = "U+";
  // Starts at the highest digit to print: at least four digits, five above 0xFFFF and six above
  // 0xFFFFF. For U+044F the shifts 12, 8, 4 and 0 give 0, 4, 4 and F.
  for (int shift = c > 0xFFFFF ? 20 : c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) code += digits[c >> shift & 15];
  std::string itself = text.substr(at, next - at), shown;
  // Shown by the escape rules to learn whether the character can stand in a message as itself; one
  // that would be escaped is named by its code alone.
  AppendShown(shown, c, itself);
  if (shown != itself) return code;  // a control character
  return c < 0x80 ? "'" + shown + "'" : "'" + shown + "' (" + code + ")";
}
