// tbx find: the strings that hold a text (each occurrence once, at its
// likeliest real start), which places hold pointers to given positions, and
// which runs of values look like pointer tables.
#include <optional>

#include "CommandOptions.h"
#include "Commands.h"
#include "system/Files.h"
#include "find/Find.h"
#include "jobs/TableFile.h"
#include "plugin/Pieces.h"
#include "base/ToolError.h"
#include "base/Numbers.h"
#include "translation/MapForms.h"
#include "translation/PointerSearch.h"

namespace {

struct TFindOptions {
  std::string File;
  std::optional<std::string> Text;      // --text: shown text to look for
  std::vector<std::string> PointersTo;  // --pointers-to positions
  std::optional<int> Size;              // and the pointers' layout
  std::string Order, Base;
  std::vector<std::string> Maps;        // --map: for --pointers-to one, for --tables each tried
  std::string Output;                   // -o: the places found as a pointer list
  bool Tables = false;
  std::string Table;  // --table: a character table in place of the view
  bool All = false;   // --text: every position that holds the text, searched whole; --tables: every candidate
  TTablesAsked Asked;  // --tables
};

// --base: decimal or 0x hex, a minus allowed, within 32 bits either way.
int64_t ParseBase(const std::string& text) {
  int64_t base = 0;
  if (!ParseNumber(text, -0xFFFFFFFFll, 0xFFFFFFFF, &base))
    throw TToolError("bad --base '" + text + "': a number within 32 bits, decimal or 0x hex, a minus allowed");
  return base;
}

// --map NAME[:PARAMS] into *table; throws TToolError for a bad one.
void ParseMapOption(const std::string& map, TPointerTable* table) {
  std::string error;
  if (!ParseMapPart("map=" + map, table, &error)) throw TToolError("bad --map '" + map + "': " + error);
}

// The maps that --tables tries.
std::vector<TAddressMap> TableMaps(const TFindOptions& find) {
  std::vector<TAddressMap> maps;
  for (const std::string& map : find.Maps) {
    TPointerTable table;
    ParseMapOption(map, &table);
    if (table.Map.Kind == TMapKind::BankByte)
      throw TToolError("--tables --map " + map + ": --tables reads table-bank, bank32k or flat4m, no bank bytes");
    maps.push_back(table.Map);
  }
  return maps;
}

// --size, --order and --base or --map as a table's layout.
TPointerTable PointerLayout(const TFindOptions& find) {
  if (!find.Size || find.Order.empty()) throw TToolError("--pointers-to needs --size N (1 to 4) and --order le or be");
  TPointerTable table;
  table.Size = *find.Size;
  if (table.Size < 1 || table.Size > 4) throw TToolError("bad --size " + std::to_string(table.Size) + ": 1 to 4 bytes");
  if (!ParseByteOrder(find.Order, &table.BigEndian))
    throw TToolError("bad --order '" + find.Order + "': le or be (little or big endian)");
  if (find.Maps.size() > 1) throw TToolError("--pointers-to reads through one --map, not " + std::to_string(find.Maps.size()));
  const std::string map = find.Maps.empty() ? "" : find.Maps[0];
  if (!find.Base.empty() && !map.empty())
    throw TToolError("--base " + find.Base + " and --map " + map + " are both given; a pointer's value takes one");
  std::string error;
  if (find.Base == "here" || find.Base == "table" || find.Base == "after") {
    ParseMapPart("base=" + find.Base, &table, &error);
  } else if (!map.empty()) {
    ParseMapOption(map, &table);
  } else {
    table.Base = find.Base.empty() ? 0 : ParseBase(find.Base);
  }
  table.Start = table.Map.Header;  // each place is a table of its own: those in a header are in no bank
  const std::string problem = MapProblem(table);
  if (!problem.empty()) throw TToolError("bad --map '" + map + "' for --size " + std::to_string(table.Size) + ": " + problem);
  return table;
}

int RunFind(const TPluginOptions& options, const TFindOptions& find) {
  const int modes = !!find.Text + !find.PointersTo.empty() + find.Tables;
  if (modes != 1) throw TToolError("find needs one of --text T, --pointers-to POS... or --tables");
  if (find.All && !find.PointersTo.empty()) throw TToolError("--all goes with --text or --tables");
  if (find.Text && !find.Maps.empty()) throw TToolError("--map goes with --pointers-to or --tables");
  const std::vector<TAddressMap> tableMaps = find.Tables ? TableMaps(find) : std::vector<TAddressMap>();
  TPointerTable layout;
  std::vector<int64_t> positions;
  if (!find.PointersTo.empty()) {
    layout = PointerLayout(find);
    for (const std::string& position : find.PointersTo) positions.push_back(ParsePosition(position));
  }
  std::string data = ReadWholeFile(find.File);
  TOutputStyle style = options.Style;
  if (!find.Table.empty())
    style.Table = std::make_shared<const TCharacterTable>(LoadTable(find.Table).Table);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  const TFindContext context{session, data, style, style.Table.get()};
  if (find.Text) return FindText(context, *find.Text, find.All);
  if (find.Tables) {
    TTablesAsked asked = find.Asked;
    asked.All = find.All;
    asked.Maps = tableMaps;
    return FindTablesIn(context, asked);
  }
  return FindPointers(context, layout, positions, find.Output);
}

}  // namespace

TCommand AddFindCommand(CLI::App& app) {
  auto options = std::make_shared<TWithPlugin<TFindOptions>>();
  TFindOptions& find = options->Own;
  CLI::App* command = AddPluginCommand(app, "find", "strings that hold a text, pointers to positions, pointer tables",
                                       options->Plugin, "--view");  // here --text is the text to look for
  command->add_option("FILE", find.File, "the data")->required();
  command->add_option("--text", find.Text, "strings that hold TEXT (escapes allowed)");
  command->add_flag("--all", find.All,
                    "--text: every position that reads a string holding the text, in the order of the data; "
                    "--tables: candidates below the threshold too");
  CLI::Option* pointersTo = command->add_option("--pointers-to", find.PointersTo, "places holding pointers to POS");
  command->add_option("--size", find.Size, "bytes a pointer: 1 to 4")->needs(pointersTo);
  command->add_option("--order", find.Order, "le or be")->needs(pointersTo);
  command->add_option("--base", find.Base,
                      "a pointer's value plus BASE is its position (default 0); here, table or after: from the place")
      ->needs(pointersTo);
  command->add_option("--map", find.Maps,
                      "a pointer's value through a map: table-bank:SIZE:WINDOW[:HEADER], "
                      "bank-byte:AT:SIZE:WINDOW[:HEADER], bank32k[:HEADER], flat4m[:HEADER]; --tables tries each given")
      ->type_name("NAME[:PARAMS]")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->expected(1)->allow_extra_args(false);
  command->add_option("-o", find.Output, "--pointers-to: the places found as a --pointer-list file too")
      ->type_name("FILE")
      ->needs(pointersTo);
  CLI::Option* tables = command->add_flag("--tables", find.Tables, "candidate pointer tables, as --pointers forms");
  command->add_option("--max", find.Asked.Most, "tables to show (default 20)")->check(CLI::Range(1, INT32_MAX))
      ->needs(tables);
  command->add_option("--min", find.Asked.FewestStrings, "the fewest strings a table leads to (default 6)")
      ->check(CLI::Range(2, INT32_MAX))
      ->needs(tables);
  command->add_option("--table", find.Table, "a character table (FILE, or FILE#NAME for its table NAME) in place of the view");
  return {command, [options, command] {
            RefuseViewWithTable(command, "--view", options->Own.Table);
            return RunFind(options->Plugin, options->Own);
          }};
}
