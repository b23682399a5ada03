#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "../text/Escapes.h"
#include "Po.h"

namespace {

// One entry as its lines give it, before it is checked.
struct TRawEntry {
  TEntry Entry;  // the notes and flags of its comments
  std::optional<std::string> Context, Id, Str;
  uint32_t ContextLine = 0, IdLine = 0;
  enum { None, InContext, InId, InStr } Last = None;  // where a string on a line of its own goes
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where text is not UTF-8, or holds a zero: the offset there, else npos.
size_t FirstBadByte(const std::string& text, size_t from) {
  size_t at = from;
  while (at < text.size()) {
    // Eight bytes of ASCII without a zero at a time: most of any PO.
    if (text.size() - at >= 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
      if (((word - ones) & ~word & highs) == 0 && (word & highs) == 0) {
        at += 8;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == 0) return at;
    if (c < 0x80) {
      ++at;
      continue;
    }
    char32_t decoded;
    if (!DecodeUtf8(text, &at, &decoded)) return at;
  }
  return std::string::npos;
}

class TPoReader {
 public:
  TPoReader(TDump* dump, std::string* error) : Dump(dump), Error(error) {}

  bool Read(const std::string& text) {
    Lines.reserve(text.size() / 256);
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const size_t bad = FirstBadByte(text, at);
    uint32_t number = 0;
    while (at < text.size()) {
      size_t end = FindLineFeed(text, at);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + at, end - at);
      ++number;
      if (bad >= at && bad <= end)
        return Fail(number, text[bad] == 0 ? "a zero byte: a PO holds text only" : "not UTF-8: tbx reads PO files in UTF-8");
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      if (!ReadLine(number, line)) return false;
    }
    return Finish();
  }

 private:
  bool Fail(uint32_t line, const std::string& what) {
    *Error = std::to_string(line) + ": " + what;
    return false;
  }

  bool ReadLine(uint32_t number, std::string_view line) {
    if (line.empty()) return true;
    if (line[0] == '#') {
      if (line.size() > 1 && line[1] == '~') return true;  // obsolete
      // A comment after a msgstr belongs to the next entry.
      if (Raw.Str && !Finish()) return false;
      if (line.size() > 1 && line[1] == '.') TakeNoteLine(line.substr(2), &Raw.Entry);
      if (line.size() > 1 && line[1] == ',') TakeFlags(line.substr(2));
      return true;
    }
    if (line[0] == '"') {
      std::string* to = Raw.Last == TRawEntry::InContext ? &*Raw.Context
                      : Raw.Last == TRawEntry::InId    ? &*Raw.Id
                      : Raw.Last == TRawEntry::InStr   ? &*Raw.Str
                                                       : nullptr;
      if (!to) return Fail(number, "a string outside any msgctxt, msgid or msgstr");
      return AppendStrings(number, line, to);
    }
    size_t length = 0;
    while (length < line.size() && line[length] != ' ' && line[length] != '\t' && line[length] != '"') ++length;
    const std::string_view keyword = line.substr(0, length);
    std::string_view rest = line.substr(length);
    std::string* to = nullptr;
    if (keyword == "msgctxt") {
      if (Raw.Str && !Finish()) return false;
      if (Raw.Context) return Fail(number, "a second msgctxt in one entry");
      if (Raw.Id) return Fail(number, "msgctxt after msgid: it comes first in an entry");
      Raw.Context.emplace();
      Raw.ContextLine = number;
      Raw.Last = TRawEntry::InContext;
      to = &*Raw.Context;
    } else if (keyword == "msgid") {
      if (Raw.Str && !Finish()) return false;
      if (Raw.Id) return Fail(Raw.IdLine, "msgid without msgstr");
      Raw.Id.emplace();
      Raw.IdLine = number;
      Raw.Last = TRawEntry::InId;
      to = &*Raw.Id;
    } else if (keyword == "msgstr") {
      if (!Raw.Id) return Fail(number, "msgstr without msgid");
      if (Raw.Str) return Fail(number, "a second msgstr in one entry");
      Raw.Str.emplace();
      Raw.Last = TRawEntry::InStr;
      to = &*Raw.Str;
    } else if (keyword == "msgid_plural" || keyword.substr(0, 7) == "msgstr[") {
      return Fail(number, "plural forms (msgid_plural, msgstr[N]): a dump has one text per string");
    } else {
      return Fail(number, "'" + std::string(keyword) + "' is not PO: msgctxt, msgid, msgstr, a string or a # comment");
    }
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty()) return Fail(number, std::string(keyword) + " without its string");
    return AppendStrings(number, rest, to);
  }

  void TakeFlags(std::string_view flags) {
    while (!flags.empty()) {
      size_t comma = flags.find(',');
      const std::string flag = Trimmed(std::string(flags.substr(0, comma)));
      if (flag == "fuzzy") Raw.Entry.Fuzzy = true;
      if (flag == "cut-by-end-of-data") Raw.Entry.Cut = true;
      if (flag == "writes-back-differently") Raw.Entry.WritesBackDifferently = true;
      flags.remove_prefix(comma == std::string_view::npos ? flags.size() : comma + 1);
    }
  }

  // One or more quoted strings, with their escapes, and nothing else.
  bool AppendStrings(uint32_t number, std::string_view line, std::string* to) {
    size_t i = 0;
    while (true) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i == line.size()) return true;
      if (line[i] != '"') return Fail(number, "text after a string: '" + std::string(line.substr(i)) + "'");
      for (++i;; ++i) {
        // The run up to the next quote or escape at once.
        size_t special = i;
        while (special < line.size() && line[special] != '"' && line[special] != '\\') ++special;
        if (special == line.size()) return Fail(number, "a string without its closing quote");
        // Capacities of powers of two: Wine's heap, left with a hole of every
        // size by strings that grow, would search its lists for each block.
        if (to->capacity() < to->size() + (special - i) + 2) {
          size_t capacity = 32;
          while (capacity < to->size() + (special - i) + 2) capacity *= 2;
          to->reserve(capacity);
        }
        to->append(line.data() + i, special - i);
        i = special;
        if (line[i] == '"') break;
        if (++i == line.size()) return Fail(number, "a string without its closing quote");
        if (!AppendEscape(number, line, &i, to)) return false;
      }
      ++i;
    }
  }

  // The escape whose letter is at line[*i]; *i ends on its last character.
  bool AppendEscape(uint32_t number, std::string_view line, size_t* i, std::string* to) {
    const char c = line[*i];
    static const char named[] = "n\nt\tr\ra\ab\bf\fv\v\\\\\"\"''??";
    for (const char* n = named; *n; n += 2)
      if (*n == c) {
        *to += n[1];
        return true;
      }
    unsigned value = 0;
    if (c >= '0' && c <= '7') {
      // One to three octal digits.
      value = static_cast<unsigned>(c - '0');
      for (int more = 0; more < 2 && *i + 1 < line.size() && line[*i + 1] >= '0' && line[*i + 1] <= '7'; ++more)
        value = value * 8 + static_cast<unsigned>(line[++*i] - '0');
    } else if (c == 'x') {
      // Every hex digit that follows, as in C.
      if (*i + 1 == line.size() || HexValue(line[*i + 1]) < 0) return Fail(number, "\\x without hex digits");
      while (*i + 1 < line.size() && HexValue(line[*i + 1]) >= 0 && value <= 0xFF)
        value = value * 16 + static_cast<unsigned>(HexValue(line[++*i]));
    } else {
      return Fail(number, std::string("unknown escape \\") + c);
    }
    if (value > 0xFF) return Fail(number, "an escape beyond one byte");
    if (value == 0) return Fail(number, "a zero character: a PO string cannot hold one");
    *to += static_cast<char>(value);
    return true;
  }

  bool Finish() {
    TRawEntry raw = std::move(Raw);
    Raw = TRawEntry();
    if (!raw.Id) return raw.Context ? Fail(raw.ContextLine, "msgctxt without msgid") : true;
    if (!raw.Str) return Fail(raw.IdLine, "msgid without msgstr");
    for (const std::string* text : {&*raw.Id, &*raw.Str, raw.Context ? &*raw.Context : &*raw.Id})
      if (FirstBadByte(*text, 0) != std::string::npos) return Fail(raw.IdLine, "an escape that is not UTF-8: tbx reads PO files in UTF-8");
    if (!raw.Context) {
      if (!raw.Id->empty()) return Fail(raw.IdLine, "an entry without msgctxt, which holds the string's position");
      if (HeaderLine) return Fail(raw.IdLine, "a second header (msgid \"\" without msgctxt); the first is on line " + std::to_string(HeaderLine));
      HeaderLine = raw.IdLine;
      return ReadHeader(*raw.Str);
    }
    TEntry& entry = raw.Entry;
    if (!ParsePositionText(*raw.Context, &entry.Position))
      return Fail(raw.ContextLine, "msgctxt \"" + OneLine(*raw.Context) + "\" is not a position: 0x hex or decimal");
    auto [earlier, added] = Lines.emplace(entry.Position, raw.ContextLine);
    if (!added) return Fail(raw.ContextLine, "position " + PositionText(entry.Position) + " again; it is also on line " + std::to_string(earlier->second));
    entry.Text = std::move(*raw.Id);
    entry.Translation = TranslationOfCell(std::move(*raw.Str));
    // As gettext keeps it: fuzzy means nothing without a translation.
    entry.Fuzzy = entry.Fuzzy && entry.Translation;
    Dump->Entries.push_back(std::move(entry));
    return true;
  }

  bool ReadHeader(const std::string& fields) {
    size_t at = 0;
    while (at < fields.size()) {
      size_t end = fields.find('\n', at);
      if (end == std::string::npos) end = fields.size();
      const std::string line = fields.substr(at, end - at);
      at = end + 1;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string name = Lower(Trimmed(line.substr(0, colon)));
      const std::string value = line.substr(colon + 1);
      std::string why;
      if (name == "content-type" && !CharsetIsUtf8(value, &why)) return Fail(HeaderLine, why);
      if (name.compare(0, 6, "x-tbx-") == 0 && !SetHeaderField(&Dump->Header, name.substr(6), value, &why))
        return Fail(HeaderLine, why);
    }
    return true;
  }

  static bool CharsetIsUtf8(const std::string& contentType, std::string* why) {
    const std::string lower = Lower(contentType);
    const size_t at = lower.find("charset=");
    if (at == std::string::npos) return true;
    const size_t start = at + 8;
    const std::string charset = Trimmed(lower.substr(start, lower.find_first_of("; ", start) - start));
    for (const char* taken : {"utf-8", "utf8", "ascii", "us-ascii", ""})
      if (charset == taken) return true;
    *why = "the PO is in " + Trimmed(contentType.substr(start, charset.size())) +
           "; tbx reads UTF-8 (msgconv --to-code=UTF-8 converts it)";
    return false;
  }

  TDump* Dump;
  std::string* Error;
  TRawEntry Raw;
  uint32_t HeaderLine = 0;
  std::unordered_map<int32_t, uint32_t> Lines;  // position: the line of its msgctxt
};

}  // namespace

bool ReadPo(const std::string& text, TDump* dump, std::string* error) {
  *dump = TDump();
  return TPoReader(dump, error).Read(text);
}
