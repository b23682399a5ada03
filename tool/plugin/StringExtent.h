#pragma once
#include <stdint.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/HostPlugin.h"

// How many bytes of the data a string occupies from its position: its extent.
// The host's interface does not say. GetStrings gives the string without its
// framing (a count, say), and GetData gives what writing it back stores, which
// a plug-in may cut (a count of 300 characters stored as 255). The framing
// GetData adds to a short piece of the same string, added to the string's
// length, gives the extent wherever writing back cuts nothing. Where the
// stored bytes stand in the data, they are the extent, and the rule is
// checked against them.

// A string of up to this many bytes is its own short piece; a longer one gives
// its first and last bytes, this many in all, far below any cap.
const size_t ShortPieceBytes = 64;

// What ExtentAt keeps of the string itself: all, as the commands that show it
// need; or, for a job of many strings, only its bytes or only their lengths.
enum class TKept { All, Bytes, Lengths };

struct TStringExtent {
  std::string Bytes;      // the string GetStrings gives: its first node (but with Lengths)
  std::string Stored;     // what GetData gives for that list: writing it back unchanged (only with All)
  size_t Length = 0;        // of the string, kept or not
  size_t StoredLength = 0;  // of what writing it back stores
  char Last = 0;            // the string's last byte, where it has one
  int64_t Framing = 0;    // what GetData adds to a short piece of the string
  int64_t Estimate = 0;   // Bytes' length and Framing, no further than the end of the data
  int64_t Extent = 0;     // Stored's length where Same, else Estimate
  bool Same = false;      // Stored stands in the data at the position
  bool Exact = false;     // Same, and Estimate agrees with it
};

// The string at `position` of `data`, which must be the plug-in's data view.
// False, leaving *extent as it was, when GetStrings gives null there.
bool ExtentAt(THostPlugin& plugin, std::string_view data, int32_t position, TStringExtent* extent,
              TKept kept = TKept::All);

// The JSON fields of a row: extent, extent_exact, stored_length, stored (hex)
// and same; each null for no string.
nlohmann::json ExtentFields(const TStringExtent* extent);
// The same fields set in `row` in place, for a row object kept from string to
// string; with TExtentFields looked up once, as TStringFields (Rows.h).
void SetExtentFields(nlohmann::json& row, const TStringExtent& extent);
struct TExtentFields {
  nlohmann::json *Extent, *Exact, *StoredLength, *Stored, *Same;
};
TExtentFields ExtentFieldsOf(nlohmann::json& row);
void SetExtentFields(const TExtentFields& fields, const TStringExtent& extent);

// "extent 602", with " (estimate)" unless it is exact.
std::string ExtentText(const TStringExtent& extent);
void AppendExtentText(std::string& out, const TStringExtent& extent);

// Empty where the rule held, else a warning line that says the estimates of
// this plug-in may be wrong: its stored bytes stand in the data, yet the rule
// gives another extent.
std::string RuleWarning(const TStringExtent& extent, int64_t position);
