/*
 * Shows bytes of a Windows code page as text and writes text back, accepting a character only if
 * it survives the trip both ways. CodePageView checks the name, probes which flags Windows takes
 * and fills the table of single bytes; the view it returns carries ShowCodePage and WriteCodePage
 * with that shared TCodePage. Showing tries the single byte, then longer sequences, and falls back
 * to an escape for one byte. The pair cache is the only part that changes after set-up, hence its
 * atomics.
 */
#include "CodePageView.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "text/Escapes.h"

// What a cpNNN view reads: the code page, and each byte's character when the
// byte alone is one (0xFFFFFFFF when it is not).
struct TCodePage {
  UINT Number;
  UINT MaxCharSize;
  DWORD EncodeFlags;  // WC_NO_BEST_FIT_CHARS where the code page takes it
  char32_t Single[256];
  // Of a code page of two bytes at most, each pair's character as it is first
  // met (Windows' calls cost microseconds in Wine): NotMetYet until then.
  std::unique_ptr<std::atomic<uint32_t>[]> Pairs;
};

namespace {

// Both marks lie above U+10FFFF, so no decoded character can equal them.
const char32_t NoCharacter = 0xFFFFFFFF;
const uint32_t NotMetYet = 0xFFFFFFFE;

// The one character that `size` bytes decode to, when they decode and encode
// back to the same bytes.
bool DecodeOne(const TCodePage& page, const char* bytes, int size, char32_t* c) {
  wchar_t units[4];
  int count = MultiByteToWideChar(page.Number, MB_ERR_INVALID_CHARS, bytes, size, units, 4);
  // One unit must not be a surrogate, and two must form a pair; two separate characters are
  // refused, so the caller never takes them for one.
  if (count == 1 && !(units[0] >= 0xD800 && units[0] < 0xE000)) {
    *c = units[0];
  } else if (count == 2 && units[0] >= 0xD800 && units[0] < 0xDC00 && units[1] >= 0xDC00 && units[1] < 0xE000) {
    *c = 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
  } else {
    return false;
  }
  // Several sequences may decode to one character: in cp932 both 87 90 and 81 E0 give U+2252,
  // which encodes as 81 E0, so 87 90 is refused. By now *c is already set, so callers must go by
  // the result.
  char again[16];
  int length = WideCharToMultiByte(page.Number, page.EncodeFlags, units, count, again, sizeof again, nullptr, nullptr);
  return length == size && std::string(again, length) == std::string(bytes, size);
}

size_t ShowOne(const TCodePage& page, const std::string& bytes, size_t at, std::string& shown) {
  uint8_t first = static_cast<uint8_t>(bytes[at]);
  if (page.Single[first] != NoCharacter) {
    AppendShown(shown, page.Single[first], bytes.data() + at, 1);
    return 1;
  }
  if (page.Pairs && bytes.size() - at >= 2) {
    // The first byte is the high half of the index: 82 A0 is entry 0x82A0. Relaxed order is
    // enough, since threads that meet a pair together store the same value and nothing else
    // depends on it.
    std::atomic<uint32_t>& pair = page.Pairs[first << 8 | static_cast<uint8_t>(bytes[at + 1])];
    uint32_t c = pair.load(std::memory_order_relaxed);
    if (c == NotMetYet) {
      char32_t decoded;
      c = DecodeOne(page, bytes.data() + at, 2, &decoded) ? decoded : NoCharacter;
      pair.store(c, std::memory_order_relaxed);
    }
    if (c != NoCharacter) {
      AppendShown(shown, c, bytes.data() + at, 2);
      return 2;
    }
    // Only the first byte is given up; the second is tried afresh, so in cp932 a stray 82 before
    // "A" shows as an escape and then "A".
    AppendByteEscape(shown, first);
    return 1;
  }
  for (size_t size = 2; size <= page.MaxCharSize && size <= bytes.size() - at; ++size) {
    char32_t c;
    if (DecodeOne(page, bytes.data() + at, static_cast<int>(size), &c)) {
      AppendShown(shown, c, bytes.data() + at, size);
      return size;
    }
  }
  AppendByteEscape(shown, first);
  return 1;
}

// The last character may reach past `limit`, so the position returned can be greater than it.
// `limit` must not exceed the size of `bytes`.
size_t ShowCodePage(const TTextView& view, const std::string& bytes, size_t at, size_t limit, std::string& shown) {
  while (at < limit) at += ShowOne(*view.CodePage, bytes, at, shown);
  return at;
}

bool WriteCodePage(const TTextView& view, const std::string& text, std::string& bytes, std::string* error) {
  const TCodePage& page = *view.CodePage;
  for (size_t at = 0; at < text.size();) {
    size_t start = at;
    char32_t c;
    if (!DecodeUtf8(text, &at, &c)) {
      *error = "the text holds the byte " + NameOfCharacter(text, start) + ", which is not UTF-8";
      return false;
    }
    // Windows takes UTF-16, so characters from U+10000 up are split: U+1F600 leaves 0xF600, which
    // gives D83D and DE00.
    wchar_t units[2];
    int count = 1;
    if (c < 0x10000) {
      units[0] = static_cast<wchar_t>(c);
    } else {
      units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      count = 2;
    }
    char encoded[16];
    int length = WideCharToMultiByte(page.Number, page.EncodeFlags, units, count, encoded, sizeof encoded, nullptr, nullptr);
    char32_t back;
    // Decoding again catches a substitute: a character replaced by "?" comes back as "?", not as
    // `c`. On failure `bytes` keeps what was appended before it.
    if (length <= 0 || !DecodeOne(page, encoded, length, &back) || back != c) {
      *error = NameOfCharacter(text, start) + " cannot be written in " + view.Name;
      return false;
    }
    bytes.append(encoded, length);
  }
  return true;
}

}  // namespace

bool CodePageView(const std::string& name, TTextView* view, std::string* error) {
  std::string digits = name.rfind("cp", 0) == 0 ? name.substr(2) : "";
  // At most five digits, so stoul cannot overflow.
  bool number = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
  if (!number) {
    *error = "'" + name + "' is no code page: write cp and its number, as cp932";
    return false;
  }
  UINT cp = static_cast<UINT>(std::stoul(digits));
  if (cp <= CP_THREAD_ACP) {  // CP_ACP and its kin change from one machine to the next
    *error = "code page " + digits + " stands for the system's own; name that one, as cp1252";
    return false;
  }
  CPINFOEXW info;
  if (!IsValidCodePage(cp) || !GetCPInfoExW(cp, 0, &info)) {
    *error = "code page " + digits + " is not installed here";
    return false;
  }
  auto page = std::make_shared<TCodePage>();
  page->Number = cp;
  page->MaxCharSize = info.MaxCharSize;
  wchar_t unit;
  if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, "A", 1, &unit, 1) != 1) {
    *error = "code page " + digits + " cannot be a view: Windows does not say which of its bytes fail to decode";
    return false;
  }
  char byte;
  page->EncodeFlags = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, L"A", 1, &byte, 1, nullptr, nullptr) == 1
                          ? WC_NO_BEST_FIT_CHARS : 0;
  for (int b = 0; b < 256; ++b) {
    char single = static_cast<char>(b);
    // A failed decode may have left a character in the entry, so it is overwritten.
    if (!DecodeOne(*page, &single, 1, &page->Single[b])) page->Single[b] = NoCharacter;
  }
  // The index holds two bytes, so longer code pages go without the cache and through the loop in
  // ShowOne.
  if (page->MaxCharSize == 2) {
    page->Pairs.reset(new std::atomic<uint32_t>[0x10000]);
    for (size_t i = 0; i < 0x10000; ++i) page->Pairs[i].store(NotMetYet, std::memory_order_relaxed);
  }
  *view = {name, ShowCodePage, WriteCodePage, page};
  return true;
}

bool SingleByteCodePage(const TTextView& view) { return view.CodePage && view.CodePage->MaxCharSize == 1; }
