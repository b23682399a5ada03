// tbx info: what the plug-in is, as loaded and as measured.
#include "plugin/CallProbe.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "output/Console.h"
#include "plugin/ImageInfo.h"
#include "plugin/SampleData.h"
#include "plugin/Session.h"
#include "host/HostMemory.h"

namespace {

// Gathers everything about the plug-in first and prints it after, as one JSON object or as aligned
// text. Part of it is what the plug-in says of itself through its own calls, part is read from its
// loaded module, and part is measured by calling its exports on sample data. The measured results
// share their index with ExportTable, which ties each one to its export.
int RunInfo(const TPluginOptions& options) {
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  THostPlugin& plugin = session.Plugin;
  HostString text = nullptr;
  plugin.Description(&text);
  // The characters are copied into a std::string before the release, since the host string may not
  // be read after it.
  std::string description = Bytes(text);
  HostRelease(text);
  bool needEnd = plugin.NeedEnd();
  int method = plugin.GetMethod();
  GuardedData sample(SampleData());
  // One result per export, in the order of ExportTable: how many bytes the call took off the
  // stack, and whether it kept the registers a caller relies on.
  std::array<TCallCheck, ExportCount> calls = ProbeEveryExport(plugin, sample);
  std::vector<TImport> imports = ImportsOf(plugin.Module);
  std::string module = ExportedModuleName(plugin.Module);
  bool standIn = session.Allocator.Accounting.Present();
  std::string allocator = Utf8(session.Allocator.Path);

  if (options.Style.Json) {
    nlohmann::json exports = nlohmann::json::array();
    // The same `i` indexes ExportTable, ByName, ByOrdinal and calls, so these must keep one order.
    // An export is sound by ordinal when both lookups gave the same address.
    for (int i = 0; i < ExportCount; ++i)
      exports.push_back({{"name", ExportTable[i].Name},
                         {"ordinal", ExportTable[i].Ordinal},
                         {"same_by_ordinal", plugin.ByName[i] == plugin.ByOrdinal[i]},
                         {"bytes_removed", calls[i].BytesRemoved},
                         {"bytes_expected", ExportTable[i].ArgumentBytes},
                         {"registers_kept", calls[i].RegistersKept != 0}});
    nlohmann::json importList = nlohmann::json::array();
    for (const TImport& import : imports) importList.push_back({{"library", import.Library}, {"functions", import.Functions}});
    Out(JsonLine({{"module", module},
                  {"file", Utf8(session.PluginPath)},
                  {"description", description},
                  {"method", method},
                  {"need_end", needEnd},
                  {"allocator", allocator},
                  {"stand_in", standIn},
                  {"exports", exports},
                  {"imports", importList}}));
    return 0;
  }
  std::string out = "module       " + module + "\nfile         " + Utf8(session.PluginPath) + "\ndescription  " +
                    description + "\nmethod       " + std::to_string(method) + "\nNeedEnd      " +
                    (needEnd ? "true" : "false") + "\nallocator    " + allocator +
                    (standIn ? " (the accounting stand-in)" : "") + "\nexports      ordinal  bytes removed\n";
  for (int i = 0; i < ExportCount; ++i) {
    // With a name of up to 14 characters and numbers within their widths, a row with both notes
    // takes 99 characters, so it fits; snprintf would cut a longer one. A longer note or column
    // has to be counted against this size.
    char row[160];
    // A function that clears its own 8 bytes of arguments shows "8 of 8"; one that leaves them to
    // its caller shows "0 of 8".
    std::snprintf(row, sizeof row, "  %-14s %3d  %3d of %2d%s%s\n", ExportTable[i].Name, ExportTable[i].Ordinal,
                  calls[i].BytesRemoved, ExportTable[i].ArgumentBytes,
                  plugin.ByName[i] == plugin.ByOrdinal[i] ? "" : "  (the ordinal is another function)",
                  calls[i].RegistersKept ? "" : "  (changed EBX, ESI, EDI or EBP)");
    out += row;
  }
  out += "imports\n";
  for (const TImport& import : imports) {
    out += "  " + import.Library + ":";
    for (const std::string& function : import.Functions) out += " " + function;
    out += "\n";
  }
  Out(out);
  return 0;
}

}  // namespace

// The options are shared with the lambda because parsing fills them only after this function has
// returned.
TCommand AddInfoCommand(CLI::App& app) {
  auto options = std::make_shared<TPluginOptions>();
  CLI::App* command = AddPluginCommand(app, "info", "the plug-in's exports, imports, constants and allocator",
                                       *options);
  return {command, [options] { return RunInfo(*options); }};
}
