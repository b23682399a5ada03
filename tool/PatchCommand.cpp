// tbx patch: a copy of a file with encoded pieces written over it at a position.
#include "Commands.h"
#include "Console.h"
#include "Files.h"
#include "PluginCalls.h"
#include "Session.h"
#include "ToolError.h"

int RunPatch(const TPluginOptions& options, const TPatchOptions& patch) {
  // The position and the pieces are parsed before any file is read or the plug-in loaded, so a
  // typing mistake costs nothing.
  int32_t position = ParsePosition(patch.Position);
  std::vector<TPiece> pieces = ParsePieces(patch.Pieces, options.Style.Text);
  // An output name wins even when in-place writing is allowed; FILE is the target just when no
  // name is given.
  std::string output = patch.Output.empty() && patch.InPlace ? patch.File : patch.Output;
  if (output.empty()) throw TToolError("patch needs -o OUT (or --in-place to write over FILE)");
  std::string data = ReadWholeFile(patch.File);
  if (!patch.InPlace && SameFile(patch.File, output))
    throw TToolError("OUT is FILE itself; give --in-place to write over it");
  // A position equal to the size is allowed and appends to the file.
  if (position < 0 || static_cast<size_t>(position) > data.size())
    throw TToolError("position " + patch.Position + " lies outside " + patch.File + " (" + std::to_string(data.size()) +
                     " bytes)");

  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  std::string bytes = Encode(session.Plugin, pieces);
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  std::string old, stored;
  // What the old string took is measured by encoding it again unchanged; where the plug-in finds
  // no string, it is 0.
  size_t took = StringAt(session.Plugin, position, &old, &stored) ? stored.size() : 0;
  // The sum is made in 64 bits so that it cannot wrap in a 32-bit build.
  if (static_cast<uint64_t>(position) + bytes.size() > INT32_MAX)
    throw TToolError("the patched file would be larger than a host's data block can be");

  // A copy is patched, so the bytes given to SetVariables stay as they were.
  std::string patched = data;
  // Growing first lets the replace below swap equal counts: with 10 bytes, position 8 and 5 new
  // ones, the size becomes 13 and bytes 8 to 12 are written.
  if (position + bytes.size() > patched.size()) patched.resize(position + bytes.size());
  patched.replace(static_cast<size_t>(position), bytes.size(), bytes);
  // Shorter bytes give no warning, but the old tail stays: 4 new bytes over a string that took 6
  // leave its last 2 in place.
  bool overwrites = bytes.size() > took;
  if (overwrites)
    Err("tbx: warning: the new bytes (" + std::to_string(bytes.size()) + ") are longer than the string at " +
        std::to_string(position) + " took (" + std::to_string(took) + "); they overwrite what follows\n");
  WriteFileAtomically(output, patched);
  nlohmann::json row = {{"output", output}, {"position", position}, {"length", bytes.size()},
                        {"took", took}, {"overwrites", overwrites}, {"size", patched.size()}};
  if (options.Style.Json)
    Out(JsonLine(row));
  else
    Out("wrote " + output + ": " + std::to_string(bytes.size()) + " bytes at " + std::to_string(position) +
        " where the string took " + std::to_string(took) + ", " + std::to_string(patched.size()) + " bytes in all\n");
  return 0;
}
