// tbx encode: the bytes GetData gives for a list of pieces.
#include "Commands.h"
#include "Console.h"
#include "Files.h"
#include "PluginCalls.h"
#include "Session.h"

int RunEncode(const TPluginOptions& options, const std::vector<std::string>& pieces, const std::string& output) {
  // The pieces are parsed before the session opens, so bad hex is reported without the plug-in
  // being loaded.
  std::vector<TPiece> list = ParsePieces(pieces, options.Style.Text);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  // No SetVariables call is needed first, since there is no file data here: GetData gets a list
  // made from the pieces.
  std::string bytes = Encode(session.Plugin, list);
  // With an output file, nothing is printed on success.
  if (!output.empty()) {
    WriteFileAtomically(output, bytes);
    return 0;
  }
  if (options.Style.Json) {
    Out(JsonLine({{"length", bytes.size()}, {"bytes", HexOf(bytes)}, {"text", TextView(bytes, options.Style.Text)}}));
  } else {
    Out(std::to_string(bytes.size()) + "  " + HexOf(bytes, options.Style.Full) + "  |" +
        TextView(bytes, options.Style.Text, options.Style.Full) + "|\n");
  }
  return 0;
}
