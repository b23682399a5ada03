/*
 * Turns command-line words into the pieces and positions that the commands work on. A piece is
 * told apart by its prefix and is read as hex when none matches; anything malformed throws
 * TToolError with the argument quoted.
 */
#include "Pieces.h"

#include <cerrno>
#include <cstdlib>

#include "Console.h"
#include "Files.h"
#include "ToolError.h"

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

TPiece ParsePiece(const std::string& argument) {
  TPiece piece;
  if (argument == "-") {
    // This differs from "a:" with nothing after it, which leaves Empty false and so becomes a
    // string of no bytes, not a null one.
    piece.Empty = true;
  } else if (argument.rfind("a:", 0) == 0) {
    piece.Bytes = argument.substr(2);
  } else if (argument.rfind("u:", 0) == 0) {
    for (wchar_t unit : Wide(argument.substr(2))) {
      // The low byte goes first, so u:A gives 41 00. A character beyond 16 bits arrives as two
      // units and gives four bytes.
      piece.Bytes.push_back(static_cast<char>(unit & 0xFF));
      piece.Bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
  } else if (argument.rfind("@", 0) == 0) {
    piece.Bytes = ReadWholeFile(argument.substr(1));
  } else {
    if (argument.empty() || argument.size() % 2 != 0)
      throw TToolError("bad hex piece '" + argument + "': two hex digits per byte");
    for (size_t i = 0; i < argument.size(); i += 2) {
      int high = HexDigit(argument[i]), low = HexDigit(argument[i + 1]);
      if (high < 0 || low < 0) throw TToolError("bad hex piece '" + argument + "'");
      // For "4A" this is 4 * 16 + 10 = 74.
      piece.Bytes.push_back(static_cast<char>(high * 16 + low));
    }
  }
  return piece;
}

std::vector<TPiece> ParsePieces(const std::vector<std::string>& arguments) {
  std::vector<TPiece> pieces;
  for (const std::string& argument : arguments) pieces.push_back(ParsePiece(argument));
  return pieces;
}

int32_t ParsePosition(const std::string& argument) {
  bool hex = argument.rfind("0x", 0) == 0 || argument.rfind("0X", 0) == 0;
  const std::string digits = hex ? argument.substr(2) : argument;
  bool valid = !digits.empty();
  // The digits are checked by hand because strtoll would skip leading blanks and stop quietly at
  // the first bad character. A minus is accepted in decimal, and not on its own.
  for (size_t i = 0; i < digits.size() && valid; ++i)
    valid = hex ? HexDigit(digits[i]) >= 0 : (digits[i] >= '0' && digits[i] <= '9') || (i == 0 && digits[i] == '-' && digits.size() > 1);
  if (!valid) throw TToolError("bad position '" + argument + "': decimal or 0x hex");
  // strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  long long value = std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
  // 0xFFFFFFFF is 4294967295 here and is refused, not taken as -1.
  if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
    throw TToolError("bad position '" + argument + "': beyond 32 bits signed");
  return static_cast<int32_t>(value);
}
