// tbx patch: a copy of a file with encoded pieces written over it at a position.
#include <optional>

#include "CommandOptions.h"
#include "Commands.h"
#include "output/Console.h"
#include "system/Files.h"
#include "system/Replacement.h"
#include "plugin/PluginCalls.h"
#include "plugin/Session.h"
#include "plugin/StringExtent.h"
#include "base/Numbers.h"
#include "base/ToolError.h"
#include "plugin/ReadBack.h"
#include "jobs/JobSettings.h"

namespace {

// Position and Pieces stay as typed here; RunPatch parses them, and its messages quote Position in
// the user's own spelling.
struct TPatchOptions {
  std::string File, Position, Output;
  std::vector<std::string> Pieces;
  std::optional<std::string> Fill;  // none: old bytes after shorter new ones stay
  bool InPlace = false;
};

int RunPatch(const TPluginOptions& options, const TPatchOptions& patch) {
  // Position, pieces and fill are parsed before the file is read or the plug-in opened, so a
  // malformed argument fails without touching either.
  int32_t position = ParsePosition(patch.Position);
  std::vector<TPiece> pieces = ParsePieces(patch.Pieces, options.Style.Text);
  // -1 stands for no fill given; the test of fill >= 0 further down relies on that to tell it from
  // a fill of 00.
  int fill = patch.Fill ? ParseFill(*patch.Fill) : -1;
  // -o wins even when --in-place is given too; FILE becomes the output only when -o is absent.
  std::string output = patch.Output.empty() && patch.InPlace ? patch.File : patch.Output;
  if (output.empty()) throw TToolError("patch needs -o OUT (or --in-place to write over FILE)");
  std::string data = ReadWholeFile(patch.File);
  if (!patch.InPlace && SameFile(patch.File, output))
    throw TToolError("OUT is FILE itself; give --in-place to write over it");
  // A position equal to the size is accepted and appends: in a file of 100 bytes, 100 is valid and
  // 101 is refused.
  if (position < 0 || static_cast<size_t>(position) > data.size())
    throw TToolError("position " + patch.Position + " lies outside " + patch.File + " (" + std::to_string(data.size()) +
                     " bytes)");

  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  std::string bytes = Encode(session.Plugin, pieces);
  // The plug-in is given a pointer into data, so data must stay unchanged from here on; the edits
  // go to the copy, patched.
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  TStringExtent old;
  bool found = ExtentAt(session.Plugin, data, position, &old);
  // No string counts as an old extent of 0, so the sums below treat every new byte as running past
  // it.
  size_t oldExtent = found ? static_cast<size_t>(old.Extent) : 0;
  // The sum is made in 64 bits so that it cannot wrap where size_t has 32, and it is checked
  // before the copy is grown.
  if (static_cast<uint64_t>(position) + bytes.size() > INT32_MAX)
    throw TToolError("the patched file would be larger than a host's data block can be");

  std::string patched = data;
  // With 10 bytes of data, position 8 and 5 new bytes, end is 13: the copy grows to 13 first, so
  // that the replacement covers exactly as many bytes as it writes and nothing after it shifts.
  size_t end = position + bytes.size();
  if (end > patched.size()) patched.resize(end);
  patched.replace(static_cast<size_t>(position), bytes.size(), bytes);
  // An old extent of 12 under 5 new bytes leaves 7. The comparison comes first because the
  // unsigned difference would wrap when the new bytes are the longer.
  size_t left = oldExtent > bytes.size() ? oldExtent - bytes.size() : 0;
  size_t filled = fill >= 0 ? left : 0;
  // Without --fill, filled is 0 and this replaces nothing with nothing, so the -1 in fill never
  // becomes a byte of the file.
  patched.replace(end, filled, filled, static_cast<char>(fill));

  // What the pieces were meant to give, against what a host reads back.
  std::string warnings;
  std::string alone = ReadBack(session.Plugin, bytes);
  warnings += CutWarning(PiecesLength(pieces), alone.size());
  // Fill bytes may themselves be read as part of the string, so when there are some, the expected
  // reading is of the new bytes and the fill together. A difference from the reading in place then
  // comes from what follows them.
  std::string meant = filled ? ReadBack(session.Plugin, patched.substr(position, bytes.size() + filled)) : alone;
  std::string inPlace = ReadBack(session.Plugin, patched, position);
  warnings += RunOnWarning(position, meant.size(), inPlace.size(), session.Plugin.NeedEnd());
  std::string oldString = found ? "the old string at " + std::to_string(position) + " (extent " +
                                      std::to_string(oldExtent) + (old.Exact ? "" : ", an estimate") + ")"
                                : "no string at " + std::to_string(position);
  // Only bytes that existed beyond the old string count as overwritten. With 100 bytes of data,
  // position 90, an old extent of 4 and 20 new bytes, the new end is cut from 110 to 100, the old
  // end is 94, and 6 bytes are overwritten.
  size_t overwrittenEnd = std::min(end, data.size()), oldEnd = position + oldExtent;
  size_t overwritten = overwrittenEnd > oldEnd ? overwrittenEnd - oldEnd : 0;
  // At the very end of the data there is nothing to run over, so a plain append gives no such
  // warning.
  if (bytes.size() > oldExtent && static_cast<size_t>(position) < data.size())
    warnings += "tbx: warning: the new bytes (" + std::to_string(bytes.size()) + ") run past " + oldString +
                (overwritten ? ": they overwrite the " + std::to_string(overwritten) + " bytes that follow\n"
                             : ": the file grows by " + std::to_string(end - data.size()) + " bytes\n");
  // filled is either 0 or all of left, so this holds just when old bytes remain and no fill was
  // given.
  if (left > filled)
    warnings += "tbx: warning: " + std::to_string(left) + " bytes of " + oldString +
                " are left after the new ones; give --fill XX to fill them\n";

  // Warnings come once the file is written: a refused OUT is the one line then.
  WriteFileAtomically(output, patched);
  if (!warnings.empty()) Err(warnings);
  // old_extent_exact is false both for an estimate and where no string was found; old_extent is 0
  // in the second case.
  nlohmann::json row = {{"output", output},
                        {"position", position},
                        {"length", bytes.size()},
                        {"old_extent", oldExtent},
                        {"old_extent_exact", found && old.Exact},
                        {"overwrites", overwritten > 0},
                        {"left", left - filled},
                        {"filled", filled},
                        {"pieces_length", PiecesLength(pieces)},
                        {"reads_back", alone.size()},
                        {"reads_in_place", inPlace.size()},
                        {"size", patched.size()}};
  // The text form reads *patch.Fill only when filled is not 0, which takes a fill to have been
  // given.
  if (options.Style.Json)
    Out(JsonLine(row));
  else
    Out("wrote " + output + ": " + std::to_string(bytes.size()) + " bytes at " + std::to_string(position) +
        (found ? " where the old string's extent was " + std::to_string(oldExtent) + (old.Exact ? "" : " (an estimate)")
               : " where there was no string") +
        (filled ? ", the " + std::to_string(filled) + " bytes after them filled with " + *patch.Fill : "") + ", " +
        std::to_string(patched.size()) + " bytes in all\n");
  return DoneExit;
}

}  // namespace

TCommand AddPatchCommand(CLI::App& app) {
  // The command line parser writes into this object after the function has returned; the
  // callback's copy of the shared pointer keeps it alive until the command has run.
  auto options = std::make_shared<TWithPlugin<TPatchOptions>>();
  TPatchOptions& patch = options->Own;
  CLI::App* command = AddPluginCommand(app, "patch", "a copy of a file with encoded pieces written at a position",
                                       options->Plugin);
  command->add_option("FILE", patch.File, "the data")->required();
  command->add_option("POS", patch.Position, "where the bytes go")->required();
  command->add_option("PIECE", patch.Pieces, "as for encode")->required();
  command->add_option("-o", patch.Output, "the file to write");
  command->add_flag("--in-place", patch.InPlace, "allow writing over FILE itself");
  // Fill stays empty unless the option is given, which keeps "--fill 00" apart from no fill at
  // all.
  command->add_option("--fill", patch.Fill, "fill the rest of a longer old string with this byte (hex, e.g. 00)");
  return {command, [options] { return RunPatch(options->Plugin, options->Own); }};
}
