#include "CharacterTable.h"

#include <algorithm>
#include <cstdio>

#include "base/Numbers.h"
#include "base/ToolError.h"
#include "Escapes.h"

namespace {

// The child of `node` for `byte`, or 0 when there is none: the root is no
// node's child.
uint32_t Step(const TMatchTree& tree, uint32_t node, uint8_t byte) {
  if (tree.Nodes[node].Row != TMatchTree::NoRow) return tree.Rows[tree.Nodes[node].Row + byte];
  const auto& next = tree.Nodes[node].Next;
  auto at = std::lower_bound(next.begin(), next.end(), byte,
                             [](const std::pair<uint8_t, uint32_t>& child, uint8_t b) { return child.first < b; });
  return at != next.end() && at->first == byte ? at->second : 0;
}

// Gives `key` to `entry`, unless an entry has it already: then that entry.
int32_t Add(TMatchTree& tree, const std::string& key, int32_t entry) {
  uint32_t node = 0;
  for (char c : key) {
    uint8_t byte = static_cast<uint8_t>(c);
    uint32_t child = Step(tree, node, byte);
    if (child == 0) {
      child = static_cast<uint32_t>(tree.Nodes.size());
      auto& next = tree.Nodes[node].Next;
      next.insert(std::lower_bound(next.begin(), next.end(), std::make_pair(byte, 0u)), {byte, child});
      tree.Nodes.emplace_back();
    }
    node = child;
  }
  if (tree.Nodes[node].Entry >= 0) return tree.Nodes[node].Entry;
  tree.Nodes[node].Entry = entry;
  return -1;
}

// A table of thousands of entries has nodes of a hundred children and more:
// those get a row to look a byte up in at once.
void AddRows(TMatchTree& tree) {
  for (TMatchTree::TNode& node : tree.Nodes) {
    if (node.Next.size() <= 8) continue;
    node.Row = static_cast<uint32_t>(tree.Rows.size());
    tree.Rows.resize(tree.Rows.size() + 256, 0);
    for (const auto& [byte, child] : node.Next) tree.Rows[node.Row + byte] = child;
  }
}

// The entry of the longest string of the tree that starts [at, end), or -1.
int32_t Longest(const TMatchTree& tree, const char* at, const char* end, size_t* length) {
  int32_t found = -1;
  uint32_t node = 0;
  for (const char* p = at; p < end; ++p) {
    node = Step(tree, node, static_cast<uint8_t>(*p));
    if (node == 0) break;
    if (tree.Nodes[node].Entry >= 0) {
      found = tree.Nodes[node].Entry;
      *length = static_cast<size_t>(p + 1 - at);
    }
  }
  return found;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Text as a view shows it, or false when a character would not read back as
// itself: a control character other than the named escapes becomes raw bytes.
bool ShownAs(const std::string& text, std::string* shown) {
  for (size_t at = 0; at < text.size();) {
    size_t from = at;
    char32_t c = 0;
    DecodeUtf8(text, &at, &c);  // the text was checked
    bool named = c == '\\' || c == '\n' || c == '\r' || c == '\t';
    if (!named && (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))) return false;
    AppendShown(*shown, c, text.substr(from, at - from));
  }
  return true;
}

std::string NoEntryFor(const std::string& text, size_t at) {
  char32_t c = 0;
  size_t from = at;
  char code[16];
  if (!DecodeUtf8(text, &at, &c)) {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<uint8_t>(text[from]));
    return std::string("the text has the byte ") + code + ", which is not UTF-8";
  }
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string shown;
  AppendShown(shown, c, text.substr(from, at - from));
  return "no entry of the table writes '" + shown + "' (" + code + ")";
}

// A control code with parameters is written LABEL[\xNN...]: the bracket ends
// a run of text, the parameters are the raw run after it, and the run after
// those starts with ']'.
std::string ParametersWanted(const TTableEntry& entry) {
  std::string form = entry.ShownText + "[";
  for (int i = 0; i < entry.Parameters; ++i) form += "\\xNN";
  form += "]";
  return "the control code " + entry.ShownText + " takes " + std::to_string(entry.Parameters) + " parameter byte" +
         (entry.Parameters == 1 ? "" : "s") + ": write " + form;
}

// Calls emit(entry, bytes, parameters, run, from) for each piece that writing
// `shown` takes, from byte `from` of run `run`: an entry, or (entry -1) a whole
// raw run.
template <class Emit>
bool WalkShown(const TCharacterTable& table, const std::string& shown, std::string* error, Emit emit) {
  std::vector<TTextRun> runs;
  if (!SplitShown(shown, &runs, error)) return false;
  size_t skip = 0;  // the ']' that closes parameters
  for (size_t r = 0; r < runs.size(); ++r) {
    const TTextRun& run = runs[r];
    if (run.Raw) {
      emit(-1, std::string_view(run.Text), std::string_view(), run, 0);
      continue;
    }
    const char* begin = run.Text.data();
    const char* end = begin + run.Text.size();
    const char* at = begin + skip;
    skip = 0;
    while (at < end) {
      size_t length = 0;
      const int32_t found = Longest(table.Texts, at, end, &length);
      if (found < 0) {
        *error = NoEntryFor(run.Text, static_cast<size_t>(at - begin));
        return false;
      }
      const TTableEntry& entry = table.Entries[found];
      const size_t from = static_cast<size_t>(at - begin);
      at += length;
      if (entry.Kind != TEntryKind::Control || entry.Parameters == 0) {
        emit(found, std::string_view(entry.Bytes), std::string_view(), run, from);
        continue;
      }
      const bool written = at + 1 == end && *at == '[' && r + 2 < runs.size() &&
                           runs[r + 1].Text.size() == static_cast<size_t>(entry.Parameters) &&
                           runs[r + 2].Text[0] == ']';
      if (!written) {
        *error = ParametersWanted(entry);
        return false;
      }
      emit(found, std::string_view(entry.Bytes), std::string_view(runs[r + 1].Text), run, from);
      ++r;  // the loop steps past the parameters, to the run of ']'
      skip = 1;
      break;
    }
  }
  return true;
}

struct TLineParser {
  const std::string& File;
  int Line;

  [[noreturn]] void Fail(const std::string& what) const {
    throw TToolError(File + " line " + std::to_string(Line) + ": " + what);
  }

  std::string Key(const std::string& hex, const char* form, std::string* key) const {
    *key = hex;
    if (Trimmed(hex).empty()) Fail(std::string("no hex key: ") + form);
    // "20 = A" would give every character a space: the text starts right
    // after '=', so a space belongs to the text ("20= ") and never the key.
    if (hex.find_first_of(" \t") != std::string::npos)
      Fail("the key '" + hex + "' holds a space; write " + form +
           " with nothing around the key (a text may start with a space: 20= )");
    for (char c : hex)
      if (HexDigitValue(c) < 0) Fail("the key '" + hex + "' is not hex");
    if (hex.size() % 2) Fail("the key '" + hex + "' has an odd number of hex digits: two make a byte");
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
      bytes += static_cast<char>(HexDigitValue(hex[i]) * 16 + HexDigitValue(hex[i + 1]));
    return bytes;
  }

  void Utf8(const std::string& text, const char* what) const {
    for (size_t i = 0; i < text.size();) {
      char32_t c = 0;
      if (!DecodeUtf8(text, &i, &c)) Fail(std::string(what) + " is not UTF-8");
    }
  }

  // A line that is not blank and names no table: its entry.
  TTableEntry Entry(const std::string& text, std::string* key) const {
    TTableEntry entry;
    entry.Line = Line;
    const size_t equals = text.find('=');
    const char first = text[0];
    if (first == '!')
      Fail("a table switch (!HEX=NAME,N) is not read: what a switched run shows could not be written back "
           "through the other table character for character");
    if (first == '*') {
      entry.Kind = TEntryKind::LineBreak;
      if (equals != std::string::npos) Fail("a line break is *HEX alone, with no '='; it reads as \\n");
      entry.Bytes = Key(text.substr(1), "*HEX", key);
      entry.Text.assign(1, '\n');
      return entry;
    }
    if (first == '/') {
      entry.Kind = TEntryKind::End;
      entry.Bytes = Key(text.substr(1, equals == std::string::npos ? std::string::npos : equals - 1), "/HEX=TEXT or /HEX", key);
      if (equals == std::string::npos) return entry;
      entry.Text = text.substr(equals + 1);
      if (entry.Text.empty()) Fail("the end token " + text.substr(1, equals - 1) + " has no text after '='; /HEX alone is an end token without text");
      Utf8(entry.Text, "the text");
      return entry;
    }
    if (first == '$') {
      entry.Kind = TEntryKind::Control;
      if (equals == std::string::npos) Fail("no '=': a control code is $HEX=LABEL,N");
      entry.Bytes = Key(text.substr(1, equals - 1), "$HEX=LABEL,N", key);
      const std::string rest = text.substr(equals + 1);
      const size_t comma = rest.rfind(',');
      if (comma == std::string::npos) Fail("no ',N' after the label: a control code is $HEX=LABEL,N");
      const std::string count = rest.substr(comma + 1);
      int64_t n = 0;
      if (!ParseNumber(count, 0, MostParameters, &n))
        Fail("the count '" + count + "' of parameter bytes is not a number from 0 to " + std::to_string(MostParameters));
      entry.Parameters = static_cast<int>(n);
      entry.Text = rest.substr(0, comma);
      if (entry.Text.empty()) Fail("the control code " + text.substr(1, equals - 1) + " has no label before ','");
      Utf8(entry.Text, "the label");
      return entry;
    }
    if (equals == std::string::npos)
      Fail("no '=': an entry is HEX=TEXT (or /HEX=TEXT, /HEX, *HEX, $HEX=LABEL,N, @NAME)");
    entry.Bytes = Key(text.substr(0, equals), "HEX=TEXT", key);
    entry.Text = text.substr(equals + 1);
    if (entry.Text.empty()) Fail("the key " + text.substr(0, equals) + " has no text after '='");
    Utf8(entry.Text, "the text");
    return entry;
  }
};

void Finish(TCharacterTable& table, const std::string& file) {
  if (table.Entries.empty()) {
    if (table.Line) throw TToolError(file + " line " + std::to_string(table.Line) + ": the table " + table.Name + " has no entries");
    throw TToolError(file + ": no entries; an entry is a line HEX=TEXT");
  }
  for (size_t i = 0; i < table.Entries.size(); ++i) {
    TTableEntry& entry = table.Entries[i];
    if (entry.Text.empty()) continue;
    bool first = Add(table.Texts, entry.Text, static_cast<int32_t>(i)) < 0;
    entry.Shown = first && ShownAs(entry.Text, &entry.ShownText);
  }
  AddRows(table.Keys);
  AddRows(table.Texts);
}

}  // namespace

std::vector<TCharacterTable> ParseCharacterTables(const std::string& contents, const std::string& name) {
  std::vector<TCharacterTable> tables(1);
  size_t at = contents.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (int line = 1; at < contents.size(); ++line) {
    size_t end = std::min(contents.find('\n', at), contents.size());
    std::string text = contents.substr(at, end - at);
    at = end + 1;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (Trimmed(text).empty()) continue;
    const TLineParser parser{name, line};
    if (text[0] == '@') {
      const std::string named = text.substr(1);
      if (named.empty()) parser.Fail("no name after '@': a table is named @NAME");
      parser.Utf8(named, "the name");
      if (named.find('#') != std::string::npos) parser.Fail("the table name '" + named + "' holds '#', which picks a table of a file");
      if (Trimmed(named) != named) parser.Fail("the table name '" + named + "' has a space at its start or end");
      for (const TCharacterTable& table : tables)
        if (table.Line && table.Name == named)
          parser.Fail("the table " + named + " is on line " + std::to_string(table.Line) + " already");
      // Lines before the first name make a table only if they hold entries.
      if (tables.size() == 1 && tables[0].Line == 0 && tables[0].Entries.empty()) tables.clear();
      else Finish(tables.back(), name);
      tables.emplace_back();
      tables.back().Name = named;
      tables.back().Line = line;
      continue;
    }
    TCharacterTable& table = tables.back();
    std::string key;
    TTableEntry entry = parser.Entry(text, &key);
    const int32_t index = static_cast<int32_t>(table.Entries.size());
    const int32_t before = Add(table.Keys, entry.Bytes, index);
    if (before >= 0)
      parser.Fail("the key " + key + " is on line " + std::to_string(table.Entries[before].Line) + " already");
    table.Entries.push_back(std::move(entry));
  }
  Finish(tables.back(), name);
  return tables;
}

TCharacterTable ParseCharacterTable(const std::string& contents, const std::string& name) {
  return std::move(ParseCharacterTables(contents, name).front());
}

std::string DecodeWithTable(const TCharacterTable& table, const std::string& bytes) {
  struct TToken {
    size_t At, Size;
    int32_t Entry;  // -1: the bytes themselves
  };
  std::vector<TToken> tokens;
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  for (size_t at = 0; at < bytes.size();) {
    size_t length = 1;
    int32_t entry = Longest(table.Keys, begin + at, end, &length);
    if (entry >= 0 && !table.Entries[entry].Shown) entry = -1;
    if (entry >= 0 && table.Entries[entry].Kind == TEntryKind::Control) {
      const size_t parameters = static_cast<size_t>(table.Entries[entry].Parameters);
      if (bytes.size() - at - length < parameters) entry = -1;
      else length += parameters;
    }
    tokens.push_back({at, length, entry});
    at += length;
  }
  // Writing takes the longest text at each point, which may reach into the
  // texts that follow ("a" then "b", where "ab" has a key of its own). Such an
  // entry is shown as its bytes instead. That ends the run of text there and
  // only shortens what the texts before could reach, so one pass does. A
  // control code with parameters shows its label and '[', and then the raw
  // run of its parameters ends the run of text.
  auto closes = [&](int32_t entry) {
    return table.Entries[entry].Kind == TEntryKind::Control && table.Entries[entry].Parameters > 0;
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].Entry < 0) continue;
    uint32_t node = 0;
    for (char c : table.Entries[tokens[i].Entry].Text) node = Step(table.Texts, node, static_cast<uint8_t>(c));
    bool reaches = false;
    // Steps on from `node` through `text`: false where no longer text of the table can start.
    auto through = [&](const std::string& text) {
      for (char c : text) {
        node = Step(table.Texts, node, static_cast<uint8_t>(c));
        if (node == 0) return false;
        if (table.Texts.Nodes[node].Entry >= 0) {
          reaches = true;
          return false;
        }
      }
      return true;
    };
    bool on = true;
    if (closes(tokens[i].Entry)) {
      through("[");
      on = false;
    }
    for (size_t j = i + 1; on && j < tokens.size() && tokens[j].Entry >= 0; ++j) {
      on = through(table.Entries[tokens[j].Entry].Text);
      if (on && closes(tokens[j].Entry)) {
        through("[");
        on = false;
      }
    }
    if (reaches) tokens[i].Entry = -1;
  }
  std::string shown;
  shown.reserve(bytes.size() * 2);
  for (const TToken& token : tokens) {
    size_t k = 0;
    if (token.Entry >= 0) {
      const TTableEntry& entry = table.Entries[token.Entry];
      shown += entry.ShownText;
      if (!closes(token.Entry)) continue;
      shown += '[';
      for (k = entry.Bytes.size(); k < token.Size; ++k) AppendByteEscape(shown, static_cast<uint8_t>(bytes[token.At + k]));
      shown += ']';
      continue;
    }
    for (; k < token.Size; ++k) AppendByteEscape(shown, static_cast<uint8_t>(bytes[token.At + k]));
  }
  return shown;
}

bool EncodeWithTable(const TCharacterTable& table, const std::string& shown, std::string* bytes, std::string* error) {
  bytes->clear();
  return WalkShown(table, shown, error,
                   [&](int32_t, std::string_view written, std::string_view parameters, const TTextRun&, size_t) {
                     bytes->append(written);
                     bytes->append(parameters);
                   });
}

bool ShownTokens(const TCharacterTable& table, const std::string& shown, std::vector<TShownToken>* tokens,
                 std::string* error) {
  tokens->clear();
  // Where byte `from` of a run of text stands in the shown text: a named
  // escape is two characters for one byte.
  const TTextRun* last = nullptr;
  size_t resolved = 0, place = 0;
  return WalkShown(table, shown, error,
                   [&](int32_t entry, std::string_view written, std::string_view parameters, const TTextRun& run,
                       size_t from) {
                     if (entry < 0) {
                       for (size_t k = 0; k < written.size(); ++k)
                         tokens->push_back({-1, std::string(1, written[k]), run.Shown + 4 * k});
                       return;
                     }
                     if (last != &run) {
                       last = &run;
                       resolved = 0;
                       place = run.Shown;
                     }
                     for (; resolved < from; ++resolved) place += shown[place] == '\\' ? 2 : 1;
                     tokens->push_back({entry, std::string(written) + std::string(parameters), place});
                   });
}
