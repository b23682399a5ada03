#include <algorithm>
#include <string_view>

#include "base/Numbers.h"
#include "text/WordBytes.h"
#include "EntryNotes.h"
#include "EntryReading.h"
#include "PoParts.h"

namespace {

// One entry as its lines give it, before it is checked.
struct TRawEntry {
  TEntry Entry;  // the notes and flags of its comments
  std::optional<std::string> Context, Id, Str;
  uint32_t ContextLine = 0, IdLine = 0;
  std::optional<int32_t> Reference;  // the position a #: reference gives
  uint32_t ReferenceLine = 0;
  enum { None, InContext, InId, InStr } Last = None;  // where a string on a line of its own goes
  // An escape gave a byte above ASCII. Only then can its strings fail to be
  // UTF-8: the file's own bytes are checked before any line is read.
  bool EscapedHigh = false;
  // The old original of #| msgid lines, and where their strings on lines of
  // their own go (a #| msgctxt is read and passed over).
  std::optional<std::string> PreviousId;
  std::string PreviousContext;
  std::string* PreviousLast = nullptr;
};

class TPoReader {
 public:
  TPoReader(TPoPart* part, std::string* error, TEntryTexts texts, bool first)
      : Dump(&part->Dump), Lines(&part->Lines), Error(error), Texts(texts), TakesHeader(first) {}

  // The lines of text[begin, end), which starts a line and, but at the end of
  // the text, ends one. *count: the lines read.
  bool Read(std::string_view text, size_t begin, size_t end, uint32_t* count) {
    const size_t bad = FirstNonText(text, begin, end);
    size_t at = begin;
    uint32_t& number = *count;
    number = 0;
    while (at < end) {
      size_t lineEnd = FindByte(std::string_view(text.data(), end), '\n', at);
      if (lineEnd == std::string::npos) lineEnd = end;
      const std::string_view line = PoLineContent(std::string_view(text.data() + at, lineEnd - at));
      ++number;
      if (bad >= at && bad <= lineEnd)
        return Fail(number, text[bad] == 0 ? "a zero byte: a PO holds text only" : "not UTF-8: a PO file is read as UTF-8");
      at = lineEnd + 1;
      if (!ReadLine(number, line)) return false;
    }
    // The end of the text, or a cut: the comment line there finishes the entry.
    KeepObsolete();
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
      // A comment after a msgstr belongs to the next entry.
      if (Raw.Str && !Finish()) return false;
      if (line.size() > 1 && line[1] == '~') return ReadObsoleteLine(number, line.substr(2));
      if (line.size() > 1 && line[1] == '|') return ReadPreviousLine(number, line.substr(2));
      if (line.size() > 1 && line[1] == '.') TakeNoteLine(line.substr(2), &Raw.Entry, Texts);
      if (line.size() > 1 && line[1] == ',') TakeFlags(line.substr(2));
      if (line.size() > 1 && line[1] == ':') return TakeReferences(number, line.substr(2));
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
      // An entry whose msgstr is missing ends where the next begins.
      if (Raw.Id && Raw.Context) return Fail(Raw.IdLine, "msgid without msgstr");
      if (Raw.Context) return Fail(number, "a second msgctxt in one entry");
      if (Raw.Id) return Fail(number, "msgctxt after msgid: it comes first in an entry");
      Raw.Context.emplace();
      Raw.ContextLine = number;
      Raw.Last = TRawEntry::InContext;
      to = &*Raw.Context;
    } else if (keyword == "msgid") {
      if (Raw.Str && !Finish()) return false;
      if (Raw.Id) return Fail(Raw.IdLine, "msgid without msgstr");
      Raw.Id.emplace(std::move(SpareId));
      Raw.Id->clear();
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
      return Fail(number, Quoted(keyword) + " is not PO: msgctxt, msgid, msgstr, a string or a # comment");
    }
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty()) return Fail(number, std::string(keyword) + " without its string");
    return AppendStrings(number, rest, to);
  }

  void TakeFlags(std::string_view flags) {
    while (!flags.empty()) {
      size_t comma = flags.find(',');
      const std::string_view flag = Trimmed(flags.substr(0, comma));
      if (flag == "fuzzy") Raw.Entry.Fuzzy = true;
      if (flag == "cut-by-end-of-data") Raw.Entry.Cut = true;
      if (flag == "writes-back-differently") Raw.Entry.WritesBackDifferently = true;
      uint32_t characters = 0;
      if (ParseMaxLengthFlag(flag, &characters)) Raw.Entry.MaxLength = characters;
      flags.remove_prefix(comma == std::string_view::npos ? flags.size() : comma + 1);
    }
  }

  // FILE:0xPOSITION among a line's references; others, as game.c:12, are no
  // position. A file name may hold spaces, which tools split at.
  bool TakeReferences(uint32_t number, std::string_view line) {
    for (size_t end = 0;;) {
      const size_t start = line.find_first_not_of(" \t", end);
      if (start == std::string_view::npos) return true;
      end = std::min(line.find_first_of(" \t", start), line.size());
      int32_t position = 0;
      if (!ReferencePosition(line.substr(start, end - start), &position)) continue;
      if (Raw.Reference && *Raw.Reference != position)
        return Fail(number, "the references give two positions, " + PositionText(*Raw.Reference) + " and " +
                                PositionText(position) + "; an entry has one");
      Raw.Reference = position;
      Raw.ReferenceLine = number;
    }
  }

  static bool ReferencePosition(std::string_view reference, int32_t* position) {
    const size_t colon = reference.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view after = reference.substr(colon + 1);
    return after.size() > 2 && after[0] == '0' && (after[1] == 'x' || after[1] == 'X') && ParsePositionText(after, position);
  }

  // One or more quoted strings, with their escapes, and nothing else.
  bool AppendStrings(uint32_t number, std::string_view line, std::string* to) {
    size_t i = 0;
    while (true) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i == line.size()) return true;
      if (line[i] != '"') return Fail(number, "text after a string: " + Quoted(line.substr(i)));
      for (++i;; ++i) {
        const size_t special = FindEither(line, '"', '\\', i);
        if (special == std::string_view::npos) return Fail(number, "a string without its closing quote");
        to->append(line.substr(i, special - i));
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
      if (*i + 1 == line.size() || HexDigitValue(line[*i + 1]) < 0) return Fail(number, "\\x without hex digits");
      while (*i + 1 < line.size() && HexDigitValue(line[*i + 1]) >= 0 && value <= 0xFF)
        value = value * 16 + static_cast<unsigned>(HexDigitValue(line[++*i]));
    } else {
      return Fail(number, std::string("unknown escape \\") + c);
    }
    if (value > 0xFF) return Fail(number, "an escape beyond one byte");
    if (value == 0) return Fail(number, "a zero character: a PO string cannot hold one");
    Raw.EscapedHigh = Raw.EscapedHigh || value >= 0x80;
    *to += static_cast<char>(value);
    return true;
  }

  bool Finish() {
    TRawEntry raw = std::move(Raw);
    Raw = TRawEntry();
    if (!raw.Id) return raw.Context ? Fail(raw.ContextLine, "msgctxt without msgid") : true;
    if (!raw.Str) return Fail(raw.IdLine, "msgid without msgstr");
    if (raw.EscapedHigh)
      for (const std::string* text : {&*raw.Id, &*raw.Str, raw.Context ? &*raw.Context : &*raw.Id})
        if (FirstNonText(*text) != std::string::npos) return Fail(raw.IdLine, "an escape that is not UTF-8: a PO file is read as UTF-8");
    if (!raw.Context && !raw.Reference) {
      if (!raw.Id->empty())
        return Fail(raw.IdLine, "an entry without msgctxt or a reference FILE:0xPOSITION, which hold the string's position");
      if (HeaderLine) return Fail(raw.IdLine, "a second header (msgid \"\" without msgctxt); the first is on line " + std::to_string(HeaderLine));
      if (!TakesHeader) return Fail(raw.IdLine, "a header after the first part");
      HeaderLine = raw.IdLine;
      return ReadHeader(*raw.Str);
    }
    TEntry& entry = raw.Entry;
    if (raw.PreviousId && Texts == TEntryTexts::Kept && FirstNonText(*raw.PreviousId) == std::string::npos)
      entry.PreviousText = std::move(raw.PreviousId);
    if (!raw.Context) {
      entry.Position = *raw.Reference;
    } else if (!ParsePositionText(*raw.Context, &entry.Position) && !ReferencePosition(*raw.Context, &entry.Position)) {
      return Fail(raw.ContextLine, "msgctxt " + Quoted(*raw.Context) + " is not a position: 0x hex or decimal");
    } else if (raw.Reference && *raw.Reference != entry.Position) {
      return Fail(raw.ContextLine, "msgctxt gives the position " + PositionText(entry.Position) + ", and the reference on line " +
                                       std::to_string(raw.ReferenceLine) + " " + PositionText(*raw.Reference) +
                                       "; an entry has one");
    }
    if (Texts == TEntryTexts::Kept) TakePoOriginal(std::move(*raw.Id), &entry.Text);
    entry.Translation = TranslationOfCell(*raw.Str);
    // As gettext keeps it: fuzzy means nothing without a translation.
    entry.Fuzzy = entry.Fuzzy && entry.Translation;
    Dump->Entries.push_back(std::move(entry));
    Lines->push_back(raw.Context ? raw.ContextLine : raw.ReferenceLine);
    if (Texts == TEntryTexts::Dropped) SpareId = std::move(*raw.Id);
    return true;
  }

  // The strings of a line into *to, or false, changing no message, where they
  // do not read: lines of an earlier version are passed over where they are bad.
  bool TakeStringsQuietly(uint32_t number, std::string_view line, std::string* to) {
    const std::string error = *Error;
    const bool escapedHigh = Raw.EscapedHigh;
    const bool taken = AppendStrings(number, line, to);
    *Error = error;
    Raw.EscapedHigh = escapedHigh;
    return taken;
  }

  // A keyword and what follows it, where the line starts with it.
  static bool Keyword(std::string_view line, std::string_view keyword, std::string_view* rest) {
    if (line.substr(0, keyword.size()) != keyword || line.size() == keyword.size()) return false;
    if (line[keyword.size()] != ' ' && line[keyword.size()] != '\t' && line[keyword.size()] != '"') return false;
    *rest = line.substr(keyword.size());
    return true;
  }

  // A #| line, its #| taken off.
  bool ReadPreviousLine(uint32_t number, std::string_view rest) {
    const std::string_view line = PoLineContent(rest);
    std::string_view strings;
    if (Keyword(line, "msgid", &strings)) {
      Raw.PreviousId.emplace();
      Raw.PreviousLast = &*Raw.PreviousId;
    } else if (Keyword(line, "msgctxt", &strings)) {
      Raw.PreviousContext.clear();
      Raw.PreviousLast = &Raw.PreviousContext;
    } else if (!line.empty() && line[0] == '"' && Raw.PreviousLast) {
      strings = line;
    } else {
      return true;  // #| msgid_plural, or what no gettext tool writes
    }
    if (!TakeStringsQuietly(number, strings, Raw.PreviousLast)) {
      Raw.PreviousId.reset();
      Raw.PreviousLast = nullptr;
    }
    return true;
  }

  // A #~ line, its #~ taken off: a line of an obsolete entry.
  bool ReadObsoleteLine(uint32_t number, std::string_view rest) {
    const std::string_view line = PoLineContent(rest);
    std::string_view strings;
    std::optional<std::string>* to = nullptr;
    if (Keyword(line, "msgctxt", &strings)) {
      KeepObsolete();
      to = &Gone.Context;
    } else if (Keyword(line, "msgid", &strings)) {
      if (Gone.Id) KeepObsolete();
      to = &Gone.Id;
    } else if (Keyword(line, "msgstr", &strings)) {
      to = Gone.Id && !Gone.Str ? &Gone.Str : nullptr;
    } else if (!line.empty() && line[0] == '"') {
      strings = line;
      to = Gone.Last == TRawEntry::InContext ? &Gone.Context
         : Gone.Last == TRawEntry::InId      ? &Gone.Id
         : Gone.Last == TRawEntry::InStr     ? &Gone.Str
                                             : nullptr;
    } else {
      return true;  // #~| lines, and what no gettext tool writes
    }
    if (!to) {
      Gone = TRawEntry();
      return true;
    }
    if (!Gone.Context && !Gone.Id) {
      // The flags above an obsolete entry are its own.
      Gone.Entry.Fuzzy = !Raw.Context && !Raw.Id && Raw.Entry.Fuzzy;
      if (!Raw.Context && !Raw.Id) Raw.Entry = TEntry();
    }
    const bool more = strings.data() == line.data();
    if (!more) to->emplace();
    Gone.Last = to == &Gone.Context ? TRawEntry::InContext : to == &Gone.Id ? TRawEntry::InId : TRawEntry::InStr;
    if (!TakeStringsQuietly(number, strings, &**to)) Gone = TRawEntry();
    return true;
  }

  // The obsolete entry read so far, where it is whole and names its position.
  void KeepObsolete() {
    TRawEntry gone = std::move(Gone);
    Gone = TRawEntry();
    if (Texts == TEntryTexts::Dropped || !gone.Context || !gone.Id || !gone.Str) return;
    for (const std::string* text : {&*gone.Context, &*gone.Id, &*gone.Str})
      if (FirstNonText(*text) != std::string::npos) return;
    TEntry entry;
    if (!ParsePositionText(*gone.Context, &entry.Position)) return;
    entry.Text = std::move(*gone.Id);
    entry.Translation = TranslationOfCell(*gone.Str);
    entry.Fuzzy = gone.Entry.Fuzzy && entry.Translation;
    if (entry.Translation) Dump->Obsolete.push_back(std::move(entry));
  }

  bool ReadHeader(std::string_view fields) {
    while (!fields.empty()) {
      const size_t end = fields.find('\n');
      const std::string_view line = fields.substr(0, end);
      fields.remove_prefix(end == std::string_view::npos ? fields.size() : end + 1);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string name = Lower(Trimmed(line.substr(0, colon)));
      const std::string_view value = line.substr(colon + 1);
      std::string why;
      if (name == "content-type" && !CharsetIsUtf8(value, &why)) return Fail(HeaderLine, why);
      if (name.compare(0, 6, "x-tbx-") == 0 && !SetHeaderField(&Dump->Header, std::string_view(name).substr(6), value, &why))
        return Fail(HeaderLine, why);
    }
    return true;
  }

  static bool CharsetIsUtf8(std::string_view contentType, std::string* why) {
    const std::string lower = Lower(contentType);
    const size_t at = lower.find("charset=");
    if (at == std::string::npos) return true;
    const size_t start = at + 8;
    const size_t end = std::min(lower.find_first_of("; ", start), lower.size());
    const std::string_view charset = Trimmed(std::string_view(lower).substr(start, end - start));
    for (const char* taken : {"utf-8", "utf8", "ascii", "us-ascii", ""})
      if (charset == taken) return true;
    *why = "the PO is in " + std::string(Trimmed(contentType.substr(start, end - start))) +
           ", not UTF-8 (msgconv --to-code=UTF-8 converts it)";
    return false;
  }

  TDump* Dump;
  std::vector<uint32_t>* Lines;  // of each entry's msgctxt
  std::string* Error;
  TEntryTexts Texts;
  const bool TakesHeader;  // only in the first part
  std::string SpareId;  // a dropped text's buffer, for the next
  TRawEntry Raw;
  TRawEntry Gone;  // an obsolete entry
  uint32_t HeaderLine = 0;
};

}  // namespace

std::string_view PoLineContent(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool ReadPoPart(std::string_view text, size_t begin, size_t end, bool first, TEntryTexts texts, TPoPart* part,
                std::string* error) {
  *part = TPoPart();
  return TPoReader(part, error, texts, first).Read(text, begin, end, &part->LineCount);
}
