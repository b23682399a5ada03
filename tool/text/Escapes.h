#pragma once
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

// How text views show bytes, so that whatever a view shows can be typed back:
//   \\          a backslash
//   \n \r \t    line feed, carriage return, tab (written in the view's encoding)
//   \xNN        the byte NN itself, for a byte the view cannot show and for each
//               byte of a control character
// Everything else is the character itself, in UTF-8. Portable: no Windows.

// Appends "\xNN".
void AppendByteEscape(std::string& text, uint8_t byte);

// Appends the character `c`, which the view read from `bytes`: as itself, as
// one of the named escapes, or, for any other control character, as the
// escapes of its bytes.
void AppendShown(std::string& text, char32_t c, const std::string& bytes);
// The same for the `size` bytes at `bytes`; inline for the printable ASCII of
// most text, since views call it once per character.
void AppendShownOutOfLine(std::string& text, char32_t c, const char* bytes, size_t size);
inline void AppendShown(std::string& text, char32_t c, const char* bytes, size_t size) {
  if (c >= 0x20 && c < 0x7F && c != '\\')
    text += static_cast<char>(c);
  else
    AppendShownOutOfLine(text, c, bytes, size);
}

// The same written at `out`, returning where it ends, for views that write a
// row's text in place: a character of `size` bytes never takes more than
// ShownPerByte * size.
const size_t ShownPerByte = 4;
char* PutByteEscape(char* out, uint8_t byte);
char* PutShownOutOfLine(char* out, char32_t c, const char* bytes, size_t size);
inline char* PutShown(char* out, char32_t c, const char* bytes, size_t size) {
  if (c >= 0x20 && c < 0x7F && c != '\\') {
    *out = static_cast<char>(c);
    return out + 1;
  }
  return PutShownOutOfLine(out, c, bytes, size);
}

// Shown text split back into what it says.
struct TTextRun {
  bool Raw;           // true: bytes from \xNN escapes, to be taken as they are
  std::string Text;   // Raw: the bytes; else UTF-8 text with the named escapes resolved
  size_t Shown = 0;   // where it starts in the shown text
};

// False, with *error saying why, for a lone backslash, an unknown escape or a
// \x without two hex digits.
bool SplitShown(const std::string& shown, std::vector<TTextRun>* runs, std::string* error);

// UTF-8, portable. DecodeUtf8 reads one code point at text[*at] and steps
// over it; false (stepping nothing) for a byte that starts no valid sequence,
// an overlong form, a surrogate or a value beyond U+10FFFF.
bool DecodeUtf8(std::string_view text, size_t* at, char32_t* c);
void AppendUtf8(std::string& text, char32_t c);
