#include "TextSearch.h"

#include "base/ToolError.h"

TTextQuery TextQuery(const std::string& text, const TTextView& view, const TCharacterTable* table,
                     const std::string& option) {
  if (text.empty()) throw TToolError(option + " needs the text to look for");
  TTextQuery query;
  query.View = &view;
  query.Table = table;
  std::string error;
  bool written =
      table ? EncodeWithTable(*table, text, &query.Needle, &error) : WriteShown(view, text, &query.Needle, &error);
  if (!written) throw TToolError(option + " '" + text + "': " + error);
  query.Shown = ShowQueryText(query, query.Needle);
  return query;
}

std::string ShowQueryText(const TTextQuery& query, const std::string& bytes) {
  return query.Table ? DecodeWithTable(*query.Table, bytes) : ShowText(*query.View, bytes);
}

namespace {

// Whether `at` of shown text falls inside an escape, which the text may not
// start or end in. Shown text is well formed: each backslash starts one.
std::vector<bool> InsideEscapes(const std::string& shown) {
  std::vector<bool> inside(shown.size() + 1, false);
  for (size_t at = 0; at < shown.size(); ++at) {
    if (shown[at] != '\\') continue;
    size_t length = at + 1 < shown.size() && shown[at + 1] == 'x' ? 4 : 2;
    for (size_t k = 1; k < length && at + k <= shown.size(); ++k) inside[at + k] = true;
    at += length - 1;
  }
  return inside;
}

}  // namespace

bool HoldsText(const TTextQuery& query, std::string_view bytes) {
  if (bytes.find(query.Needle) == std::string_view::npos) return false;
  // The needle may stand there as parts of other characters: only the shown
  // text tells.
  const std::string shown = ShowQueryText(query, std::string(bytes));
  std::vector<bool> inside;
  for (size_t at = shown.find(query.Shown); at != std::string::npos; at = shown.find(query.Shown, at + 1)) {
    if (inside.empty()) inside = InsideEscapes(shown);
    if (!inside[at] && !inside[at + query.Shown.size()]) return true;
  }
  return false;
}

namespace {

// Through a table, whose runs are read longest first: each needle tried on
// its own, its parts shown apart and matched against the whole.
std::vector<size_t> SplitPlaces(const TTextQuery& query, std::string_view bytes, const std::string& whole) {
  std::vector<size_t> places;
  for (size_t at = bytes.find(query.Needle); at != std::string_view::npos; at = bytes.find(query.Needle, at + 1)) {
    const std::string before = ShowQueryText(query, std::string(bytes.substr(0, at)));
    if (whole.compare(0, before.size(), before) != 0 || whole.compare(before.size(), query.Shown.size(), query.Shown))
      continue;
    const std::string after = ShowQueryText(query, std::string(bytes.substr(at + query.Needle.size())));
    if (whole.size() == before.size() + query.Shown.size() + after.size() &&
        whole.compare(before.size() + query.Shown.size(), after.size(), after) == 0)
      places.push_back(at);
  }
  return places;
}

}  // namespace

TTextReading ReadText(const TTextQuery& query, std::string_view bytes) {
  TTextReading reading;
  const std::string all(bytes);
  if (query.Table) {
    reading.Shown = ShowQueryText(query, all);
    if (bytes.find(query.Needle) != std::string_view::npos) reading.Places = SplitPlaces(query, bytes, reading.Shown);
    return reading;
  }
  // The needle stands whole where a character begins at either end of it:
  // the view, read on from a place where one begins, tells.
  const TTextView& view = *query.View;
  reading.Shown = ShowText(view, all);
  std::string scratch;
  auto readTo = [&](size_t from, size_t limit) {  // where the characters that start before limit end
    scratch.clear();
    return from < limit ? view.Show(view, all, from, limit, scratch) : from;
  };
  size_t begins = 0, earlier = 0;  // places where characters begin, the later one as far as is known
  for (size_t at = bytes.find(query.Needle); at != std::string_view::npos; at = bytes.find(query.Needle, at + 1)) {
    if (at < begins) begins = earlier;  // needles that overlap
    const size_t before = readTo(begins, at);
    earlier = begins;
    if (before != at) {
      begins = before;
      continue;
    }
    const size_t after = readTo(at, at + query.Needle.size());
    if (after == at + query.Needle.size()) reading.Places.push_back(at);
    earlier = at;
    begins = after;
  }
  if (!all.empty()) {
    const size_t last = all.size() - 1;
    if (begins > last) begins = earlier;
    if (readTo(begins, last) == last) {
      readTo(last, all.size());
      if (scratch.size() <= reading.Shown.size() &&
          reading.Shown.compare(reading.Shown.size() - scratch.size(), scratch.size(), scratch) == 0)
        reading.ShownBeforeLastByte = reading.Shown.size() - scratch.size();
    }
  }
  return reading;
}

std::vector<size_t> TextPlaces(const TTextQuery& query, std::string_view bytes) { return ReadText(query, bytes).Places; }
