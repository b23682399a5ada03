#include "Pieces.h"

#include <cerrno>
#include <cstdlib>

#include "system/Files.h"
#include "base/ToolError.h"
#include "text/Escapes.h"

namespace {

std::string TextIn(const TTextView& view, const std::string& argument) {
  std::string bytes, error;
  if (!WriteShown(view, argument.substr(2), &bytes, &error))
    throw TToolError("bad piece '" + argument + "': " + error);
  return bytes;
}

}  // namespace

TPiece ParsePiece(const std::string& argument, const TTextView& view) {
  TPiece piece;
  if (argument == "-") {
    piece.Empty = true;
  } else if (argument.rfind("a:", 0) == 0) {
    piece.Bytes = TextIn(Utf8View(), argument);
  } else if (argument.rfind("u:", 0) == 0) {
    piece.Bytes = TextIn(Utf16LeView(), argument);
  } else if (argument.rfind("t:", 0) == 0) {
    piece.Bytes = TextIn(view, argument);
  } else if (argument.rfind("@", 0) == 0) {
    piece.Bytes = ReadWholeFile(argument.substr(1));
  } else {
    std::string error;
    if (argument.empty()) error = "no digits; write - for an empty node";
    if (error.empty() && HexToBytes(argument, &piece.Bytes, &error)) return piece;
    throw TToolError("bad hex piece '" + argument + "': " + error);
  }
  return piece;
}

std::vector<TPiece> ParsePieces(const std::vector<std::string>& arguments, const TTextView& view) {
  std::vector<TPiece> pieces;
  for (const std::string& argument : arguments) pieces.push_back(ParsePiece(argument, view));
  return pieces;
}

int32_t ParsePosition(const std::string& argument) {
  bool negative = argument.rfind("-", 0) == 0;
  const std::string magnitude = argument.substr(negative ? 1 : 0);
  bool hex = magnitude.rfind("0x", 0) == 0 || magnitude.rfind("0X", 0) == 0;
  const std::string digits = magnitude.substr(hex ? 2 : 0);
  bool valid = !digits.empty();
  for (char c : digits) valid = valid && (hex ? HexDigitValue(c) >= 0 : c >= '0' && c <= '9');
  if (!valid) throw TToolError("bad position '" + argument + "': decimal or 0x hex, with a minus if need be");
  errno = 0;
  long long value = std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
  if (negative) value = -value;
  if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
    throw TToolError("bad position '" + argument + "': beyond 32 bits signed");
  return static_cast<int32_t>(value);
}
