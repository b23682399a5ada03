/*
 * Writes characters as shown text and reads shown text back, with the choice of escape for a
 * character made in PutShownOutOfLine. The Append functions go through the Put ones, which write
 * into the caller's memory and return the new end. SplitShown undoes the escapes and keeps raw
 * bytes apart from text, while DecodeUtf8 and PutUtf8 convert between bytes and code points.
 */
#include "Escapes.h"

#include <string_view>

#include "base/Numbers.h"
#include "WordBytes.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

// Needs room for up to four bytes and does not check c. U+00E9 takes the second branch: 0xC0 | 3
// and 0x80 | 0x29 give C3 A9.
char* PutUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

char* PutByteEscape(char* out, uint8_t byte) {
  static const char digits[] = "0123456789abcdef";
  out[0] = '\\';
  out[1] = 'x';
  out[2] = digits[byte >> 4];
  out[3] = digits[byte & 15];
  return out + 4;
}

char* PutShownOutOfLine(char* out, char32_t c, const char* bytes, size_t size) {
  // The names come before the control test, since line feed, carriage return and tab are controls
  // too and would otherwise come out as byte escapes.
  const char* named = c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
  if (named) {
    out[0] = named[0];
    out[1] = named[1];
    return out + 2;
  }
  // The bytes are those the view read, not c in UTF-8, so the escapes stand for the same bytes
  // whatever the view's encoding.
  if (IsControl(c)) {
    for (size_t i = 0; i < size; ++i) out = PutByteEscape(out, static_cast<uint8_t>(bytes[i]));
    return out;
  }
  return PutUtf8(out, c);
}

void AppendByteEscape(std::string& text, uint8_t byte) {
  char escape[4];
  text.append(escape, PutByteEscape(escape, byte));
}

void AppendShown(std::string& text, char32_t c, const std::string& bytes) {
  AppendShown(text, c, bytes.data(), bytes.size());
}

// Through a buffer on the stack for the common sizes, so that the rules stay in one place.
void AppendShownOutOfLine(std::string& text, char32_t c, const char* bytes, size_t size) {
  char small[16 * ShownPerByte];
  if (size <= 16) {
    text.append(small, PutShownOutOfLine(small, c, bytes, size));
    return;
  }
  // Grown to the longest possible result first, then cut to what was written. The pointer is taken
  // after growing, which may move the text.
  size_t start = text.size();
  text.resize(start + ShownPerByte * size);
  text.resize(PutShownOutOfLine(&text[start], c, bytes, size) - text.data());
}

bool SplitShown(const std::string& shown, std::vector<TTextRun>* runs, std::string* error) {
  runs->clear();
  auto add = [&](bool raw, std::string_view piece, size_t from) {
    // Neighbouring pieces of one kind join, so raw and text runs alternate and Shown stays at the
    // first piece: a\n\x41\x42 gives a text run of a and a line feed from 0, then the raw bytes 41
    // 42 from 3.
    if (runs->empty() || runs->back().Raw != raw) runs->push_back({raw, {}, from});
    runs->back().Text += piece;
  };
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      // The text up to the next escape, at once.
      size_t end = FindByte(shown, '\\', i);
      if (end == std::string::npos) end = shown.size();
      add(false, std::string_view(shown).substr(i, end - i), i);
      // The loop's own step then lands on the backslash or the end.
      i = end - 1;
      continue;
    }
    if (i + 1 == shown.size()) {
      *error = "a backslash ends the text; write \\\\ for a backslash";
      return false;
    }
    const size_t from = i;
    char next = shown[++i];
    if (next == '\\') add(false, "\\", from);
    else if (next == 'n') add(false, "\n", from);
    else if (next == 'r') add(false, "\r", from);
    else if (next == 't') add(false, "\t", from);
    else if (next == 'x') {
      int high = i + 1 < shown.size() ? HexDigitValue(shown[i + 1]) : -1;
      int low = i + 2 < shown.size() ? HexDigitValue(shown[i + 2]) : -1;
      if (high < 0 || low < 0) {
        *error = "\\x needs two hex digits (\\x00 to \\xff)";
        return false;
      }
      const char byte = static_cast<char>(high * 16 + low);
      add(true, std::string_view(&byte, 1), from);
      i += 2;
    } else {
      *error = std::string("unknown escape \\") + next + "; the escapes are \\\\ \\n \\r \\t \\xNN";
      return false;
    }
  }
  return true;
}

bool DecodeUtf8(std::string_view text, size_t* at, char32_t* c) {
  size_t i = *at;
  uint8_t lead = static_cast<uint8_t>(text[i]);
  int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
           : lead >= 0xF0 && lead < 0xF5 ? 3 : -1;
  // Must come before the reads below: the lead byte and all its followers have to lie within the
  // text.
  if (more < 0 || text.size() - i <= static_cast<size_t>(more)) return false;
  char32_t value = more == 0 ? lead : lead & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    uint8_t next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = value << 6 | (next & 0x3F);
  }
  static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  // The lead test already rules out C0 and C1; this catches the longer overlong forms, such as E0
  // 80 80, whose value 0 is below 0x800.
  if (value < least[more] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return false;
  *c = value;
  *at = i + 1 + more;
  return true;
}

void AppendUtf8(std::string& text, char32_t c) {
  char utf8[4];
  text.append(utf8, PutUtf8(utf8, c));
}
