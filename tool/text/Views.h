#pragma once
#include <stddef.h>

#include <memory>
#include <string>

// Text views: how a string's bytes are shown as text, with the escapes of
// Escapes.h for what a view cannot show, and how shown text is written back
// to the very bytes. Portable: the views here need no Windows.

struct TCodePage;  // what a cpNNN view reads (CodePageView.h)

// A kind of view is its two functions and the data they read. Copies of a
// view share that data, which no one changes once the view is made.
struct TTextView {
  std::string Name;
  // Appends how the characters from bytes[at] are shown, each that starts
  // before `limit` (<= size) whole; returns where the last one ends.
  size_t (*Show)(const TTextView& view, const std::string& bytes, size_t at, size_t limit, std::string& shown);
  // Appends UTF-8 text, its escapes already resolved, as bytes of the view.
  // False, with *error naming the character, for one the view cannot write.
  bool (*Write)(const TTextView& view, const std::string& text, std::string& bytes, std::string* error);
  std::shared_ptr<const TCodePage> CodePage;  // cpNNN views only
};

TTextView HexView();
TTextView Latin1View();
TTextView Utf8View();
TTextView Utf16LeView();
TTextView Utf16BeView();

// hex, latin1, utf8, utf16le, utf16be; false for any other name.
bool PortableView(const std::string& name, TTextView* view);

// The bytes as shown text.
std::string ShowText(const TTextView& view, const std::string& bytes);
// Only the characters that start before byte `limit`, so that no character
// or escape is cut in half; *cut says whether bytes were left out.
std::string ShowText(const TTextView& view, const std::string& bytes, size_t limit, bool* cut);

// Shown text back to bytes: the text between escapes written in the view,
// each \xNN as its byte. False, with *error saying why, for a bad escape or a
// character the view cannot write.
bool WriteShown(const TTextView& view, const std::string& shown, std::string* bytes, std::string* error);

// Two hex digits per byte. False, with *error saying why: a character that is
// no hex digit, or an odd number of digits.
bool HexToBytes(const std::string& hex, std::string* bytes, std::string* error);

// How messages name one character of UTF-8 text at text[at]: 'я' (U+044F).
std::string NameOfCharacter(const std::string& text, size_t at);
