/*
 * Turns command-line arguments into list nodes, choosing by prefix and taking what has none as
 * hex. Text goes through a view's WriteShown, and a failure throws with the argument quoted, so
 * ParsePieces returns all the pieces or none.
 */
#include "Pieces.h"

#include "system/Files.h"
#include "base/ToolError.h"

namespace {

std::string TextIn(const TTextView& view, const std::string& argument) {
  std::string bytes, error;
  // Drops the two-character prefix: "a:Hi" leaves "Hi".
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
    // Success leaves here; an empty argument skips the conversion and, like bad digits, ends in
    // the throw below.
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
