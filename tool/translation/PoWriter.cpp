/*
 * Turns a dump into the text of a gettext PO file, built up in one string. WritePo puts the header
 * entry first, then the live entries, then the obsolete ones behind "#~ ". Quoting and escaping
 * happen in AppendString alone; AppendPrefixedString runs its result through line by line to put a
 * comment prefix before each. Entries after the header open with a blank line, so they can be
 * appended one after another.
 */
#include "text/WordBytes.h"
#include "EntryNotes.h"
#include "EntryReading.h"
#include "Po.h"

namespace {

// One PO string; after each line feed inside it, a line of its own, as gettext
// writes them.
void AppendString(std::string& po, const char* keyword, const std::string& text) {
  po += keyword;
  const size_t feed = FindByte(text, '\n');
  // A feed that ends the text does not split it: "a\n" stays on the keyword's line, while "a\nb"
  // becomes an empty string followed by "a\n" and "b", each on its own line.
  const bool lines = feed != std::string::npos && feed + 1 < text.size();
  po += lines ? " \"\"\n\"" : " \"";
  size_t plain = 0;  // where the run of bytes that need no escape starts
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips whole words that hold no byte to escape. A word that has one, or a tail shorter than a
    // word, falls to the single-byte test below, after which the word test starts again at the
    // next byte.
    for (TWordBytes word; text.size() - i >= WordBytes; i += WordBytes) {
      word = WordAt(text.data() + i);
      if (AnyByteBelow(word, 0x20) || AnyByteIs(word, 0x7F) || AnyByteIs(word, '\\') || AnyByteIs(word, '"')) break;
    }
    if (i == text.size()) break;
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters and go out
    // as they are.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F && c != '\\' && c != '"') continue;
    // The pending run has to go out before the escape, or the bytes would change order.
    po.append(text, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '\\': po += "\\\\"; break;
      case '"': po += "\\\""; break;
      case '\t': po += "\\t"; break;
      case '\r': po += "\\r"; break;
      case '\n':
        po += "\\n";
        if (lines && i + 1 < text.size()) po += "\"\n\"";
        break;
      default:
        // Three octal digits even for small values, so that a digit following in the text is not
        // read as part of the escape: 0x1B gives \033.
        po += '\\';
        po += static_cast<char>('0' + (c >> 6));
        po += static_cast<char>('0' + (c >> 3 & 7));
        po += static_cast<char>('0' + (c & 7));
    }
  }
  po.append(text, plain, std::string::npos);
  po += "\"\n";
}

std::string Header(const TDumpHeader& header) {
  // Values that msgfmt --check takes for a file nobody has translated yet;
  // "und" is the code for a language not yet chosen.
  std::string fields = "Project-Id-Version: " + TrimmedLine(header.Source) + "\n"
                       "PO-Revision-Date: \n"
                       "Last-Translator: \n"
                       "Language-Team: \n"
                       "Language: und\n"
                       "MIME-Version: 1.0\n"
                       "Content-Type: text/plain; charset=UTF-8\n"
                       "Content-Transfer-Encoding: 8bit\n";
  for (const auto& field : HeaderFields(header)) fields += "X-Tbx-" + field.first + ": " + field.second + "\n";
  return fields;
}

// gettext's lines of what an earlier version held: each line of the string
// behind `prefix` ("#| ", "#~ "), as msgmerge writes them.
void AppendPrefixedString(std::string& po, const char* prefix, const char* keyword, const std::string& text) {
  std::string lines;
  AppendString(lines, keyword, text);
  for (size_t at = 0; at < lines.size();) {
    // AppendString ends its output with a feed and escapes those inside the text, so the search
    // succeeds and each feed found is the end of a line.
    const size_t end = lines.find('\n', at) + 1;
    po += prefix;
    po.append(lines, at, end - at);
    at = end;
  }
}

}  // namespace

void AppendPoPrevious(std::string& po, const std::string& previousText) {
  AppendPrefixedString(po, "#| ", "msgid", previousText);
}

void AppendPoObsolete(std::string& po, const TEntry& entry) {
  po += '\n';
  if (entry.Fuzzy) po += "#, fuzzy\n";
  AppendPrefixedString(po, "#~ ", "msgctxt", PositionText(entry.Position));
  AppendPrefixedString(po, "#~ ", "msgid", entry.Text);
  AppendPrefixedString(po, "#~ ", "msgstr", TranslationCell(entry.Translation));
}

std::string PoHead(const TDumpHeader& header) {
  std::string po;
  // In PO the entry with an empty msgid is the header, and it has to come first.
  AppendString(po, "msgid", "");
  AppendString(po, "msgstr", Header(header));
  return po;
}

void AppendPoEntry(std::string& po, const TEntry& entry, const std::string& source) {
  po += '\n';
  AppendNoteLines(po, entry, TNotesFor::Po, "#. ", "\n");
  if (!source.empty()) {
    po += "#: ";
    po += source;
    po += ':';
    po += PositionText(entry.Position);
    po += '\n';
  }
  if (entry.Fuzzy || entry.Cut || entry.WritesBackDifferently || entry.MaxLength) {
    po += '#';
    if (entry.Fuzzy) po += ", fuzzy";
    if (entry.Cut) po += ", cut-by-end-of-data";
    if (entry.WritesBackDifferently) po += ", writes-back-differently";
    if (entry.MaxLength) po += ", " + MaxLengthFlag(*entry.MaxLength);
    po += '\n';
  }
  if (entry.PreviousText) AppendPoPrevious(po, *entry.PreviousText);
  // The position as context keeps entries with equal text apart: PO takes the same msgid twice
  // only under different contexts.
  AppendString(po, "msgctxt", PositionText(entry.Position));
  AppendString(po, "msgid", PoOriginal(entry.Text));
  if (entry.Translation && !entry.Translation->empty()) AppendString(po, "msgstr", *entry.Translation);
  else AppendString(po, "msgstr", TranslationCell(entry.Translation));
}

std::string WritePo(const TDump& dump) {
  std::string po = PoHead(dump.Header);
  size_t size = po.size();
  // The notes, and room for the escapes of a backslash in eight.
  for (const TEntry& entry : dump.Entries) {
    // An estimate that only saves regrowth: 80 bytes of text, no translation and two pointers
    // count as 200 + 160 + 80 + 10 = 450. Longer output still fits, as the string grows.
    const size_t text = entry.Text.size() + (entry.Translation ? entry.Translation->size() : 0);
    size += 200 + 80 * entry.Pointers.size() + text + text / 8;
  }
  po.reserve(size);
  const std::string source = TrimmedLine(dump.Header.Source);
  for (const TEntry& entry : dump.Entries) AppendPoEntry(po, entry, source);
  for (const TEntry& entry : dump.Obsolete) AppendPoObsolete(po, entry);
  return po;
}
