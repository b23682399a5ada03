/*
 * Collects the strings that a job's blocks name, reads them through the plug-in, and makes dump
 * entries and ranges to keep out of them. A reader takes the blocks one by one: walks read their
 * strings at once, while --at lists and pointer tables only leave requests. A merge by position
 * then joins the two, and calls the plug-in for a request only where no walk has read that string.
 * The plug-in's view must be the whole data for each read, so a step that shows it other bytes
 * sets the data again. Making an entry uses up the string's bytes, so it is done once per string.
 */
#include "JobStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>

#include "base/Numbers.h"
#include "plugin/StringExtent.h"
#include "plugin/ReadBack.h"

namespace {

// Strings made known to other threads at a time: often enough that they keep
// up, seldom enough that telling them costs nothing.
const size_t MadeStep = 1024;

// A position that an --at block or a pointer names.
struct TRequest {
  int64_t Position = 0;
  // Also the order of preference when several blocks name one string: the lowest number wins.
  int Block = -1;          // the --at block, or -1 for a pointer
  uint32_t Index = 0;      // in the --at block
  TPointerOf Pointer;
};

// Walk, Positions and Pointers are called block by block in the job's order, then Finish once. It
// holds references to the caller's objects, so it must not outlive the call that made it.
class TReader {
 public:
  TReader(THostPlugin& plugin, std::future<void>* opening, std::string_view data, TJobStrings& strings,
          bool keepBytes, const std::function<void(size_t)>& made, TCharacterBudgets* budgets)
      : plugin_(plugin), opening_(opening), data_(data), strings_(strings), keepBytes_(keepBytes), made_(made),
        budgets_(budgets) {}

  // The plug-in, once its session is open, with the data as its view.
  void NeedPlugin() {
    // Besides saving time, the flag keeps get() from being called twice: the first call empties
    // the future.
    if (pluginReady_) return;
    if (opening_) opening_->get();
    plugin_.SetVariables(data_.data(), static_cast<int32_t>(data_.size()));
    needEnd_ = plugin_.NeedEnd();
    pluginReady_ = true;
  }

  // The string at `position` into *string; false for none.
  bool Read(int64_t position, TJobString* string) {
    NeedPlugin();
    // Kept from string to string, with its blocks, unless the bytes are kept.
    TStringExtent& found = found_;
    if (!ExtentAt(plugin_, data_, static_cast<int32_t>(position), &found, keepBytes_ ? TKept::Bytes : TKept::Lengths))
      return false;
    // Each string is tried until one gives a warning; later ones are not, so a job gets this
    // warning at most once.
    if (!warned_) {
      const std::string warning = RuleWarning(found, position);
      warned_ = !warning.empty();
      if (warned_) strings_.Warnings.push_back(warning.substr(0, warning.size() - 1));
    }
    string->Position = static_cast<int32_t>(position);
    string->Extent = found.Extent;
    string->Stored = static_cast<uint32_t>(found.StoredLength);
    string->Same = found.Same;
    // Cut strings reach the end of the data, so one more byte there tells.
    if (position + found.Extent >= static_cast<int64_t>(data_.size())) {
      // For 100 bytes of data and a string at 90 that occupies 10, the last 10 bytes and a zero
      // are read back. A length greater than before means that only the end of the data stopped
      // the string.
      string->Cut = ReadBack(plugin_, std::string(data_.substr(static_cast<size_t>(position))) + '\0').size() > found.Length;
      // ReadBack gave the plug-in a temporary copy of the tail, so the data must be its view again
      // before the next read.
      plugin_.SetVariables(data_.data(), static_cast<int32_t>(data_.size()));
    }
    // A cut string never reached its terminator, and an empty one has no last byte to split off.
    const bool end = needEnd_ && !string->Cut && found.Length > 0;
    string->End = end ? std::string(1, found.Last) : std::string();
    if (keepBytes_) {
      // `end` counts as 0 or 1 here, so Bytes loses just the byte that End now holds.
      found.Bytes.resize(found.Length - end);
      string->Bytes = std::move(found.Bytes);
    }
    return true;
  }

  // Reads strings back to back, each starting where the one before ends. The block's end only
  // limits where a string may start: from 0x10 to 0x18 with extents 5 and 6, it reads at 0x10 and
  // 0x15, and stops at 0x1B.
  void Walk(const TBlock& block, int number) {
    const int64_t end = std::min<int64_t>(block.Range.End, static_cast<int64_t>(data_.size()));
    const size_t walkedBefore = walked_.size();
    for (int64_t at = block.Range.Begin; at < end;) {
      TJobString string;
      // An extent of 0 has to stop the walk, since `at` would not advance and the loop would not
      // end.
      const char* stop = !Read(at, &string) ? "no string there"
                         : string.Extent == 0 ? "the string there occupies 0 bytes"
                                              : nullptr;
      if (stop) {
        strings_.Warnings.push_back("tbx: warning: " + BlockName(block) + " stopped at " + HexNumber(at) + ": " + stop);
        return;
      }
      string.Block = number;
      // walked_ holds the strings of earlier walks too. With 40 of those, the third string of this
      // block gets 42 - 40 = 2.
      string.BlockIndex = static_cast<uint32_t>(walked_.size() - walkedBefore);
      at += string.Extent;
      walked_.push_back(std::move(string));
    }
  }

  // Needs no plug-in, so it can run while the session is still opening. A position listed twice
  // gives two requests, which Finish joins into one string.
  void Positions(const TBlock& block, int number) {
    const size_t requestsBefore = requests_.size();
    for (int64_t position : block.Positions) {
      TRequest request;
      request.Position = position;
      request.Block = number;
      request.Index = static_cast<uint32_t>(requests_.size() - requestsBefore);
      requests_.push_back(request);
    }
  }

  void Pointers(const TBlock& block) {
    // The table's number counts --pointers blocks only, not all blocks; BlockOfTable turns it back
    // into a block's number.
    const size_t table = strings_.Tables.size();
    strings_.Tables.push_back(block.Table);
    TPointersRead read = ReadPointers(block.Table, data_);
    for (const TPointer& pointer : read.Outside) {
      ++strings_.SkippedPointers;
      const std::string where = "tbx: warning: pointer " + std::to_string(pointer.Index) + " at " +
                                HexNumber(pointer.Place) + " of " + BlockName(block);
      strings_.Warnings.push_back(
          pointer.InWindow ? where + " leads to " + HexNumber(pointer.Target) + ", outside the data (" +
                                 std::to_string(data_.size()) + " bytes); skipped"
                           : where + " holds " + HexNumber(pointer.Value) + ", outside its map's window; skipped");
    }
    requests_.reserve(requests_.size() + read.Pointers.size());
    for (const TPointer& pointer : read.Pointers) {
      TRequest request;
      request.Position = pointer.Target;
      request.Pointer = {table, pointer};
      requests_.push_back(request);
    }
  }

  // The walked strings and those the requests name, each once, in order.
  void Finish(const std::vector<TBlock>& blocks) {
    auto byPosition = [](const auto& a, const auto& b) { return a.Position < b.Position; };
    // Walks, and most tables, give them in order already.
    if (!std::is_sorted(walked_.begin(), walked_.end(), byPosition)) std::sort(walked_.begin(), walked_.end(), byPosition);
    // The sort must be stable: requests for one position keep the order they were made in, so a
    // string's pointers stay grouped by table and the first --at index wins.
    if (!std::is_sorted(requests_.begin(), requests_.end(), byPosition))
      std::stable_sort(requests_.begin(), requests_.end(), byPosition);
    std::vector<TJobString>& out = strings_.Strings;
    // Neither moves from here on: made_ lets other threads read them.
    out.reserve(walked_.size() + requests_.size());
    // Both sizes are upper bounds. An output string uses up a walked string or at least one
    // request, and a request adds at most one pointer, so no push_back reallocates.
    strings_.Pointers.reserve(requests_.size());
    // Pointers.Count must be final before a string comes here, as it decides whether the string
    // gets a budget.
    auto add = [&](TJobString&& string) {
      if (budgets_ && string.Pointers.Count == 0)
        string.MostCharacters = MostCharacters(plugin_, *budgets_, string.Extent, string.End, data_);
      out.push_back(std::move(string));
      if (made_ && out.size() % MadeStep == 0) made_(out.size());
    };
    // With walked strings at 0, 5 and 9 and requests for 5, 5 and 12: 0 is added, 5 takes both
    // requests, 9 is added, and 12 is read through the plug-in.
    size_t w = 0;
    for (size_t r = 0; r < requests_.size();) {
      const int64_t position = requests_[r].Position;
      while (w < walked_.size() && walked_[w].Position < position) add(std::move(walked_[w++]));
      TJobString string;
      bool found = w < walked_.size() && walked_[w].Position == position;
      if (found) string = std::move(walked_[w++]);
      else found = Read(position, &string);
      // The pointers of one string are pushed in a row below, so this start and the count after
      // the loop describe them all.
      string.Pointers.First = static_cast<uint32_t>(strings_.Pointers.size());
      for (; r < requests_.size() && requests_[r].Position == position; ++r) {
        const TRequest& request = requests_[r];
        // Counted per request, not per position: three pointers to one unreadable place add 3 to
        // Missing and give three warnings.
        if (!found) {
          ++strings_.Missing;
          strings_.Warnings.push_back(
              "tbx: warning: " +
              (request.Block >= 0 ? "--at " + HexNumber(position)
                                  : "pointer " + std::to_string(request.Pointer.Pointer.Index) + " at " +
                                        HexNumber(request.Pointer.Pointer.Place) + " of " +
                                        BlockName(blocks[BlockOfTable(blocks, request.Pointer.Table)])) +
              ": the plug-in reads no string at " + HexNumber(position) + "; skipped");
        } else if (request.Block >= 0) {
          // A string from walk 2 that --at block 0 also names becomes block 0's, with its index
          // there. Within one block the comparison is strict, so the first of two equal positions
          // keeps its index.
          if (string.Block < 0 || request.Block < string.Block) {
            string.Block = request.Block;
            string.BlockIndex = request.Index;
          }
        } else {
          strings_.Pointers.push_back(request.Pointer);
        }
      }
      string.Pointers.Count = static_cast<uint32_t>(strings_.Pointers.size()) - string.Pointers.First;
      if (found) add(std::move(string));
    }
    while (w < walked_.size()) add(std::move(walked_[w++]));
    // Tells of the rest after the last full step: 2500 strings are told as 1024, 2048 and 2500.
    if (made_) made_(out.size());
  }

 private:
  static size_t BlockOfTable(const std::vector<TBlock>& blocks, size_t table) {
    // `table` counts down at --pointers blocks only, thanks to the &&. For walk, pointers, at,
    // pointers and table 1, block 1 brings it to 0 and block 3 is the answer.
    for (size_t b = 0; b < blocks.size(); ++b)
      if (blocks[b].Kind == TBlock::Pointers && table-- == 0) return b;
    return 0;
  }

  THostPlugin& plugin_;
  std::future<void>* opening_;
  const std::string_view data_;
  TJobStrings& strings_;
  const bool keepBytes_;
  const std::function<void(size_t)>& made_;
  TCharacterBudgets* budgets_;
  bool pluginReady_ = false;
  bool needEnd_ = false;
  bool warned_ = false;
  TStringExtent found_;
  std::vector<TJobString> walked_;
  std::vector<TRequest> requests_;
};

}  // namespace

void ReadJobStrings(THostPlugin& plugin, std::future<void>* opening, std::string_view data,
                    const std::vector<TBlock>& blocks, bool keepBytes, TJobStrings* out,
                    const std::function<void(size_t)>& made, TCharacterBudgets* budgets) {
  TJobStrings& strings = *out;
  TReader reader(plugin, opening, data, strings, keepBytes, made, budgets);
  for (const TBlock& block : blocks) strings.BlockNames.push_back(BlockName(block));
  for (size_t b = 0; b < blocks.size(); ++b) {
    const TBlock& block = blocks[b];
    if (block.Kind == TBlock::Walk) reader.Walk(block, static_cast<int>(b));
    if (block.Kind == TBlock::At) reader.Positions(block, static_cast<int>(b));
    if (block.Kind == TBlock::Pointers) reader.Pointers(block);
  }
  // Only after all blocks, since a request may name a string that a later block walks.
  reader.Finish(blocks);
  reader.NeedPlugin();  // a session that failed says so, though no string was read
}

// The order must be that of TJobStrings::Tables, because EntryOf looks names up by table number.
std::vector<std::string> PointerTableNames(const std::vector<TBlock>& blocks) {
  std::vector<std::string> tables;
  for (const TBlock& block : blocks)
    if (block.Kind == TBlock::Pointers) tables.push_back(BlockName(block));
  return tables;
}

// The entry still holds the string before it, so each field is set or reset here; one left out
// would carry over.
void EntryOf(const TJobStrings& strings, TJobString& string, const TTextCoding& coding,
             const std::vector<std::string>& tables, TEntry* entry) {
  entry->Position = string.Position;
  entry->Text.clear();
  AppendShownBytes(coding, string.Bytes, entry->Text);
  // A new string instead of clear(), which may keep the memory; with many strings that would add
  // up.
  string.Bytes = std::string();
  entry->Translation.reset();
  entry->Fuzzy = false;
  entry->Extent = static_cast<uint32_t>(string.Extent);
  entry->Stored = string.Stored;
  entry->Pointers.resize(string.Pointers.Count);
  for (uint32_t k = 0; k < string.Pointers.Count; ++k) {
    const TPointerOf& of = strings.Pointers[string.Pointers.First + k];
    // "3 at 0x00000106 (--pointers 0x100,40,2,le)"
    std::string& line = entry->Pointers[k];
    line = std::to_string(of.Pointer.Index);
    line += " at ";
    line += PositionText(static_cast<int32_t>(of.Pointer.Place));  // a place in the data: below 2^31
    line += " (";
    line += tables[of.Table];
    line += ')';
  }
  entry->Cut = string.Cut;
  entry->WritesBackDifferently = !string.Same;
  entry->Index.clear();
  // A string that pointers reach is identified by their lines instead, even when a block names it
  // as well.
  if (string.Pointers.Count == 0 && string.Block >= 0)
    entry->Index = std::to_string(string.BlockIndex) + " of " + strings.BlockNames[static_cast<size_t>(string.Block)];
  entry->PreviousText.reset();
  entry->Carried.clear();
  entry->InPlaceBytes.reset();
  entry->MaxLength.reset();
  // Without pointers a string cannot move, so its own extent is the room a translation has.
  if (string.Pointers.Count == 0) {
    entry->InPlaceBytes = static_cast<uint32_t>(string.Extent);
    // A platform counts an escape's every character, where writing gives one byte.
    if (entry->Text.find('\\') == std::string::npos) entry->MaxLength = string.MostCharacters;
  }
}

// Adds to both lists without clearing them. An --at list may be in any order, so its smallest
// position is its start; an empty one has none and is left out.
void BlockPlaces(const std::vector<TBlock>& blocks, std::vector<TBlockPlace>* tables, std::vector<TBlockPlace>* others) {
  for (const TBlock& block : blocks) {
    if (block.Kind == TBlock::Pointers) tables->push_back({BlockName(block), block.Table.Start});
    else if (block.Kind == TBlock::Walk) others->push_back({BlockName(block), block.Range.Begin});
    else if (!block.Positions.empty())
      others->push_back({BlockName(block), *std::min_element(block.Positions.begin(), block.Positions.end())});
  }
}

// `blocks` must be those the strings were read from. A string without pointers came from a walk or
// an --at list, so its Block is a valid index. One at 0x20 with extent 6 gives 0x20 to 0x26.
std::vector<TNamedRange> RangesToKeep(const TJobStrings& strings, const std::vector<TBlock>& blocks) {
  std::vector<TNamedRange> ranges;
  for (const TBlock& block : blocks)
    if (block.Kind == TBlock::Pointers)
      ranges.push_back({TableBytes(block.Table), "the table of " + BlockName(block)});
  for (const TJobString& string : strings.Strings)
    if (string.Pointers.Count == 0)
      ranges.push_back({{string.Position, string.Position + string.Extent},
                        "the string at " + HexNumber(string.Position) + " of " +
                            BlockName(blocks[static_cast<size_t>(string.Block)]) + ", which stays where it is"});
  return ranges;
}
