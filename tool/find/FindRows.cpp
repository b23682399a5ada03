#include "Find.h"

std::string FoundText(const TFindContext& context, const std::string& bytes) {
  const bool full = context.Style.Full || context.Style.Json;
  if (!context.Table) return TextView(bytes, context.Style.Text, full);
  if (full || bytes.size() <= CutBytes) return DecodeWithTable(*context.Table, bytes);
  return DecodeWithTable(*context.Table, bytes.substr(0, CutBytes)) + "...";
}

std::string FoundRow(const TFindContext& context, int64_t position, const TStringExtent& extent) {
  nlohmann::json fields = ExtentFields(&extent);
  if (!context.Table) return StringRow(context.Style, position, &extent.Bytes, fields, ExtentText(extent));
  if (context.Style.Json) {
    fields["text"] = DecodeWithTable(*context.Table, extent.Bytes);
    return StringRow(context.Style, position, &extent.Bytes, fields);
  }
  // The columns of StringRow, with the table's text.
  std::string head;
  AppendPositionColumns(head, position);
  return head + "  " + std::to_string(extent.Bytes.size()) + "  " +
         HexOf(extent.Bytes, context.Style.Full) + "  |" + FoundText(context, extent.Bytes) + "|  " +
         ExtentText(extent) + "\n";
}
