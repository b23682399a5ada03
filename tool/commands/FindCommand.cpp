// tbx find: where the plug-in reads strings that hold a text, which places
// hold pointers to given positions, and which runs of values look like
// pointer tables.
#include "commands/Commands.h"
#include "output/Console.h"
#include "system/Files.h"
#include "find/Find.h"
#include "plugin/Pieces.h"
#include "base/ToolError.h"
#include "base/Numbers.h"
#include "translation/PointerSearch.h"

namespace {

// --base: decimal or 0x hex, a minus allowed, within 32 bits either way.
int64_t ParseBase(const std::string& text) {
  int64_t base = 0;
  if (!ParseNumber(text, -0xFFFFFFFFll, 0xFFFFFFFF, &base))
    throw TToolError("bad --base '" + text + "': a number within 32 bits, decimal or 0x hex, a minus allowed");
  return base;
}

// --size, --order and --base as a table's layout.
TPointerTable PointerLayout(const TFindOptions& find) {
  if (!find.Size || find.Order.empty()) throw TToolError("--pointers-to needs --size N (1 to 4) and --order le or be");
  TPointerTable table;
  table.Size = *find.Size;
  if (table.Size < 1 || table.Size > 4) throw TToolError("bad --size " + std::to_string(table.Size) + ": 1 to 4 bytes");
  if (!ParseByteOrder(find.Order, &table.BigEndian))
    throw TToolError("bad --order '" + find.Order + "': le or be (little or big endian)");
  table.Base = find.Base.empty() ? 0 : ParseBase(find.Base);
  return table;
}

}  // namespace

int RunFind(const TPluginOptions& options, const TFindOptions& find) {
  const int modes = !!find.Text + !find.PointersTo.empty() + find.Tables;
  if (modes != 1) throw TToolError("find needs one of --text T, --pointers-to POS... or --tables");
  TPointerTable layout;
  std::vector<int64_t> positions;
  if (!find.PointersTo.empty()) {
    layout = PointerLayout(find);
    for (const std::string& position : find.PointersTo) positions.push_back(ParsePosition(position));
  }
  std::string data = ReadWholeFile(find.File);
  TCharacterTable table;
  if (!find.Table.empty()) table = ParseCharacterTable(ReadWholeFile(find.Table), find.Table);
  TSession session;
  OpenSession(session, options.Plugin, options.Allocator);
  session.Plugin.SetVariables(data.data(), static_cast<int32_t>(data.size()));
  const TFindContext context{session, data, options.Style, find.Table.empty() ? nullptr : &table};
  if (find.Text) return FindText(context, *find.Text, find.All);
  if (find.Tables) return FindTablesIn(context, find.Most);
  return FindPointers(context, layout, positions);
}
