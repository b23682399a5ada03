/*
 * Writes what a dump says beside its text, the header's fields and an entry's notes, and reads the
 * same lines back. AppendNoteLines and TakeNoteLine share the note constants below, so a new
 * wording changes what is written and what is accepted at once, and files with the old wording are
 * no longer understood. HeaderFields and SetHeaderField are tied in the same way by their field
 * names. Header values and free text go through TrimmedLine in both directions, which keeps each
 * on one line; the previous original does not, since the spaces at its ends count.
 */
#include "EntryNotes.h"

#include "EntryReading.h"

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Decimal digits only, within `most`.
bool ParseCount(std::string_view text, uint64_t most, uint64_t* value) {
  if (text.empty()) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so the result cannot overflow, even for UINT64_MAX. With most
    // 4294967295 and result 429496729, digit 5 gives 4294967290 / 10 = 429496729 and passes, while
    // digit 6 gives 429496728 and fails. most must be at least 9, or the subtraction wraps.
    if (result > (most - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

void AppendBytes(std::string& text, uint32_t count) {
  text += std::to_string(count);
  text += count == 1 ? " byte" : " bytes";
}

const char ExtentNote[] = "extent: ";
const char StoredNote[] = "writing back stores: ";
const char PointerNote[] = "pointer: ";
const char CutNote[] = "cut by the end of the data";
const char DiffersNote[] = "writes back differently";
const char FuzzyNote[] = "fuzzy";
const char IndexNote[] = "index: ";
const char CarriedNote[] = "carried: ";
const char PreviousNote[] = "previous original: ";
const char InPlaceNote[] = "fits in place: up to ";
const char InPlaceEnd[] = " as written back";

bool IsSha256(std::string_view text) {
  // An empty text passes too, which lets SetHeaderField clear the checksum.
  bool hex = text.size() == 64 || text.empty();
  for (char c : text) hex = hex && IsHexDigit(c);
  return hex;
}

bool StartsWith(std::string_view text, std::string_view prefix, std::string_view* rest) {
  // substr stops at the end of the text, so a text shorter than the prefix simply compares
  // unequal.
  if (text.substr(0, prefix.size()) != prefix) return false;
  *rest = text.substr(prefix.size());
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> HeaderFields(const TDumpHeader& header) {
  std::vector<std::pair<std::string, std::string>> fields;
  auto add = [&](const char* name, const std::string& value) {
    // Cleaned before the test, so a value of nothing but blanks gives no field.
    std::string line = TrimmedLine(value);
    if (!line.empty()) fields.emplace_back(name, std::move(line));
  };
  add("Plugin", header.Plugin);
  add("Source", header.Source);
  if (header.SourceSize) add("Source-Size", std::to_string(*header.SourceSize));
  add("Source-SHA256", header.SourceSha256);
  add("Text", header.Text);
  add("Table", header.Table);
  add("Table-SHA256", header.TableSha256);
  add("Table-Name", header.TableInFile);
  add("Blocks", header.Blocks);
  return fields;
}

bool SetHeaderField(TDumpHeader* header, std::string_view name, std::string_view value, std::string* error) {
  // Compared in lower case, so the names HeaderFields gives, such as Source-SHA256, match the keys
  // here. A name added there needs a branch here too, or its value is dropped on reading without
  // an error.
  const std::string key = Lower(Trimmed(name));
  const std::string text = TrimmedLine(value);
  if (key == "plugin") {
    header->Plugin = text;
  } else if (key == "source") {
    header->Source = text;
  } else if (key == "source-size") {
    uint64_t size = 0;
    if (text.empty()) {
      header->SourceSize.reset();
    } else if (ParseCount(text, UINT64_MAX, &size)) {
      header->SourceSize = size;
    } else {
      *error = "the source size " + Quoted(text) + " is not a number of bytes";
      return false;
    }
  } else if (key == "source-sha256") {
    bool hex = text.size() == 64 || text.empty();
    for (char c : text) hex = hex && IsHexDigit(c);
    if (!hex) {
      *error = "the source SHA-256 " + Quoted(text) + " is not 64 hex digits";
      return false;
    }
    header->SourceSha256 = Lower(text);
  } else if (key == "table-sha256") {
    if (!IsSha256(text)) {
      *error = "the table SHA-256 " + Quoted(text) + " is not 64 hex digits";
      return false;
    }
    header->TableSha256 = Lower(text);
  } else if (key == "text") {
    header->Text = text;
  } else if (key == "table") {
    header->Table = text;
  } else if (key == "table-name") {
    header->TableInFile = text;
  } else if (key == "blocks") {
    header->Blocks = text;
  }
  return true;
}

// The lines come in a fixed order, but TakeNoteLine reads each by itself, so the order may change
// without breaking the reading. The pointers keep their order among themselves.
void AppendNoteLines(std::string& text, const TEntry& entry, TNotesFor format, std::string_view before,
                     std::string_view after) {
  // Without a count the note stands alone, as for Cut; with one, the number and its unit follow
  // it.
  auto line = [&](std::string_view note, const uint32_t* bytes = nullptr) {
    text += before;
    text += note;
    if (bytes) AppendBytes(text, *bytes);
    text += after;
  };
  if (format == TNotesFor::Po && entry.Extent) line(ExtentNote, &*entry.Extent);
  if (entry.Stored) line(StoredNote, &*entry.Stored);
  for (const std::string& pointer : entry.Pointers) {
    // As TrimmedLine gives it, without a copy where OneLine would change nothing.
    std::string cleaned;
    // The view may point into cleaned, which is why that string is declared outside the expression
    // and lives until the end of this pass.
    const std::string_view description =
        IsOneLine(pointer) ? Trimmed(pointer) : std::string_view(cleaned = TrimmedLine(pointer));
    // TakeNoteLine refuses a pointer note with no description, so none is written.
    if (description.empty()) continue;
    text += before;
    text += PointerNote;
    text += description;
    text += after;
  }
  if (entry.InPlaceBytes) {
    text += before;
    text += InPlaceNote;
    AppendBytes(text, *entry.InPlaceBytes);
    text += InPlaceEnd;
    text += after;
  }
  // PO has it as a flag.
  if (format == TNotesFor::Csv && entry.MaxLength) {
    text += before;
    text += MaxLengthFlag(*entry.MaxLength);
    text += after;
  }
  if (entry.Cut) line(CutNote);
  if (entry.WritesBackDifferently) line(DiffersNote);
  if (format == TNotesFor::Csv && entry.Fuzzy) line(FuzzyNote);
  AppendCarryingNotes(text, entry, format, before, after);
}

void AppendCarryingNotes(std::string& text, const TEntry& entry, TNotesFor format, std::string_view before,
                         std::string_view after) {
  auto line = [&](std::string_view note, std::string_view value) {
    text += before;
    text += note;
    text += value;
    text += after;
  };
  if (!entry.Index.empty()) line(IndexNote, TrimmedLine(entry.Index));
  if (!entry.Carried.empty()) line(CarriedNote, TrimmedLine(entry.Carried));
  // PO has its own lines for it; shown text is one line already.
  if (format == TNotesFor::Csv && entry.PreviousText) line(PreviousNote, *entry.PreviousText);
}

bool TakeNoteLine(std::string_view line, TEntry* entry, TEntryTexts texts) {
  // Trimming also takes the space that ends a prefix, so "extent:" with nothing after it matches
  // no note.
  const std::string_view note = Trimmed(line);
  std::string_view rest;
  uint32_t count = 0;
  if (StartsWith(note, ExtentNote, &rest)) {
    // Parsed into count first, so a bad number leaves the entry as it was.
    if (!ParseByteCount(Trimmed(rest), &count)) return false;
    entry->Extent = count;
  } else if (StartsWith(note, StoredNote, &rest)) {
    if (!ParseByteCount(Trimmed(rest), &count)) return false;
    entry->Stored = count;
  } else if (StartsWith(note, PointerNote, &rest)) {
    // Checked as TrimmedLine gives it, without a copy where OneLine would change nothing.
    if (texts == TEntryTexts::Dropped) return !(IsOneLine(rest) ? Trimmed(rest) : TrimmedLine(rest)).empty();
    std::string description = TrimmedLine(rest);
    // Trimmed leaves most control characters alone, but TrimmedLine turns them into spaces first,
    // so a description made of nothing else is empty here.
    if (description.empty()) return false;
    entry->Pointers.push_back(std::move(description));
  } else if (StartsWith(note, InPlaceNote, &rest)) {
    const std::string_view end = InPlaceEnd;
    // The count stands between two fixed texts: "fits in place: up to 12 bytes as written back"
    // leaves "12 bytes" for ParseByteCount.
    if (rest.size() < end.size() || rest.substr(rest.size() - end.size()) != end) return false;
    if (!ParseByteCount(Trimmed(rest.substr(0, rest.size() - end.size())), &count)) return false;
    entry->InPlaceBytes = count;
  } else if (ParseMaxLengthFlag(note, &count)) {
    entry->MaxLength = count;
  } else if (note == CutNote) {
    entry->Cut = true;
  } else if (note == DiffersNote) {
    entry->WritesBackDifferently = true;
  } else if (note == FuzzyNote) {
    entry->Fuzzy = true;
  } else if (StartsWith(note, IndexNote, &rest)) {
    // With Dropped the line is still recognised and gives true, so the caller does not take it for
    // a foreign note.
    if (texts == TEntryTexts::Kept) entry->Index = TrimmedLine(rest);
  } else if (StartsWith(note, CarriedNote, &rest)) {
    if (texts == TEntryTexts::Kept) entry->Carried = TrimmedLine(rest);
  } else if (StartsWith(line, PreviousNote, &rest)) {
    // The text as it is, spaces at its ends too.
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    if (texts == TEntryTexts::Kept) entry->PreviousText = std::string(rest);
  } else {
    return false;
  }
  return true;
}

bool ParseByteCount(std::string_view text, uint32_t* count) {
  // One unit at most is taken off, with one space: "12 bytes" leaves "12", while a second space
  // before the unit would stay and make ParseCount refuse the text.
  for (std::string_view unit : {" bytes", " byte"})
    if (text.size() > unit.size() && text.substr(text.size() - unit.size()) == unit) {
      text.remove_suffix(unit.size());
      break;
    }
  uint64_t value = 0;
  if (!ParseCount(text, UINT32_MAX, &value)) return false;
  *count = static_cast<uint32_t>(value);
  return true;
}

std::string MaxLengthFlag(uint32_t characters) { return "max-length:" + std::to_string(characters); }

bool ParseMaxLengthFlag(std::string_view flag, uint32_t* characters) {
  std::string_view rest;
  uint64_t value = 0;
  if (!StartsWith(flag, "max-length:", &rest) || !ParseCount(Trimmed(rest), UINT32_MAX, &value)) return false;
  *characters = static_cast<uint32_t>(value);
  return true;
}
