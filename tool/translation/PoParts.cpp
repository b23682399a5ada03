/*
 * Reads a PO text in parts and joins them into what a single reader would give. Each part fills
 * its own TPoPart and error, so threads write to nothing in common, and the results are joined in
 * text order. Where any part of a cut text fails, the whole is read again as one part, so the
 * message counts lines from the start of the text.
 */
#include "PoParts.h"

#include <algorithm>
#include <future>
#include <thread>

#include "EntryReading.h"
#include "Po.h"

namespace {

// Below this a text is read on one thread: starting the others would cost
// more than they save.
const size_t PartedBytes = 1 << 20;
const size_t MostParts = 4;

}  // namespace

bool ReadPoInParts(std::string_view text, TDump* dump, std::string* error, TEntryTexts texts, size_t parts,
                   TPartsRead how, size_t* partsRead) {
  *dump = TDump();
  // Cuts are found in the text after its byte order mark, so begin is added back to each.
  const size_t begin = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::vector<size_t> bounds = {begin};
  if (parts > 1)
    for (size_t cut : PoCuts(std::string_view(text).substr(begin), parts)) bounds.push_back(begin + cut);
  bounds.push_back(text.size());
  const size_t count = bounds.size() - 1;
  if (partsRead) *partsRead = count;

  std::vector<TPoPart> read(count);
  std::vector<std::string> errors(count);
  auto readPart = [&](size_t i) {
    return ReadPoPart(text, bounds[i], bounds[i + 1], i == 0, texts, &read[i], &errors[i]);
  };
  bool whole = true;
  if (how == TPartsRead::SideBySide) {
    std::vector<std::future<bool>> others;
    // Read on the caller's thread where no other can be started.
    for (size_t i = 1; i < count; ++i)
      others.push_back(std::async(std::launch::async | std::launch::deferred, readPart, i));
    whole = readPart(0);
    // get() stands before `whole` so that each part is waited for, even after a failure.
    for (std::future<bool>& other : others) whole = other.get() && whole;
  } else {
    for (size_t i = 0; i < count && whole; ++i) whole = readPart(i);
  }
  if (!whole) {
    if (count > 1) return ReadPoInParts(text, dump, error, texts, 1, how, partsRead);
    *dump = std::move(read[0].Dump);
    *error = std::move(errors[0]);
    return false;
  }

  size_t entries = 0;
  for (const TPoPart& part : read) entries += part.Lines.size();
  *dump = std::move(read[0].Dump);
  std::vector<uint32_t> lines = std::move(read[0].Lines);
  dump->Entries.reserve(entries);
  lines.reserve(entries);
  uint32_t linesBefore = read[0].LineCount;
  for (size_t i = 1; i < count; ++i) {
    std::move(read[i].Dump.Entries.begin(), read[i].Dump.Entries.end(), std::back_inserter(dump->Entries));
    std::move(read[i].Dump.Obsolete.begin(), read[i].Dump.Obsolete.end(), std::back_inserter(dump->Obsolete));
    for (uint32_t line : read[i].Lines) lines.push_back(linesBefore + line);
    linesBefore += read[i].LineCount;
  }
  // Only the joined list can show a position repeated in two parts.
  return !FindRepeatedPosition(dump->Entries, lines, error);
}

bool ReadPo(std::string_view text, TDump* dump, std::string* error, TEntryTexts texts) {
  // hardware_concurrency may return 0, which the clamp makes one part.
  const size_t parts = text.size() < PartedBytes ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MostParts);
  return ReadPoInParts(text, dump, error, texts, parts);
}
