// tbx walk: the strings laid end to end, each stepped over by the bytes that
// writing it back would take, and whether those are the bytes that stand there.
#include "Commands.h"
#include "Console.h"
#include "Files.h"
#include "PluginCalls.h"
#include "Session.h"

int RunWalk(const TPluginOptions& options, const std::string& file, const std::string& from, const std::string& to) {
  int32_t position = from.empty() ? 0 : ParsePosition(from);
  std::string data = ReadWholeFile(file);
  int64_t end = static_cast<int64_t>(data.size());
  // A --to beyond the data is cut to its end. For 100 bytes and --to 200 the walk ends with "end
  // of data", since that test comes first in the loop.
  int64_t stop = to.empty() ? end : std::min<int64_t>(ParsePosition(to), end);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));

  std::string reason;
  int64_t at = position;
  for (;;) {
    if (at >= end) {
      reason = "end of data";
      break;
    }
    // Only a string's start is held against --to, so one that begins before it is still listed
    // when it runs past.
    if (at >= stop) {
      reason = "reached --to";
      break;
    }
    std::string bytes, stored;
    // Without a string there is no length to step by, so the walk prints an empty row and ends.
    if (!StringAt(session.Plugin, static_cast<int32_t>(at), &bytes, &stored)) {
      Out(StringRow(options.Style, at, nullptr));
      reason = "no string here";
      break;
    }
    // The comparison stops at the end of the data, so a stored form that runs past it counts as
    // different.
    bool same = data.compare(static_cast<size_t>(at), stored.size(), stored) == 0 &&
                static_cast<uint64_t>(at) + stored.size() <= data.size();
    std::string note = "takes " + std::to_string(stored.size()) + (same ? "  same" : "  differs: " + HexOf(stored, options.Style.Full));
    Out(StringRow(options.Style, at, &bytes,
                  {{"takes", stored.size()}, {"same", same}, {"stored", HexOf(stored)}}, note));
    // A step of 0 would visit the same position forever.
    if (stored.empty()) {
      reason = "writing it back takes 0 bytes";
      break;
    }
    // The step is taken even when the bytes differ: 7 stored bytes at 10 lead to 17. The final
    // position can therefore lie past the end of the data.
    at += static_cast<int64_t>(stored.size());
  }
  if (options.Style.Json)
    Out(JsonLine({{"stop", at}, {"reason", reason}}));
  else
    Out("stop at " + std::to_string(at) + ": " + reason + "\n");
  return 0;
}
