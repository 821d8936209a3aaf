/*
 * Matches ticks to actions in two passes that share one result. The first gives a tick to the
 * action whose ticked text equals its key. The second takes the leftover ticks in key order and
 * gives each to the free action with the highest word overlap, provided the score reaches the
 * threshold. A tick that finds no action goes to the lost list.
 */
#include "app/model/carry.h"

#include <algorithm>
#include <utility>

#include <unicode/uchar.h>

#include "core/strings.h"
#include "core/unicode.h"
#include "core/words.h"

namespace reprocess::carry {
namespace {

bool alphanumeric(char32_t c) {
  UChar32 u = UChar32(c);
  return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0;
}

double score(const std::set<std::string>& a, std::string_view key, const Action& action) {
  std::set<std::string> b = words(action.text);
  // Short texts such as "ok" yield no words, so only an exact match can score; this also keeps the
  // division below from being 0/0.
  if (a.empty() || b.empty()) return key == action.text ? 1.0 : 0.0;
  std::size_t common = 0;
  for (const std::string& w : a) common += b.count(w);
  // Shared words over distinct words in both: {call, anna, monday} against {call, anna, tuesday}
  // gives 2 / (3 + 3 - 2) = 0.5.
  return double(common) / double(a.size() + b.size() - common);
}

}  // namespace

std::set<std::string> words(std::string_view text) {
  std::string lower = strings::lower(text);
  std::set<std::string> out;
  std::string piece;
  std::size_t chars = 0;
  auto flush = [&] {
    if (chars >= 3) out.insert(piece);
    piece.clear();
    chars = 0;
  };
  for (std::size_t i = 0; i < lower.size();) {
    std::size_t start = i;
    char32_t c = unicode::next(lower, i);
    if (alphanumeric(c)) {
      piece.append(lower, start, i - start);
      ++chars;
    } else {
      flush();
    }
  }
  flush();
  return out;
}

Carried carry(const std::map<std::string, std::string>& ticks, std::span<const Action> actions,
              double threshold) {
  Carried out;
  std::set<std::string> taken;
  for (const Action& a : actions) {
    // When two actions name the same tick, the first in the list gets it.
    if (!a.ticked || taken.contains(*a.ticked)) continue;
    auto it = ticks.find(*a.ticked);
    if (it == ticks.end()) continue;
    out.carried[a.id] = it->second;
    taken.insert(it->first);
  }
  // The map is already in key order; keys are unique, so value order never decides.
  std::vector<std::pair<std::string, std::string>> rest;
  for (const auto& [k, v] : ticks)
    if (!taken.contains(k)) rest.emplace_back(k, v);
  if (actions.empty()) {
    for (auto& [k, v] : rest) out.lost.push_back(k);
    return out;
  }
  for (const auto& [key, value] : rest) {
    std::set<std::string> a = words(key);
    const Action* best = nullptr;
    double best_score = -1;
    for (const Action& action : actions) {
      if (out.carried.contains(action.id)) continue;
      double s = score(a, key, action);
      // On equal scores the later action wins. Starting from -1 makes even a score of 0 a
      // candidate, so the threshold alone decides.
      if (s >= best_score) {
        best_score = s;
        best = &action;
      }
    }
    if (best && best_score >= threshold) out.carried[best->id] = value;
    else out.lost.push_back(key);
  }
  return out;
}

}  // namespace reprocess::carry
