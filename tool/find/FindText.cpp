// find --text: the strings that hold a text, each occurrence of it listed
// once, at the start likeliest to be a real string's, the likeliest first.
// The plug-in reads every position; where many strings hold one occurrence
// (a count read from a byte before a real string covers it, a message read
// from its second byte holds it too), the one with the strongest evidence
// wins: a table of pointers leads to it, then it begins where a clean string
// ends, then its whole text reads cleanly in the view (TextStarts.h).
#include <algorithm>
#include <map>
#include <vector>

#include "output/Console.h"
#include "Find.h"
#include "plugin/PluginCalls.h"
#include "PositionScan.h"
#include "PointedStarts.h"
#include "TextStarts.h"
#include "base/ToolError.h"
#include "text/CleanText.h"
#include "text/TextSearch.h"

namespace {

// Most framing a plug-in puts around a string's bytes: a count, a terminator.
const int32_t MostFraming = 8;

// What ranking holds at most: a string and each place in it of the text count
// one, some 40 bytes each. A text common in the data would otherwise fill the
// memory of a 32-bit process.
const size_t MostHeld = 4000000;

// What the search knows of the query and the plug-in.
struct TSearch {
  const TTextQuery& Query;
  TScripts Scripts;  // the query's
  bool NeedEnd;      // the plug-in's strings end in a terminator, which is no text
  const std::string& Data;
};

TTextJudgement Judged(const TSearch& search, std::string_view bytes) {
  if (search.NeedEnd && !bytes.empty()) bytes.remove_suffix(1);
  return JudgeText(ShowQueryText(search.Query, std::string(bytes)), search.Scripts);
}

// A string that tells where others start: clean, and with letters, which
// random bytes seldom make two of in a row.
bool CleanString(const TTextJudgement& judged) { return judged.Unclean == 0 && judged.Letters >= 2; }

// Whether the string's first two characters are clean, as a clean string's
// must be: most strings read from random bytes are ruled out cheaply. Sixteen
// bytes hold two characters of any view, and of a table whose keys are no
// longer than eight bytes.
bool MayBeCleanString(const TSearch& search, std::string_view bytes) {
  if (search.NeedEnd && !bytes.empty()) bytes.remove_suffix(1);
  const TTextJudgement judged =
      JudgeText(ShowQueryText(search.Query, std::string(bytes.substr(0, 16))), search.Scripts, 2);
  return judged.Unclean == 0 && judged.Characters == 2;
}

// Where the string's bytes stand in the data: at its position or just after
// a count; -1 nowhere near.
int64_t BytesAt(const std::string& data, int32_t position, std::string_view bytes) {
  if (bytes.empty()) return -1;
  for (int64_t at = position; at <= position + MostFraming && at + bytes.size() <= data.size(); ++at)
    if (data.compare(static_cast<size_t>(at), bytes.size(), bytes.data(), bytes.size()) == 0) return at;
  return -1;
}

TTextHit HitAt(const TSearch& search, int32_t position, std::string_view bytes, bool inPlace, size_t stored) {
  TTextHit hit;
  hit.Position = position;
  hit.InPlace = inPlace;
  hit.End = inPlace ? position + static_cast<int64_t>(stored) : 0;
  hit.TextAt = BytesAt(search.Data, position, bytes);
  const TTextReading reading = ReadText(search.Query, bytes);
  if (hit.TextAt >= 0)
    for (size_t place : reading.Places) hit.Occurrences.push_back(hit.TextAt + static_cast<int64_t>(place));
  if (!search.NeedEnd || bytes.empty())
    hit.Unclean = JudgeText(reading.Shown, search.Scripts).Unclean;
  else if (reading.ShownBeforeLastByte != std::string::npos)
    hit.Unclean = JudgeText(std::string_view(reading.Shown).substr(0, reading.ShownBeforeLastByte), search.Scripts).Unclean;
  else
    hit.Unclean = Judged(search, bytes).Unclean;
  return hit;
}

// The strings read at the last positions, by where their bytes end, to tell
// which of them may end, framing and all, where a later one begins. A string
// that cannot run on ends less than 2 * ScanWindow bytes from its position,
// so a slot is not reused while a later position may ask for it.
struct TRecentEnds {
  static const int32_t Slots = 4 * ScanWindow;
  std::vector<int64_t> Key = std::vector<int64_t>(Slots, -1);  // the bytes' end the slot now holds
  std::vector<std::vector<int32_t>> Positions = std::vector<std::vector<int32_t>>(Slots);
};

// Of a message and its tails, this many are enough to find a clean one.
const size_t MostBefore = 16;

void NoteEnd(TRecentEnds& recent, int32_t position, size_t length) {
  const int64_t key = position + static_cast<int64_t>(length);
  const size_t slot = static_cast<size_t>(key % TRecentEnds::Slots);
  if (recent.Key[slot] != key) {
    recent.Key[slot] = key;
    recent.Positions[slot].clear();
  }
  if (recent.Positions[slot].size() < MostBefore) recent.Positions[slot].push_back(position);
}

void NoteBefore(const TRecentEnds& recent, TTextHit& hit) {
  for (int64_t framing = 0; framing <= MostFraming && framing <= hit.Position; ++framing) {
    const int64_t key = hit.Position - framing;
    const size_t slot = static_cast<size_t>(key % TRecentEnds::Slots);
    if (recent.Key[slot] == key)
      hit.Before.insert(hit.Before.end(), recent.Positions[slot].begin(), recent.Positions[slot].end());
  }
}

// A clean string that stands in the data at `q`
// and ends at `end`; so far checked positions in *checked (-1: none ends).
bool CleanStringEndsAt(THostPlugin& plugin, const TSearch& search, int32_t q, int64_t end,
                       std::map<int32_t, int64_t>* checked) {
  auto known = checked->find(q);
  if (known == checked->end()) {
    int64_t cleanEnd = -1;
    TStringExtent extent;
    if (ExtentAt(plugin, search.Data, q, &extent, TKept::Bytes) && extent.Same) {
      const TTextJudgement judged = Judged(search, extent.Bytes);
      if (CleanString(judged)) cleanEnd = q + extent.Extent;
    }
    known = checked->emplace(q, cleanEnd).first;
  }
  return known->second == end;
}

std::string Counted(int64_t n, const char* one, const char* more) {
  return std::to_string(n) + " " + (n == 1 ? one : more);
}

}  // namespace

int FindText(const TFindContext& context, const std::string& text, bool all) {
  const TTextQuery query = TextQuery(text, context.Style.Text, context.Table, "--text");
  THostPlugin& plugin = context.Session.Plugin;
  const std::string& data = context.Data;
  const TSearch search{query, ScriptsOf(query.Shown), plugin.NeedEnd(), data};
  std::vector<TTextHit> hits;
  std::vector<int32_t> runOn;  // strings to read again over the whole data
  int64_t unread = 0;
  size_t held = 0;
  int64_t unranked = 0;  // strings that hold the text, beyond what ranking holds
  // `make` gives the hit; it is not made once ranking is full.
  auto hold = [&](const auto& make) {
    if (held == MostHeld) return void(++unranked);
    TTextHit hit = make();
    const size_t weight = 1 + hit.Occurrences.size();
    if (held + weight > MostHeld) {
      // From here on nothing more is held: the ranked strings are the first.
      held = MostHeld;
      return void(++unranked);
    }
    held += weight;
    hits.push_back(std::move(hit));
    hits.back().Occurrences.shrink_to_fit();
  };
  std::string stored;
  TRecentEnds recent;
  ScanPositions(plugin, data, 0, static_cast<int32_t>(data.size()), [&](const TScanRead& read) {
    if (read.MayRunOn) {
      // A count read from arbitrary bytes runs far and does not write back
      // as it stands; a long message does.
      if (all || WritesBackInPlace(plugin, read.List, data, read.Position, &stored))
        runOn.push_back(read.Position);
      else
        ++unread;
      return;
    }
    if (HoldsText(query, read.Bytes))
      hold([&] {
        const bool inPlace = WritesBackInPlace(plugin, read.List, data, read.Position, &stored);
        TTextHit hit = HitAt(search, read.Position, read.Bytes, inPlace, stored.size());
        NoteBefore(recent, hit);
        return hit;
      });
    if (MayBeCleanString(search, read.Bytes)) NoteEnd(recent, read.Position, read.Bytes.size());
  });
  for (int32_t position : runOn) {
    std::string bytes;
    if (!StringAt(plugin, position, &bytes, &stored) || !HoldsText(query, bytes)) continue;
    hold([&] {
      const bool inPlace = stored.size() <= data.size() - position && data.compare(position, stored.size(), stored) == 0;
      return HitAt(search, position, bytes, inPlace, stored.size());
    });
  }
  std::sort(hits.begin(), hits.end(), [](const TTextHit& a, const TTextHit& b) { return a.Position < b.Position; });

  std::map<int32_t, int64_t> checked;
  for (TTextHit& hit : hits)
    for (int32_t q : hit.Before)
      if (hit.InPlace && CleanStringEndsAt(plugin, search, q, hit.Position, &checked)) {
        hit.Evidence = TStartEvidence::AfterString;
        break;
      }
  // Where a string's bytes begin after its position, as the first clean hit's
  // do: its first two characters tell cheaply which strings may be clean.
  auto clean = std::find_if(hits.begin(), hits.end(), [](const TTextHit& h) { return h.Unclean == 0 && h.TextAt >= 0; });
  const int64_t offset = clean == hits.end() ? 0 : clean->TextAt - clean->Position;
  TPointedJudges judges;
  judges.MayBeClean = [&](int64_t position) {
    const int64_t at = position + offset;
    if (at < 0 || at >= static_cast<int64_t>(data.size())) return false;
    const std::string shown = ShowQueryText(query, data.substr(static_cast<size_t>(at), 8));
    const TTextJudgement judged = JudgeText(shown, search.Scripts, 2);
    return judged.Characters == 2 && judged.Unclean == 0;
  };
  judges.Clean = [&](std::string_view bytes) { return CleanString(Judged(search, bytes)); };
  MarkPointedStarts(plugin, data, judges, hits);

  std::vector<size_t> listed;
  if (all)
    for (size_t i = 0; i < hits.size(); ++i) listed.push_back(i);
  else
    listed = BestStarts(hits);
  int64_t found = 0, others = 0, elsewhere = 0;
  for (const TTextHit& hit : hits) ++(hit.InPlace ? others : elsewhere);
  bool warned = false;
  for (size_t i : listed) {
    const TTextHit& hit = hits[i];
    --(hit.InPlace ? others : elsewhere);
    TStringExtent extent;
    if (!ExtentAt(plugin, data, hit.Position, &extent) || !HoldsText(query, extent.Bytes)) continue;
    if (!warned) {
      std::string warning = RuleWarning(extent, hit.Position);
      warned = !warning.empty();
      if (warned) Err(warning);
    }
    Out(FoundRow(context, hit.Position, extent));
    ++found;
  }
  const int done = unranked ? IncompleteExit : DoneExit;
  if (context.Style.Json) {
    Out(JsonLine({{"found", found},
                  {"others", others},
                  {"not_in_place", elsewhere},
                  {"not_searched", unread},
                  {"not_ranked", unranked}}));
    return done;
  }
  std::string summary = all ? Counted(found, "position reads", "positions read") + " a string that holds the text"
                            : Counted(found, "string holds", "strings hold") + " the text";
  if (others)
    summary += "; " + Counted(others, "other position reads", "other positions read") +
               " the same text inside a longer or shorter string";
  if (elsewhere)
    summary += "; " + Counted(elsewhere, "more reads it in a string that would not write back as it stands",
                              "more read it in strings that would not write back as they stand");
  if (unread)
    summary += "; not searched: " + Counted(unread, "position that reads", "positions that read") + " over " +
               std::to_string(ScanWindow - ScanMargin) + " bytes that would not write back as they stand";
  if (others || elsewhere || unread)
    summary += unread ? (others || elsewhere ? "; --all lists and searches them" : "; --all searches them")
                      : "; --all lists them";
  if (unranked)
    summary += "; not ranked: " + Counted(unranked, "more position reads", "more positions read") +
               " a string that holds the text, more than ranking holds (a longer text finds fewer)";
  Out(summary + "\n");
  return done;
}
