/*
 * Works out how many bytes a string takes up in the plug-in's data and how far that number can be
 * relied on. ExtentAt gets two answers: the stored form, if it stands in the data at the position,
 * and an estimate from the string's length plus the framing measured on a short piece. The rest
 * turns the result into JSON fields, text, or a warning where the two answers disagree.
 */
#include "StringExtent.h"

#include <algorithm>

#include "output/JsonText.h"
#include "PluginCalls.h"
#include "output/Rows.h"

// The piece keeps the string's head and tail, so that its start and its end
// (a terminator, say) are as in the string, and its parity, so that a format
// that rounds an odd byte does so alike; the tail starts on a character.
struct TShortPiece {
  // One byte more than ShortPieceBytes, for a long string of odd length.
  char Bytes[ShortPieceBytes + 1];
  size_t Size = 0;  // 0: the string is its own short piece
};

static void TakeShortPiece(std::string_view bytes, TShortPiece* piece) {
  if (bytes.size() <= ShortPieceBytes) return;
  // 300 bytes give 32 + 32 = 64; 101 bytes give 32 + 33 = 65, odd like the string itself. A string
  // that returned above leaves Size at 0, which ExtentAt tests.
  size_t head = ShortPieceBytes / 2, tail = ShortPieceBytes / 2 + bytes.size() % 2;
  bytes.copy(piece->Bytes, head, 0);
  bytes.copy(piece->Bytes + head, tail, bytes.size() - tail);
  piece->Size = head + tail;
}

bool ExtentAt(THostPlugin& plugin, std::string_view data, int32_t position, TStringExtent* extent, TKept kept) {
  TStringExtent& found = *extent;  // filled in place: a walk's one extent keeps its strings' blocks
  // Bytes from the position to the end of the data, 0 when the position lies past it. The
  // subtraction is done in 64 bits.
  const int64_t room = std::max<int64_t>(0, static_cast<int64_t>(data.size()) - position);
  TShortPiece piece;
  // The two views are used inside the callback alone; what is needed afterwards is copied into
  // `found` and `piece`.
  const bool any = WithStringAt(plugin, position, [&](std::string_view bytes, std::string_view stored) {
    found.Length = bytes.size();
    found.StoredLength = stored.size();
    found.Last = bytes.empty() ? 0 : bytes.back();
    // clear and assign reuse the string's block, so a walk over many strings seldom allocates.
    if (kept == TKept::Lengths) found.Bytes.clear();
    else found.Bytes.assign(bytes);
    if (kept == TKept::All) found.Stored.assign(stored);
    else found.Stored.clear();
    // A negative position must be ruled out before the cast to size_t, and stored bytes longer
    // than the room cannot stand there.
    found.Same = position >= 0 && stored.size() <= static_cast<uint64_t>(room) &&
                 data.compare(static_cast<size_t>(position), stored.size(), stored) == 0;
    TakeShortPiece(bytes, &piece);
  });
  if (!any) return false;
  const int64_t length = static_cast<int64_t>(found.Length);
  // Suppose a one-byte count and a cap of 255: a string of 300 bytes is stored as 256, and 256 -
  // 300 would give a framing of -44. Its 64-byte piece is stored as 65, which gives 1, and so an
  // estimate of 301.
  found.Framing = piece.Size ? static_cast<int64_t>(EncodedSize(plugin, piece.Bytes, piece.Size)) - static_cast<int64_t>(piece.Size)
                             : static_cast<int64_t>(found.StoredLength) - length;
  found.Estimate = std::clamp<int64_t>(length + found.Framing, 0, room);
  // Bytes found in the data outrank the estimate. Exact also needs the estimate to agree: with 11
  // stored bytes found, a length of 10 and a framing of 1 make it exact, a framing of 2 does not.
  found.Extent = found.Same ? static_cast<int64_t>(found.StoredLength) : found.Estimate;
  found.Exact = found.Same && found.Estimate == found.Extent;
  return true;
}

nlohmann::json ExtentFields(const TStringExtent* extent) {
  if (!extent)
    return {{"extent", nullptr}, {"extent_exact", nullptr}, {"stored_length", nullptr}, {"stored", nullptr},
            {"same", nullptr}};
  nlohmann::json fields = nlohmann::json::object();
  SetExtentFields(fields, *extent);
  return fields;
}

TExtentFields ExtentFieldsOf(nlohmann::json& row) {
  // The pointers lead into `row`, so they hold only as long as it and these members do.
  return {&Member(row, "extent"), &Member(row, "extent_exact"), &Member(row, "stored_length"), &Member(row, "stored"),
          &Member(row, "same")};
}

// The stored length written here is that of Stored itself, so the extent has to come from ExtentAt
// with TKept::All; with the other kinds Stored is empty and the field would be 0.
void SetExtentFields(const TExtentFields& fields, const TStringExtent& extent) {
  *fields.Extent = extent.Extent;
  *fields.Exact = extent.Exact;
  *fields.StoredLength = extent.Stored.size();
  AppendHex(EmptiedString(*fields.Stored), extent.Stored);
  *fields.Same = extent.Same;
}

void SetExtentFields(nlohmann::json& row, const TStringExtent& extent) { SetExtentFields(ExtentFieldsOf(row), extent); }

void AppendExtentText(std::string& out, const TStringExtent& extent) {
  out += "extent ";
  out += std::to_string(extent.Extent);
  if (!extent.Exact) out += " (estimate)";
}

std::string ExtentText(const TStringExtent& extent) {
  std::string text;
  AppendExtentText(text, extent);
  return text;
}

std::string RuleWarning(const TStringExtent& extent, int64_t position) {
  // Without Same there is nothing to check the rule against, so that case gives no warning either.
  if (!extent.Same || extent.Exact) return "";
  return "tbx: warning: at " + std::to_string(position) + " the " + std::to_string(extent.StoredLength) +
         " bytes that writing back stores stand in the data, but the string's length and its framing give " +
         std::to_string(extent.Estimate) + "; extents marked as estimates may be wrong for this plug-in\n";
}
