#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

// A small game-like data file in the format of one plug-in, for the tests of
// dump and insert and for gettext's judges. It holds a header, a table of
// 2-byte pointers (one string reached by two of them, and one pointer that
// leads past the end of the file), the strings the table leads to, a run of
// strings end to end for --walk, and two strings on their own for --at.
// Portable: no Windows.

struct TGameFile {
  std::string Plugin;  // CountedWide, CountedWideMsb, MessageScan or FfTerminated
  std::string View;    // the text view that shows its strings
  std::string Data;
  std::string Pointers;  // --pointers form of the table
  std::string Walk;      // --walk form of the run
  std::vector<int64_t> At;  // --at positions
  std::vector<int64_t> Pointed, Walked;  // positions of the strings, in order
  int64_t Shared = 0;       // the string two pointers reach
  int64_t OutsideIndex = 0; // the pointer past the end
  std::map<int64_t, std::string> Texts;  // every string's text as dump shows it, by position
};

// The plug-ins a game file can be made for.
const std::vector<std::string>& GamePlugins();

TGameFile MakeGameFile(const std::string& plugin);

// "0x20 0x2a" as separate words for --at.
std::vector<std::string> AtWords(const TGameFile& game);
