/*
 * Settles rival readings of the same text: a map holds the best hit so far for each occurrence,
 * LikelierStart decides who replaces whom, and the same ranking orders the winners.
 */
#include "TextStarts.h"

#include <algorithm>
#include <map>

bool LikelierStart(const TTextHit& a, const TTextHit& b) {
  if (a.Evidence != b.Evidence) return a.Evidence > b.Evidence;
  if (a.Unclean != b.Unclean) return a.Unclean < b.Unclean;
  return a.Position < b.Position;
}

std::vector<size_t> BestStarts(const std::vector<TTextHit>& hits) {
  std::map<int64_t, size_t> best;  // occurrence -> hit
  std::vector<size_t> chosen;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (!hits[i].InPlace) continue;
    // With no occurrence to compete for, such a hit has no rivals and is taken as it is.
    if (hits[i].Occurrences.empty()) chosen.push_back(i);
    for (int64_t occurrence : hits[i].Occurrences) {
      auto [at, added] = best.emplace(occurrence, i);
      if (!added && LikelierStart(hits[i], hits[at->second])) at->second = i;
    }
  }
  for (const auto& [occurrence, i] : best) chosen.push_back(i);
  // A hit that won several occurrences is listed once for each; sorting by index brings its copies
  // together, which unique needs.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  std::sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) { return LikelierStart(hits[a], hits[b]); });
  return chosen;
}
