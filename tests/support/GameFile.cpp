/*
 * Builds a small data file in memory together with the answers that tests expect from it.
 * MakeGameFile appends the strings one after another, and for each one Encoded gives the bytes
 * that go into the data and Shown the text filed under its position. The pointer table is reserved
 * first and filled in once the positions are known. The command-line forms of the table, the run
 * and the single positions are derived from the same numbers, so they follow any change of the
 * layout.
 */
#include "GameFile.h"

#include <algorithm>
#include <cstdio>
#include <map>

using namespace std::string_literals;

namespace {

std::string Hex(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Utf16Le(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) bytes += {c, '\0'};
  return bytes;
}

// The bytes of a string in the plug-in's format, and its text as dump shows it.
std::string Encoded(const std::string& plugin, const std::string& text) {
  // The count is in characters, not bytes, and has to fit one byte.
  if (plugin == "CountedWide") return static_cast<char>(text.size()) + Utf16Le(text);
  if (plugin == "CountedWideMsb") return std::string(1, '\0') + static_cast<char>(text.size()) + Utf16Le(text);
  if (plugin == "MessageScan") {
    std::string bytes = text;
    // A listed control sequence holds zero bytes that do not end the message.
    const size_t mark = bytes.find('|');
    // The length is given because the sequence holds zero bytes, at which a plain C string would
    // end.
    if (mark != std::string::npos) bytes.replace(mark, 1, std::string("\x1a\x05\x00\x00\x01", 5));
    return bytes + '\0';
  }
  return text + '\xff';  // FfTerminated
}

std::string Shown(const std::string& plugin, const std::string& text) {
  if (plugin != "MessageScan") return text;
  std::string shown = text;
  const size_t mark = shown.find('|');
  // The backslashes are doubled, so the text gets the escapes as characters and not the bytes that
  // Encoded puts in.
  if (mark != std::string::npos) shown.replace(mark, 1, "\\x1a\\x05\\x00\\x00\\x01");
  return shown;
}

}  // namespace

const std::vector<std::string>& GamePlugins() {
  static const std::vector<std::string> plugins = {"CountedWide", "CountedWideMsb", "MessageScan", "FfTerminated"};
  return plugins;
}

// `plugin` should be one of GamePlugins(): any other name gets the bytes of FfTerminated.
TGameFile MakeGameFile(const std::string& plugin) {
  TGameFile game;
  game.Plugin = plugin;
  game.View = plugin == "CountedWide" || plugin == "CountedWideMsb" ? "utf16le" : "latin1";
  auto add = [&](const std::string& text) {
    const int64_t position = static_cast<int64_t>(game.Data.size());
    game.Data += Encoded(plugin, text);
    game.Texts[position] = Shown(plugin, text);
    return position;
  };

  // The s suffix keeps the zero bytes, so the header is 8 bytes long and the table starts at 8.
  // Its six pointers of 2 bytes end at 0x14, before the first string at 0x20.
  game.Data = "GAME\x01\x00\x00\x00"s;
  const int64_t table = static_cast<int64_t>(game.Data.size());
  const int count = 6;
  game.Data.resize(0x20, '\0');
  for (const char* text : {"Start", "Options|", "Quit the game", "Continue"}) game.Pointed.push_back(add(text));
  game.Shared = game.Pointed[1];
  // Pointers 1 and 2 lead to one string; pointer 4 past the end of the file.
  const int64_t values[count] = {game.Pointed[0], game.Pointed[1], game.Pointed[1], game.Pointed[2], 0xFFF0,
                                 game.Pointed[3]};
  game.OutsideIndex = 4;
  for (int i = 0; i < count; ++i) {
    // Low byte first: position 0x20 is stored as 20 00, and 0xFFF0 as F0 FF.
    game.Data[static_cast<size_t>(table + 2 * i)] = static_cast<char>(values[i] & 0xFF);
    game.Data[static_cast<size_t>(table + 2 * i + 1)] = static_cast<char>(values[i] >> 8);
  }
  game.Pointers = Hex(table) + "," + std::to_string(count) + ",2,le";

  const int64_t walk = static_cast<int64_t>(game.Data.size());
  for (const char* text : {"Line one", "Line two|, with a pause", "Line three"}) game.Walked.push_back(add(text));
  game.Walk = Hex(walk) + ".." + Hex(static_cast<int64_t>(game.Data.size()));
  // Filler after the end of the walk, so that the single strings do not join the run.
  game.Data += std::string(4, '\x20');
  game.At.push_back(add("Yes"));
  game.Data += std::string(3, '\x20');
  game.At.push_back(add("No"));
  return game;
}

std::vector<std::string> AtWords(const TGameFile& game) {
  std::vector<std::string> words;
  for (int64_t position : game.At) words.push_back(Hex(position));
  return words;
}
