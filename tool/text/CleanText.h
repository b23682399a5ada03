#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string_view>

// How cleanly shown text (a view's or a table's, escapes as in Escapes.h)
// reads as text in one writing system. Bytes read from where no string
// starts show as escapes, unassigned or private-use characters, or letters
// of scripts that the text around them does not use. Portable: no Windows.

// A set of scripts, a bit each. Kana and kanji are one script, as Japanese
// text mixes them.
using TScripts = uint64_t;

// The scripts whose letters the text holds.
TScripts ScriptsOf(std::string_view shown);

// The characters of the text, its letters in `scripts`, and how many
// characters do not read cleanly there: each \xNN escape, each control,
// unassigned or private-use character, and each letter of another script.
// Punctuation, digits, spaces, symbols and combining marks read cleanly
// beside any script, but random bytes make those too. An empty set takes the
// script of the text's first letter.
struct TTextJudgement {
  size_t Characters = 0;
  size_t Letters = 0;
  size_t Unclean = 0;
};
TTextJudgement JudgeText(std::string_view shown, TScripts scripts);
// The same for the first `most` characters only.
TTextJudgement JudgeText(std::string_view shown, TScripts scripts, size_t most);
