/*
 * Turns the last part of a pointer form into the Base and Map of a TPointerTable and back into
 * text, and checks that map against the rest of the table. Parsing goes by prefix: "base=" and
 * "map=" have their own branches, and other text that is not empty must be a plain number. The
 * parser looks at the text alone, so MapProblem gives a sound answer only once Size, Start, Count
 * and Step are filled in too. Failures come back as message text, and nothing is kept between
 * calls.
 */
#include "MapForms.h"

#include <algorithm>
#include <vector>

#include "base/Numbers.h"

const char* const MapPartForms =
    "BASE, base=here|table|after, map=table-bank:SIZE:WINDOW[:HEADER], map=bank-byte:AT:SIZE:WINDOW[:HEADER], "
    "map=bank32k[:HEADER] or map=flat4m[:HEADER]";

namespace {

const int64_t MostPosition = 0x7FFFFFFF;

// Empty fields are kept, so "bank32k:" gives "bank32k" and "". The result has at least one field
// even for empty text, which is why callers may read fields[0] unchecked.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(':', at);
    fields.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return fields;
    at = next + 1;
  }
}

bool Number(const std::string& text, int64_t least, int64_t most, int64_t* value, const std::string& what,
            std::string* error) {
  // One leading plus is dropped before parsing; a lone "+" is passed on as it is.
  if (ParseNumber(text.size() > 1 && text[0] == '+' ? text.substr(1) : text, least, most, value)) return true;
  *error = what + " '" + text + "' is not a number from " + HexNumber(least) + " to " + HexNumber(most);
  return false;
}

bool ParseBanked(const std::vector<std::string>& fields, TAddressMap* map, std::string* error) {
  const std::string& name = fields[0];
  // Both the number of fields without HEADER and the index where HEADER would stand:
  // table-bank:0x4000:0x8000 has 3 fields, so a header would be fields[3].
  const size_t header = name == "bank32k" || name == "flat4m" ? 1 : name == "table-bank" ? 3 : 4;
  if (fields.size() != header && fields.size() != header + 1) {
    *error = "write map=table-bank:SIZE:WINDOW[:HEADER], map=bank-byte:AT:SIZE:WINDOW[:HEADER], "
             "map=bank32k[:HEADER] or map=flat4m[:HEADER]";
    return false;
  }
  // ParseMapPart has already refused other names, so the last branch can only be bank-byte.
  map->Kind = name == "bank32k" ? TMapKind::Banks32K
              : name == "flat4m" ? TMapKind::Flat4M
              : name == "table-bank" ? TMapKind::TableBank
                                     : TMapKind::BankByte;
  size_t at = 1;
  if (map->Kind == TMapKind::BankByte && !Number(fields[at++], -MostPosition, MostPosition, &map->BankAt, "AT", error))
    return false;
  // True for the two kinds that take SIZE and WINDOW; AT, when present, has already moved `at`
  // past itself.
  if (header >= 3) {
    if (!Number(fields[at++], 1, MostPosition, &map->BankSize, "SIZE", error)) return false;
    if (!Number(fields[at++], 0, 0xFFFFFFFF, &map->Window, "WINDOW", error)) return false;
  }
  // Here `at` equals `header` for each kind. Without the field, Header keeps its default.
  return fields.size() == header || Number(fields[at], 0, MostPosition, &map->Header, "HEADER", error);
}

}  // namespace

// Base and Map are reset first, so nothing of an earlier form survives. After a failure the table
// may hold a partly read map.
bool ParseMapPart(const std::string& text, TPointerTable* table, std::string* error) {
  table->Base = 0;
  table->Map = TAddressMap();
  if (text.empty()) return true;
  if (text.compare(0, 5, "base=") == 0) {
    const std::string base = text.substr(5);
    if (base == "here") table->Map.Kind = TMapKind::FromHere;
    else if (base == "table") table->Map.Kind = TMapKind::FromTable;
    else if (base == "after") table->Map.Kind = TMapKind::FromAfter;
    else if (!ParseNumber(base, -0xFFFFFFFFll, 0xFFFFFFFF, &table->Base)) {
      *error = "'" + text + "' is not base=here, base=table, base=after or base=NUMBER";
      return false;
    }
    return true;
  }
  if (text.compare(0, 4, "map=") == 0) {
    const std::vector<std::string> fields = Fields(text.substr(4));
    if (fields[0] != "table-bank" && fields[0] != "bank-byte" && fields[0] != "bank32k" && fields[0] != "flat4m") {
      *error = "map '" + fields[0] + "' is not table-bank, bank-byte, bank32k or flat4m";
      return false;
    }
    if (ParseBanked(fields, &table->Map, error)) return true;
    *error = "'" + text + "': " + *error;
    return false;
  }
  // The same range as base=NUMBER, which is stored identically.
  if (ParseNumber(text, -0xFFFFFFFFll, 0xFFFFFFFF, &table->Base)) return true;
  *error = "BASE '" + text + "' is not a number within 32 bits (a minus allowed), nor " +
           "base=here|table|after or map=NAME[:PARAMS]";
  return false;
}

std::string MapProblem(const TPointerTable& table) {
  const TAddressMap& map = table.Map;
  const std::string size = std::to_string(table.Size);
  switch (map.Kind) {
    case TMapKind::Plus:
    case TMapKind::FromHere:
    case TMapKind::FromTable:
    case TMapKind::FromAfter: return "";
    case TMapKind::Banks32K:
    case TMapKind::Flat4M:
      return table.Size >= 3 ? "" : "a 24-bit address needs SIZE 3 or 4, not " + size;
    case TMapKind::TableBank:
    case TMapKind::BankByte: break;
  }
  if (map.Kind == TMapKind::BankByte && table.Size > 3) return "a pointer with a bank byte has SIZE 1 to 3, not " + size;
  // The window may end exactly at the limit: with SIZE 2, 0x8000 + 0x8000 = 0x10000 fits, while
  // 0xC000 + 0x8000 = 0x14000 does not. The 64-bit shift keeps SIZE 4 from overflowing.
  if (map.Window + map.BankSize > int64_t(1) << (8 * table.Size))
    return "the window " + HexNumber(map.Window) + " of " + HexNumber(map.BankSize) + " bytes does not fit in " + size +
           (table.Size == 1 ? " byte" : " bytes");
  if (map.Kind == TMapKind::TableBank && table.Start < map.Header)
    return "the table at " + HexNumber(table.Start) + " lies in the header of " + HexNumber(map.Header) + " bytes, in no bank";
  if (map.Kind == TMapKind::BankByte) {
    if (map.BankAt >= 0 && map.BankAt < table.Size) return "the bank byte at " + HexNumber(map.BankAt) + " is a byte of the pointer";
    if (table.Start + map.BankAt < 0) return "the bank byte at " + HexNumber(map.BankAt) + " lies before the data";
    // The span from the lowest to the highest byte read for one pointer, gaps included: SIZE 2
    // gives 3 for AT 2 or -1, and 5 for AT 4. A single pointer has no neighbour to overlap, so
    // STEP then doesn't matter.
    const int64_t entry = std::max<int64_t>(table.Size, map.BankAt + 1) - std::min<int64_t>(0, map.BankAt);
    if (table.Count > 1 && entry > table.Step)
      return "a pointer and its bank byte take " + std::to_string(entry) + " bytes, more than STEP " +
             std::to_string(table.Step);
  }
  return "";
}

std::string MapPart(const TPointerTable& table) {
  const TAddressMap& map = table.Map;
  std::string part;
  switch (map.Kind) {
    case TMapKind::Plus: return table.Base ? HexNumber(table.Base) : "";
    case TMapKind::FromHere: return "base=here";
    case TMapKind::FromTable: return "base=table";
    case TMapKind::FromAfter: return "base=after";
    case TMapKind::TableBank: part = "map=table-bank"; break;
    case TMapKind::BankByte: part.append("map=bank-byte:").append(HexNumber(map.BankAt)); break;
    case TMapKind::Banks32K: part = "map=bank32k"; break;
    case TMapKind::Flat4M: part = "map=flat4m"; break;
  }
  if (map.Kind == TMapKind::TableBank || map.Kind == TMapKind::BankByte)
    part.append(":").append(HexNumber(map.BankSize)).append(":").append(HexNumber(map.Window));
  // A header of 0 is left out, as it adds nothing.
  if (map.Header) part.append(":").append(HexNumber(map.Header));
  return part;
}
