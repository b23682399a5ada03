#pragma once
#include <stdint.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "JsonText.h"
#include "text/CharacterTable.h"
#include "text/Views.h"

// How strings are shown: readable rows, or one JSON object per line.
struct TOutputStyle {
  bool Json = false;
  bool Full = false;                 // readable rows show all bytes, not the first 64
  TTextView Text = Latin1View();     // the text view (--text)
  std::shared_ptr<const TCharacterTable> Table;  // set: rows show text through it, not Text
};

const size_t CutBytes = 64;

// "41004200"; cut to the first CutBytes bytes and "..." unless `full`.
std::string HexOf(const std::string& bytes, bool full = true);

// The bytes as shown text of the view, with escapes for what it cannot show.
// Unless `full`, only the characters that start in the first CutBytes bytes,
// and "..." when bytes are left.
std::string TextView(const std::string& bytes, const TTextView& view, bool full = true);

// HexOf and TextView appended to `out`, for rows built in one string.
void AppendHex(std::string& out, const std::string& bytes, bool full = true);
void AppendTextView(std::string& out, const std::string& bytes, const TTextView& view, bool full = true);

// The text of a row: through the style's table where it has one, else its
// view; cut as TextView cuts unless `full`.
void AppendRowText(std::string& out, const std::string& bytes, const TOutputStyle& style, bool full = true);

// One line (with its newline) for the string at a position, `bytes` null for
// "none". JSON: {"position", "length", "bytes" (all of them, hex), "text"} with
// `extra` merged in; readable: position in hex and decimal, length, hex, text,
// then `extraText`.
std::string StringRow(const TOutputStyle& style, int64_t position, const std::string* bytes,
                      const nlohmann::json& extra = nlohmann::json::object(), const std::string& extraText = "");

// The position as "0x%08llx %10lld" gives it, its hex cut to 32 bits.
void AppendPositionColumns(std::string& line, int64_t position);

// StringRow's readable line up to its `extraText`, appended to `line`: a
// command that writes many rows reuses one line and appends its own text.
void AppendReadableRow(std::string& line, const TOutputStyle& style, int64_t position, const std::string* bytes);

// StringRow's JSON fields for a string, set in `row` in place: a command that
// writes many rows keeps one object, adds its own fields and writes it with
// AppendJsonLine (JsonText.h).
void SetStringFields(nlohmann::json& row, const TOutputStyle& style, int64_t position, const std::string& bytes);

// The same fields of a kept row, looked up once: they point into the object,
// which keeps each member in place for as long as it has it.
struct TStringFields {
  nlohmann::json *Position, *Length, *Bytes, *Text;
};
TStringFields StringFieldsOf(nlohmann::json& row);
void SetStringFields(const TStringFields& fields, const TOutputStyle& style, int64_t position, const std::string& bytes);
