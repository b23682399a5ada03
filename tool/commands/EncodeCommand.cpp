// tbx encode: the bytes GetData gives for a list of pieces.
#include "CommandOptions.h"
#include "Commands.h"
#include "output/Console.h"
#include "system/Replacement.h"
#include "plugin/PluginCalls.h"
#include "plugin/Session.h"
#include "base/ToolError.h"
#include "plugin/ReadBack.h"

namespace {

// Turns the pieces into one list, has the plug-in encode it, and reads the result back through the
// same plug-in to see what survives. The bytes then go to a file, a JSON line or a text row, and a
// warning about a cut string follows on its own.
int RunEncode(const TPluginOptions& options, const std::vector<std::string>& pieces, const std::string& output) {
  // Parsed before the session opens, so a bad piece is reported without loading the plug-in.
  std::vector<TPiece> list = ParsePieces(pieces, options.Style.Text);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  std::string bytes = Encode(session.Plugin, list);
  // The text is the string a host reads back from the bytes, not their framing.
  std::string text = ReadBack(session.Plugin, bytes);
  // Compares what went in with what reads back: pieces of 300 bytes that read back as 255 differ
  // by 45. An empty result means there is nothing to warn of.
  std::string cut = CutWarning(PiecesLength(list), text.size());
  // -o goes before --json: with both, only the file is written.
  if (!output.empty()) {
    WriteFileAtomically(output, bytes);
  } else if (options.Style.Json) {
    Out(JsonLine({{"length", bytes.size()},
                  {"bytes", HexOf(bytes)},
                  {"text", TextView(text, options.Style.Text)},
                  {"pieces_length", PiecesLength(list)},
                  {"reads_back", text.size()}}));
  } else {
    Out(std::to_string(bytes.size()) + "  " + HexOf(bytes, options.Style.Full) + "  |" +
        TextView(text, options.Style.Text, options.Style.Full) + "|\n");
  }
  // A cut does not change the exit code, which is DoneExit either way.
  if (!cut.empty()) Err(cut);
  return DoneExit;
}

struct TEncodeOptions {
  TPluginOptions Plugin;
  std::vector<std::string> Pieces;
  std::string Output;
};

}  // namespace

TCommand AddEncodeCommand(CLI::App& app) {
  auto options = std::make_shared<TEncodeOptions>();
  CLI::App* command = AddPluginCommand(app, "encode", "the bytes GetData gives for a list of pieces", options->Plugin);
  command
      ->add_option("PIECE", options->Pieces,
                   "hex, @FILE, - (empty), a:TEXT (UTF-8), u:TEXT (UTF-16LE), t:TEXT (in the --text view); TEXT may hold escapes")
      ->required();
  command->add_option("-o", options->Output, "write the bytes raw to this file");
  return {command, [options] { return RunEncode(options->Plugin, options->Pieces, options->Output); }};
}
