/*
 * Has the plug-in read what was written and words a warning when the length is not as expected.
 * The warnings compare byte counts only, so changed bytes of the same length raise none.
 */
#include "ReadBack.h"

#include "PluginCalls.h"

std::string ReadBack(THostPlugin& plugin, const std::string& data, int32_t position) {
  plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  std::string bytes;
  // The result can be ignored: with no string there, `bytes` stays empty.
  StringAt(plugin, position, &bytes);
  return bytes;
}

size_t PiecesLength(const std::vector<TPiece>& pieces) {
  size_t length = 0;
  for (const TPiece& piece : pieces) length += piece.Bytes.size();
  return length;
}

std::string CutWarning(size_t piecesLength, size_t readBack) {
  // Pieces of 10 bytes that read back as 7 are warned about; 10 or more are not.
  if (readBack >= piecesLength) return "";
  return "tbx: warning: the pieces hold " + std::to_string(piecesLength) +
         " bytes, but reading back what the plug-in wrote gives " + std::to_string(readBack) + "; the rest is lost\n";
}

std::string RunOnWarning(int64_t position, size_t alone, size_t inPlace, bool needEnd) {
  if (inPlace <= alone) return "";
  return "tbx: warning: the new string at " + std::to_string(position) + " reads back as " + std::to_string(inPlace) +
         " bytes in the patched file, " + std::to_string(alone) + " on its own: " +
         (needEnd ? "it has no terminator, so it runs into what follows\n" : "it runs into what follows\n");
}
