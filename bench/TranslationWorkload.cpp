/*
 * Generates the file that tbx is timed on and measures how long the plug-in's own calls take for
 * the same strings. Each string is encoded by the plug-in under test and appended behind a pointer
 * table, while its position and plain text are kept for the timing functions to replay. Those
 * functions must call SetVariables before GetStrings, as the plug-in reads from the block it was
 * last given. Lists from the plug-in go back through DisposeStrings, lists made here through
 * HostFreeList.
 */
#include "TranslationWorkload.h"

#include <algorithm>

#include "BestOf.h"
#include "host/HostMemory.h"
#include "tests/support/XorShift.h"

namespace {

const size_t ShortPiece = 64;  // what the extent's short piece holds at most

std::string Encoded(const TBenchPlugin& plugin, const TTextStringList* list) {
  HostString result = nullptr;
  plugin.GetData(&result, list);
  std::string bytes = Bytes(result);
  HostRelease(result);
  return bytes;
}

std::string EncodedPiece(const TBenchPlugin& plugin, const std::string& piece) {
  TTextStringList* list = HostMakeList({HostMakeString(piece)});
  std::string bytes = Encoded(plugin, list);
  HostFreeList(list);
  return bytes;
}

// The calls that reading one string and its extent makes.
uint64_t ReadOne(const TBenchPlugin& plugin, int32_t position, const std::string& shortPiece) {
  // The list is used without a null test, so `position` must be one where the plug-in finds a
  // string, as those in Positions are.
  TTextStringList* list = plugin.GetStrings(position, 0);
  uint64_t length = HostStringLength(list->First->Str);
  HostString stored = nullptr;
  plugin.GetData(&stored, list);
  length += HostStringLength(stored);
  HostRelease(stored);
  plugin.DisposeStrings(list);
  // `length` holds the text and its stored form together, hence twice the limit: 300 bytes of text
  // stored as 302 make 602, above 128, and cost one more encoding.
  if (length > 2 * ShortPiece) length += EncodedPiece(plugin, shortPiece).size();
  return length;
}

// The first string of `data` at `position`, its length; 0 for none.
uint64_t StringLength(const TBenchPlugin& plugin, const std::string& data, int32_t position) {
  plugin.SetVariables(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()), 0, 0, 0);
  TTextStringList* list = plugin.GetStrings(position, 0);
  const uint64_t length = list ? HostStringLength(list->First->Str) : 0;
  if (list) plugin.DisposeStrings(list);
  return length;
}

void StoreLittleEndian(char* at, uint32_t value, size_t bytes) {
  // The lowest byte goes first: 0x012345 in three bytes is stored as 45 23 01.
  for (size_t k = 0; k < bytes; ++k) at[k] = static_cast<char>(value >> (8 * k));
}

}  // namespace

TTranslationWorkload MakeTranslationWorkload(const TBenchPlugin& plugin, bool wide, size_t strings, size_t size,
                                             TWorkloadShape shape) {
  TTranslationWorkload workload;
  const size_t pointerBytes = static_cast<size_t>(shape.PointerBytes), table = strings * pointerBytes;
  // Four-byte pointers hold plain file offsets. Shorter ones count from the end of the table, so
  // their whole reach is left for the strings.
  const uint32_t base = pointerBytes < 4 ? static_cast<uint32_t>(table) : 0;
  // 64 MB with 200,000 strings gives (67,108,864 - 800,000) / 200,000 = 331, so pieces are drawn
  // from 165 to 496 bytes. The 8 serves when the table alone fills the size.
  const size_t average = size > table ? (size - table) / strings : 8;
  workload.Data.assign(table, '\0');
  workload.Data.reserve(size + size / 8);
  uint32_t state = 2463534242u;
  static const char words[] = "the quick brown fox jumps over a lazy dog while seven wizards box ";
  // Kana and kanji, two bytes each in code page 932.
  static const char japanese[] = "\x82\xa0\x82\xa2\x82\xa4\x83\x41\x83\x43\x93\xfa\x96\x7b\x8c\xea";
  for (size_t i = 0; i < strings; ++i) {
    // Text of half to one and a half times the average, less the framing, and
    // never beyond the 255 characters that counted strings write back.
    const size_t bytes = std::min<size_t>(average / 2 + XorShift(state) % (average + 1), wide ? 480 : 100000);
    std::string piece;
    if (wide) {
      for (size_t k = 0; k + 2 <= bytes; k += 2) piece += {words[(i + k / 2) % (sizeof words - 1)], '\0'};
    } else if (shape.Japanese) {
      for (size_t k = 0; k + 7 < bytes; k += 2) {
        // Clearing the lowest bit lands on the first byte of a two-byte character: i = 3 and k = 2
        // give 5, which becomes 4.
        const size_t at = (i + k) % (sizeof japanese - 1) & ~size_t(1);
        if (k % 4) piece.append(japanese + at, 2);
        else piece.append(words + (i + k) % (sizeof words - 2), 2);
      }
      // The text is built in pairs of bytes, so an even offset never splits a character. The
      // length 5 is needed because the sequence contains zero bytes.
      piece.insert(piece.size() / 2 & ~size_t(1), "\x1a\x05\x00\x00\x01", 5);
      piece += '\0';
    } else {
      for (size_t k = 0; k + 6 < bytes; ++k) piece += words[(i + k) % (sizeof words - 1)];
      piece.insert(piece.size() / 2, "\x1a\x05\x00\x00\x01", 5);  // a listed control sequence
      piece += '\0';
    }
    // Data ends where this string will begin, so the position and the pointer must be taken before
    // the append.
    workload.Positions.push_back(static_cast<int32_t>(workload.Data.size()));
    StoreLittleEndian(&workload.Data[i * pointerBytes], static_cast<uint32_t>(workload.Data.size()) - base,
                      pointerBytes);
    workload.Data += EncodedPiece(plugin, piece);
    workload.Pieces.push_back(std::move(piece));
  }
  // The defaults give "0,200000,4,le"; 300,000 three-byte pointers give "0,300000,3,le,3,900000",
  // with the base last.
  workload.PointersOption = "0," + std::to_string(strings) + "," + std::to_string(pointerBytes) + ",le";
  if (base) workload.PointersOption += "," + std::to_string(pointerBytes) + "," + std::to_string(base);
  return workload;
}

// With `nth` 10 and 30 entries, 0 and 20 grow and 10 becomes "short 10", so 2 is returned. `nth`
// must not be 0.
int64_t TranslateEvery(size_t nth, TDump& dump) {
  int64_t longer = 0;
  for (size_t i = 0; i < dump.Entries.size(); i += nth) {
    TEntry& entry = dump.Entries[i];
    if ((i / nth) % 2 == 0) {
      entry.Translation = entry.Text + " and more";
      ++longer;
    } else {
      entry.Translation = "short " + std::to_string(i);
    }
  }
  return longer;
}

void TranslateAllLonger(TDump& dump) {
  // The 1 makes even an empty text grow; 10 characters become 16.
  for (TEntry& entry : dump.Entries) entry.Translation = entry.Text + std::string(entry.Text.size() / 2 + 1, 'x');
}

double DumpCallsAlone(const TBenchPlugin& plugin, const TTranslationWorkload& workload) {
  const std::string shortPiece(ShortPiece, 'x');
  auto run = [&] {
    plugin.SetVariables(reinterpret_cast<const uint8_t*>(workload.Data.data()),
                        static_cast<int32_t>(workload.Data.size()), 0, 0, 0);
    uint64_t total = 0;
    for (int32_t position : workload.Positions) total += ReadOne(plugin, position, shortPiece);
    return total;
  };
  bool agreed = true;
  return BestOf({run}, run(), agreed).front();
}

double InsertCallsAlone(const TBenchPlugin& plugin, const TTranslationWorkload& workload, size_t nth) {
  const std::string shortPiece(ShortPiece, 'x');
  auto run = [&] {
    uint64_t total = 0;
    plugin.SetVariables(reinterpret_cast<const uint8_t*>(workload.Data.data()),
                        static_cast<int32_t>(workload.Data.size()), 0, 0, 0);
    for (int32_t position : workload.Positions) total += ReadOne(plugin, position, shortPiece);
    for (size_t i = 0; i < workload.Positions.size(); i += nth) {
      const std::string bytes = EncodedPiece(plugin, workload.Pieces[i]);
      // The two calls may run in either order, since StringLength points the plug-in at its own
      // block each time. The next run sets the workload's block again before reading.
      total += StringLength(plugin, bytes, 0) + StringLength(plugin, workload.Data, workload.Positions[i]);
    }
    return total;
  };
  bool agreed = true;
  return BestOf({run}, run(), agreed).front();
}
