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

}  // namespace

TCharacterTable ParseCharacterTable(const std::string& contents, const std::string& name) {
  TCharacterTable table;
  size_t at = contents.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (int line = 1; at < contents.size(); ++line) {
    size_t end = std::min(contents.find('\n', at), contents.size());
    std::string text = contents.substr(at, end - at);
    at = end + 1;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    auto fail = [&](const std::string& what) {
      throw TToolError(name + " line " + std::to_string(line) + ": " + what);
    };
    if (Trimmed(text).empty()) continue;
    size_t equals = text.find('=');
    if (equals == std::string::npos) fail("no '=': an entry is HEX=TEXT");
    const std::string hex = text.substr(0, equals);
    if (Trimmed(hex).empty()) fail("no hex key before '='");
    // "20 = A" would give every character a space: the text starts right
    // after '=', so a space belongs to the text ("20= ") and never the key.
    if (hex.find_first_of(" \t") != std::string::npos)
      fail("the key '" + hex + "' holds a space; write HEX=TEXT with nothing around the key (a text may start with a space: 20= )");
    TTableEntry entry;
    for (char c : hex)
      if (HexDigitValue(c) < 0) fail("the key '" + hex + "' is not hex");
    if (hex.size() % 2) fail("the key '" + hex + "' has an odd number of hex digits: two make a byte");
    for (size_t i = 0; i < hex.size(); i += 2)
      entry.Bytes += static_cast<char>(HexDigitValue(hex[i]) * 16 + HexDigitValue(hex[i + 1]));
    entry.Text = text.substr(equals + 1);
    entry.Line = line;
    if (entry.Text.empty()) fail("the key " + hex + " has no text after '='");
    for (size_t i = 0; i < entry.Text.size();) {
      char32_t c = 0;
      if (!DecodeUtf8(entry.Text, &i, &c)) fail("the text is not UTF-8");
    }
    int32_t index = static_cast<int32_t>(table.Entries.size());
    int32_t before = Add(table.Keys, entry.Bytes, index);
    if (before >= 0) fail("the key " + hex + " is on line " + std::to_string(table.Entries[before].Line) + " already");
    table.Entries.push_back(std::move(entry));
  }
  if (table.Entries.empty()) throw TToolError(name + ": no entries; an entry is a line HEX=TEXT");
  for (size_t i = 0; i < table.Entries.size(); ++i) {
    TTableEntry& entry = table.Entries[i];
    bool first = Add(table.Texts, entry.Text, static_cast<int32_t>(i)) < 0;
    entry.Shown = first && ShownAs(entry.Text, &entry.ShownText);
  }
  AddRows(table.Keys);
  AddRows(table.Texts);
  return table;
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
    tokens.push_back({at, length, entry});
    at += length;
  }
  // Writing takes the longest text at each point, which may reach into the
  // texts that follow ("a" then "b", where "ab" has a key of its own). Such an
  // entry is shown as its bytes instead. That ends the run of text there and
  // only shortens what the texts before could reach, so one pass does.
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].Entry < 0) continue;
    uint32_t node = 0;
    for (char c : table.Entries[tokens[i].Entry].Text) node = Step(table.Texts, node, static_cast<uint8_t>(c));
    bool reaches = false;
    for (size_t j = i + 1; j < tokens.size() && tokens[j].Entry >= 0 && node && !reaches; ++j) {
      for (char c : table.Entries[tokens[j].Entry].Text) {
        node = Step(table.Texts, node, static_cast<uint8_t>(c));
        if (node == 0) break;
        if (table.Texts.Nodes[node].Entry >= 0) {
          reaches = true;
          break;
        }
      }
    }
    if (reaches) tokens[i].Entry = -1;
  }
  std::string shown;
  shown.reserve(bytes.size() * 2);
  for (const TToken& token : tokens) {
    if (token.Entry >= 0) {
      shown += table.Entries[token.Entry].ShownText;
      continue;
    }
    for (size_t k = 0; k < token.Size; ++k) AppendByteEscape(shown, static_cast<uint8_t>(bytes[token.At + k]));
  }
  return shown;
}

bool EncodeWithTable(const TCharacterTable& table, const std::string& shown, std::string* bytes, std::string* error) {
  std::vector<TTextRun> runs;
  if (!SplitShown(shown, &runs, error)) return false;
  bytes->clear();
  for (const TTextRun& run : runs) {
    if (run.Raw) {
      *bytes += run.Text;
      continue;
    }
    const char* begin = run.Text.data();
    const char* end = begin + run.Text.size();
    for (const char* at = begin; at < end;) {
      size_t length = 0;
      int32_t entry = Longest(table.Texts, at, end, &length);
      if (entry < 0) {
        *error = NoEntryFor(run.Text, static_cast<size_t>(at - begin));
        return false;
      }
      *bytes += table.Entries[entry].Bytes;
      at += length;
    }
  }
  return true;
}
