/*
 * Collects the strings that a job's blocks name, by walking a range, by listed positions or
 * through pointer tables, and turns them into dump entries and ranges to leave alone. All three
 * ways go through TReader::At, which keeps one record per position, so a string reached twice
 * gathers its block and its pointers in one place. FindEnds runs after the last block, when every
 * string is known, and the sort comes after that. DumpOf and RangesToKeep need the same blocks, in
 * the same order, as ReadJobStrings was given, since strings refer to blocks and tables by number.
 */
#include "JobStrings.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "../Console.h"
#include "../StringExtent.h"
#include "../WriteBack.h"

namespace {

// A negative value would print as its 64-bit two's complement, so callers that may have one pass
// its magnitude. The longest result, 0x and 16 digits, fits the buffer.
std::string Hex(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

class TReader {
 public:
  TReader(THostPlugin& plugin, const std::string& data, TJobStrings& strings)
      : plugin_(plugin), data_(data), strings_(strings) {}

  // The string at `position`, read once however often it is named; null for none.
  TJobString* At(int64_t position) {
    // The number stored is the place the new string will take when it is pushed below. Numbers
    // survive the growth of the vector; the pointers returned do not, so use one before the next
    // call of At.
    auto [known, added] = index_.emplace(position, strings_.Strings.size());
    if (!added) return known->second == None ? nullptr : &strings_.Strings[known->second];
    TStringExtent found;
    if (!ExtentAt(plugin_, data_, static_cast<int32_t>(position), &found)) {
      known->second = None;
      return nullptr;
    }
    if (!warned_) {
      const std::string warning = RuleWarning(found, position);
      // Once a rule has given a warning, later strings are not tested, so the job gets at most one
      // of these.
      warned_ = !warning.empty();
      if (warned_) strings_.Warnings.push_back(warning.substr(0, warning.size() - 1));
    }
    TJobString string;
    string.Position = static_cast<int32_t>(position);
    string.Extent = found.Extent;
    string.ExtentExact = found.Exact;
    string.Stored = found.Stored.size();
    string.Same = found.Same;
    string.Bytes = std::move(found.Bytes);
    strings_.Strings.push_back(std::move(string));
    return &strings_.Strings.back();
  }

  void Walk(const TBlock& block, int number) {
    const int64_t end = std::min<int64_t>(block.Range.End, static_cast<int64_t>(data_.size()));
    // Strings follow one another without gaps. In the range 0x10 to 0x20, extents of 6 and 12 lead
    // to 0x16 and then 0x22, which ends the walk: the last string may reach past the range. An
    // extent of 0 has to stop it, or `at` would never move.
    for (int64_t at = block.Range.Begin; at < end;) {
      TJobString* string = At(at);
      const char* stop = !string ? "no string there" : string->Extent == 0 ? "the string there occupies 0 bytes" : nullptr;
      if (stop) {
        strings_.Warnings.push_back("tbx: warning: " + BlockName(block) + " stopped at " + Hex(at) + ": " + stop);
        return;
      }
      Name(string, number);
      at += string->Extent;
    }
  }

  void Positions(const TBlock& block, int number) {
    for (int64_t position : block.Positions) {
      TJobString* string = At(position);
      if (string) {
        Name(string, number);
        continue;
      }
      ++strings_.Missing;
      strings_.Warnings.push_back("tbx: warning: --at " + Hex(position) + ": the plug-in reads no string there");
    }
  }

  void Pointers(const TBlock& block) {
    // Counts pointer blocks only, not all blocks; DumpOf builds its list of names by the same
    // count.
    const size_t table = strings_.Tables.size();
    strings_.Tables.push_back(block.Table);
    TPointersRead read = ReadPointers(block.Table, data_);
    for (const TPointer& pointer : read.Outside) {
      ++strings_.SkippedPointers;
      // The sign is written apart because Hex takes the value as unsigned: a target of -16 reads
      // as -0x10.
      strings_.Warnings.push_back("tbx: warning: pointer " + std::to_string(pointer.Index) + " at " + Hex(pointer.Place) +
                                  " of " + BlockName(block) + " leads to " + (pointer.Target < 0 ? "-" : "") +
                                  Hex(pointer.Target < 0 ? -pointer.Target : pointer.Target) +
                                  ", outside the data (" + std::to_string(data_.size()) + " bytes); skipped");
    }
    for (const TPointer& pointer : read.Pointers) {
      TJobString* string = At(pointer.Target);
      if (string) {
        string->Pointers.push_back({table, pointer});
        continue;
      }
      // Counted apart from SkippedPointers, which is for targets outside the data.
      ++strings_.Missing;
      strings_.Warnings.push_back("tbx: warning: pointer " + std::to_string(pointer.Index) + " at " + Hex(pointer.Place) +
                                  " of " + BlockName(block) + " leads to " + Hex(pointer.Target) +
                                  ", where the plug-in reads no string; skipped");
    }
  }

  // Cut strings reach the end of the data, so one more byte there tells.
  void FindEnds() {
    const int64_t size = static_cast<int64_t>(data_.size());
    const bool needEnd = plugin_.NeedEnd();
    for (TJobString& string : strings_.Strings) {
      // With 10 bytes of data, a string at 6 with extent 4 is read again from its 4 bytes and an
      // added zero. If more bytes come back than before, the string had run on to the end of the
      // data and is cut.
      if (string.Position + string.Extent >= size) {
        const std::string longer = data_.substr(static_cast<size_t>(string.Position)) + '\0';
        string.Cut = ReadBack(plugin_, longer).size() > string.Bytes.size();
        // ReadBack was given `longer`, which is gone after this block, so the plug-in is set to
        // the job's data again.
        plugin_.SetVariables(data_.data(), static_cast<int32_t>(data_.size()));
      }
      // Where the plug-in needs an end, the last byte is taken as the string's end, not its text;
      // a cut string has none, and an empty one has no byte to spare.
      string.EndLength = needEnd && !string.Cut && !string.Bytes.empty() ? 1 : 0;
    }
  }

 private:
  static const size_t None = ~size_t(0);
  void Name(TJobString* string, int number) {
    // The first block to name a string keeps it. One reached through pointers alone gets no block.
    if (string->Block < 0) string->Block = number;
  }

  THostPlugin& plugin_;
  const std::string& data_;
  TJobStrings& strings_;
  std::unordered_map<int64_t, size_t> index_;  // position: its string, or None
  bool warned_ = false;
};

}  // namespace

TJobStrings ReadJobStrings(THostPlugin& plugin, const std::string& data, const std::vector<TBlock>& blocks) {
  TJobStrings strings;
  TReader reader(plugin, data, strings);
  for (size_t b = 0; b < blocks.size(); ++b) {
    const TBlock& block = blocks[b];
    if (block.Kind == TBlock::Walk) reader.Walk(block, static_cast<int>(b));
    if (block.Kind == TBlock::At) reader.Positions(block, static_cast<int>(b));
    if (block.Kind == TBlock::Pointers) reader.Pointers(block);
  }
  reader.FindEnds();
  // Must come last, as it makes the numbers in the reader's index stale. No two strings share a
  // position, so the order is fully determined.
  std::sort(strings.Strings.begin(), strings.Strings.end(),
            [](const TJobString& a, const TJobString& b) { return a.Position < b.Position; });
  return strings;
}

std::string TextOf(const TJobString& string, const TTextCoding& coding) {
  if (!string.EndLength) return ShowBytes(coding, string.Bytes);
  // With an EndLength of 1, three bytes show as the first two, so the dump leaves out the end.
  return ShowBytes(coding, string.Bytes.substr(0, string.Bytes.size() - string.EndLength));
}

TDump DumpOf(const TJobStrings& strings, const std::vector<TBlock>& blocks, const TTextCoding& coding,
             const TDumpHeader& header) {
  // One name per pointer block, in block order, to match the table numbers that TReader::Pointers
  // stored.
  std::vector<std::string> tables;
  for (const TBlock& block : blocks)
    if (block.Kind == TBlock::Pointers) tables.push_back(BlockName(block));
  TDump dump;
  dump.Header = header;
  dump.Entries.reserve(strings.Strings.size());
  for (const TJobString& string : strings.Strings) {
    TEntry entry;
    entry.Position = string.Position;
    entry.Text = TextOf(string, coding);
    entry.Extent = static_cast<uint32_t>(string.Extent);
    entry.Stored = static_cast<uint32_t>(string.Stored);
    for (const TPointerOf& of : string.Pointers)
      entry.Pointers.push_back(std::to_string(of.Pointer.Index) + " at " + PositionText(static_cast<int32_t>(of.Pointer.Place)) +
                               " (" + tables[of.Table] + ")");
    entry.Cut = string.Cut;
    entry.WritesBackDifferently = !string.Same;
    dump.Entries.push_back(std::move(entry));
  }
  return dump;
}

std::vector<TNamedRange> RangesToKeep(const TJobStrings& strings, const std::vector<TBlock>& blocks) {
  std::vector<TNamedRange> ranges;
  for (const TBlock& block : blocks)
    if (block.Kind == TBlock::Pointers) ranges.push_back({{block.Table.Start, TableEnd(block.Table)}, "the table of " + BlockName(block)});
  // A string with pointers can be moved, as the pointers can follow it, so it is not listed even
  // if a walk or a position names it too. One without pointers was named by a walk or a position,
  // so its Block is a valid index.
  for (const TJobString& string : strings.Strings)
    if (string.Pointers.empty())
      ranges.push_back({{string.Position, string.Position + string.Extent},
                        "the string at " + Hex(string.Position) + " of " + BlockName(blocks[static_cast<size_t>(string.Block)]) +
                            ", which stays where it is"});
  return ranges;
}
