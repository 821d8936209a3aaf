// The lines of My actions: each recording with open actions of the user's,
// its head line, then one line per action.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/model/recording.h"
#include "core/moment.h"

namespace actions {

// One line of My actions: a recording's head line or one of its actions.
struct Line {
  std::string recording;
  std::string key;
  std::string text;
  std::string meta;
  std::string tag;
  std::string time;
  double at = -1;
  bool head = false;
  bool mine = false;
  bool done = false;
};

// The line of one action of a recording.
Line action_line(const Recording& r, const Action& action, const std::map<std::string, std::string>& names);

// One recording's lines: its head line, then its actions that show; none
// when no action shows.
std::vector<Line> block(const Recording& r, bool show_done, const moment::Date& today);

// Every line of My actions, newest recording first.
std::vector<Line> lines(const std::vector<Recording>& recordings, bool show_done, const moment::Date& today);

}  // namespace actions
