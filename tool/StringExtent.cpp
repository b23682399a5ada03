/*
 * Finds how many bytes of the data a string takes, from two sources: the bytes StringAt gives as
 * its stored form, and its length plus a framing overhead. If the stored form stands in the data
 * at that position, its size is the extent; otherwise the estimate serves. The extent is exact
 * only when both agree. The remaining functions put the result into JSON, text or a warning.
 */
#include "StringExtent.h"

#include <algorithm>

#include "PluginCalls.h"
#include "Rows.h"

// The piece keeps the string's head and tail, so that its start and its end
// (a terminator, say) are as in the string, and its parity, so that a format
// that rounds an odd byte does so alike; the tail starts on a character.
static std::string ShortPiece(const std::string& bytes) {
  // The two halves add up to an even number, and the tail takes one more byte for an odd length.
  // The string must be longer than ShortPieceBytes, as FramingOf ensures, or the start of the tail
  // could wrap below zero.
  size_t tail = ShortPieceBytes / 2 + bytes.size() % 2;
  std::string piece;
  piece.reserve(ShortPieceBytes / 2 + tail);
  piece.append(bytes, 0, ShortPieceBytes / 2).append(bytes, bytes.size() - tail, tail);
  return piece;
}

// Framing is stored size less string length: 5 bytes stored as 7 give 2. It is signed because a
// stored form may be shorter than its string. A long string is measured by its piece, on the
// assumption that framing does not grow with length.
static int64_t FramingOf(THostPlugin& plugin, const std::string& bytes, const std::string& stored) {
  if (bytes.size() <= ShortPieceBytes) return static_cast<int64_t>(stored.size()) - static_cast<int64_t>(bytes.size());
  const std::string piece = ShortPiece(bytes);
  return static_cast<int64_t>(EncodedLength(plugin, piece)) - static_cast<int64_t>(piece.size());
}

// On false, the caller's extent is left as it was.
bool ExtentAt(THostPlugin& plugin, const std::string& data, int32_t position, TStringExtent* extent) {
  TStringExtent found;
  if (!StringAt(plugin, position, &found.Bytes, &found.Stored)) return false;
  int64_t room = std::max<int64_t>(0, static_cast<int64_t>(data.size()) - position);
  found.Framing = FramingOf(plugin, found.Bytes, found.Stored);
  // With 100 bytes of data and position 90, room is 10, so an estimate of 12 is cut to 10.
  found.Estimate = std::clamp<int64_t>(static_cast<int64_t>(found.Bytes.size()) + found.Framing, 0, room);
  // The sign is tested before the cast, which would turn a negative position into a huge offset.
  found.Same = position >= 0 && found.Stored.size() <= static_cast<uint64_t>(room) &&
               data.compare(static_cast<size_t>(position), found.Stored.size(), found.Stored) == 0;
  found.Extent = found.Same ? static_cast<int64_t>(found.Stored.size()) : found.Estimate;
  found.Exact = found.Same && found.Estimate == found.Extent;
  *extent = std::move(found);
  return true;
}

// A null extent gives the same keys with null values, so rows keep one shape.
nlohmann::json ExtentFields(const TStringExtent* extent) {
  if (!extent)
    return {{"extent", nullptr}, {"extent_exact", nullptr}, {"stored_length", nullptr}, {"stored", nullptr},
            {"same", nullptr}};
  return {{"extent", extent->Extent}, {"extent_exact", extent->Exact}, {"stored_length", extent->Stored.size()},
          {"stored", HexOf(extent->Stored)}, {"same", extent->Same}};
}

std::string ExtentText(const TStringExtent& extent) {
  return "extent " + std::to_string(extent.Extent) + (extent.Exact ? "" : " (estimate)");
}

// Warns only when the stored bytes match but the estimate does not; a mismatch with the data says
// nothing about the framing rule.
std::string RuleWarning(const TStringExtent& extent, int64_t position) {
  if (!extent.Same || extent.Exact) return "";
  return "tbx: warning: at " + std::to_string(position) + " the " + std::to_string(extent.Stored.size()) +
         " bytes that writing back stores stand in the data, but the string's length and its framing give " +
         std::to_string(extent.Estimate) + "; extents marked as estimates may be wrong for this plug-in\n";
}
