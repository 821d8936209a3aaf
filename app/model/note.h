// The note's names and times as the screens show them.
#pragma once

#include <map>
#include <vector>

#include "app/model/recording.h"

namespace note {

// The start of the turn that holds the time (the last turn starting at or
// before it, when the time is not past its end), else the nearest start;
// the time itself without turns.
double turn_start(const std::vector<library::Turn>& turns, double seconds);

// Speaker label -> the name shown, for the recording's placeholders.
std::map<std::string, std::string> names(const Recording& r);

// True for every action of a memo, else whether the action is the user's.
bool is_mine(const Recording& r, const Action& action);

// The name of the action's owner as shown, with the recording's names().
std::string owner_name(const Action& action, const std::map<std::string, std::string>& names);

}  // namespace note
