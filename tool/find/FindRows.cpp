/*
 * Formats found strings for output, as text alone or as a row with its extent; JSON is treated
 * like Full.
 */
#include "Find.h"

std::string FoundText(const TFindContext& context, const std::string& bytes) {
  std::string text;
  AppendRowText(text, bytes, context.Style, context.Style.Full || context.Style.Json);
  return text;
}

std::string FoundRow(const TFindContext& context, int64_t position, const TStringExtent& extent) {
  return StringRow(context.Style, position, &extent.Bytes, ExtentFields(&extent), ExtentText(extent));
}
