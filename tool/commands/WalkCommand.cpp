// tbx walk: the strings laid end to end, each stepped over by its extent, with
// what writing it back would store and whether those bytes stand there.
#include "CommandOptions.h"
#include "Commands.h"
#include "output/Console.h"
#include "system/Files.h"
#include "output/JsonText.h"
#include "plugin/Pieces.h"
#include "output/Rows.h"
#include "plugin/Session.h"
#include "plugin/StringExtent.h"
#include "base/Numbers.h"
#include "base/ToolError.h"

namespace {

// A walk whose --to comes before its --from would stop at once without a word.
void RequireOrderedRange(const std::string& from, const std::string& to) {
  // An absent bound is not compared. Equal bounds pass, and the walk then ends at its first check.
  if (!from.empty() && !to.empty() && ParsePosition(to) < ParsePosition(from))
    throw TToolError("--to " + to + " comes before --from " + from);
}

int RunWalk(const TPluginOptions& options, const std::string& file, const std::string& from, const std::string& to) {
  int32_t position = from.empty() ? 0 : ParsePosition(from);
  std::string data = ReadWholeFile(file);
  int64_t end = static_cast<int64_t>(data.size());
  // A --to beyond the data is cut to its end: 500 with 300 bytes gives a stop of 300.
  int64_t stop = to.empty() ? end : std::min<int64_t>(ParsePosition(to), end);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));

  std::string reason;
  bool warned = false;
  // The position is kept in 64 bits so that adding an extent near the top of the 32-bit range
  // cannot overflow.
  int64_t at = position;
  // One extent, one JSON object and one line for the whole walk: their blocks
  // serve every row.
  TStringExtent found;
  nlohmann::json object = nlohmann::json::object();
  // The field sets are taken from object once and written through for each row, so object must
  // outlive them and keep its members.
  const TStringFields stringFields = StringFieldsOf(object);
  const TExtentFields extentFields = ExtentFieldsOf(object);
  std::string row;
  for (;;) {
    // The end of the data is tested before --to, so when both fall on the same position the reason
    // given is the end of the data.
    if (at >= end) {
      reason = "end of data";
      break;
    }
    if (at >= stop) {
      reason = "reached --to";
      break;
    }
    // The narrowing cast comes after the check against end, so the position lies inside the data.
    // Failure ends the walk, unlike in read: without an extent there is no telling where the next
    // string starts.
    if (!ExtentAt(session.Plugin, data, static_cast<int32_t>(at), &found)) {
      Out(StringRow(options.Style, at, nullptr, ExtentFields(nullptr)));
      reason = "no string here";
      break;
    }
    if (!warned) {
      std::string warning = RuleWarning(found, at);
      warned = !warning.empty();
      if (warned) Err(warning);
    }
    row.clear();
    if (options.Style.Json) {
      SetStringFields(stringFields, options.Style, at, found.Bytes);
      SetExtentFields(extentFields, found);
      AppendJsonLine(row, object);
    } else {
      AppendReadableRow(row, options.Style, at, &found.Bytes);
      row += "  ";
      AppendExtentText(row, found);
      row += "  stores ";
      row += std::to_string(found.Stored.size());
      // When the stored bytes match the data, their count is enough; otherwise they are shown in
      // hex, so that the difference can be seen.
      if (found.Same) {
        row += "  same";
      } else {
        row += "  differs: ";
        AppendHex(row, found.Stored, options.Style.Full);
      }
      row += '\n';
    }
    Out(row);
    // An extent of 0 would leave the position where it is and loop for ever. The row has been
    // printed by then, so the string still shows.
    if (found.Extent == 0) {
      reason = "the string there occupies 0 bytes";
      break;
    }
    // A string is printed whole if it starts before --to, so the position may pass it: with --to
    // 10, a string at 8 of extent 5 is listed and the walk stops at 13.
    at += found.Extent;
  }
  if (options.Style.Json)
    Out(JsonLine({{"stop", at}, {"reason", reason}}));
  else
    Out("stop at " + std::to_string(at) + ": " + reason + "\n");
  return DoneExit;
}

struct TWalkOptions {
  TPluginOptions Plugin;
  std::string File, From, To;
};

}  // namespace

TCommand AddWalkCommand(CLI::App& app) {
  auto options = std::make_shared<TWalkOptions>();
  CLI::App* command = AddPluginCommand(app, "walk", "the strings laid end to end", options->Plugin);
  AddTableOption(command, options->Plugin);
  command->add_option("FILE", options->File, "the data")->required();
  command->add_option("--from", options->From, "the first position (default 0)");
  command->add_option("--to", options->To, "stop at this position (default: the end)");
  // The range is checked before RunWalk reads the file, so a reversed one costs no reading and no
  // plug-in.
  return {command, [options, command] {
            TakeTable(command, options->Plugin);
            RequireOrderedRange(options->From, options->To);
            return RunWalk(options->Plugin, options->File, options->From, options->To);
          }};
}
