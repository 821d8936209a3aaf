// Putting the user's ticks back on the actions of a rewritten note after a
// redo: exact matches of an action's "ticked" text first, then the most
// similar action text by word overlap.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/note.h"

namespace reprocess::carry {

struct Carried {
  std::map<std::string, std::string> carried;  // new action id -> tick moment
  std::vector<std::string> lost;               // tick texts that found no action
};

// ticks: the text of each action ticked before the redo -> its moment.
Carried carry(const std::map<std::string, std::string>& ticks, std::span<const Action> actions,
              double threshold);

// Lower-cased pieces of at least three characters between the characters
// that are neither letters nor digits.
std::set<std::string> words(std::string_view text);

}  // namespace reprocess::carry
