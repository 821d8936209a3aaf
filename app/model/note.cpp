/*
 * Works out what a screen shows for a note: the turn a time belongs to, and owners' names through
 * the map that names() builds and owner_name() reads.
 */
#include "app/model/note.h"

#include <cmath>

#include "core/note.h"

namespace note {

double turn_start(const std::vector<library::Turn>& turns, double seconds) {
  if (turns.empty()) return seconds;
  const library::Turn* holder = nullptr;
  for (const auto& t : turns)
    if (t.start <= seconds) holder = &t;
  if (holder && seconds <= holder->end) return holder->start;
  // With turns 0 to 4 and 10 to 12, 8 lies in the gap and gives 10; 5 is a tie, and the strict
  // comparison keeps the earlier entry, 0.
  const library::Turn* nearest = &turns.front();
  for (const auto& t : turns)
    if (std::abs(t.start - seconds) < std::abs(nearest->start - seconds)) nearest = &t;
  return nearest->start;
}

std::map<std::string, std::string> names(const Recording& r) {
  return speaker_names(Recording::speakers(r));
}

bool is_mine(const Recording& r, const Action& action) { return Recording::is_mine(r, action); }

std::string owner_name(const Action& action, const std::map<std::string, std::string>& names) {
  if (action.owner) {
    auto it = names.find(*action.owner);
    // A label missing from the map is shown as it is.
    return it != names.end() ? it->second : *action.owner;
  }
  return fill(action.owner_text ? *action.owner_text : std::string("unassigned"), names);
}

}  // namespace note
