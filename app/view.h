// The list side of the main window: the loaded recordings, the preferences,
// the sidebar choice, the search, the selection and the secondary screens;
// and how they become the window's sidebar, list and My actions.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/model/library_list.h"
#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "app/screens.h"

class Controller;
struct Globals;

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

// A time in seconds as H:MM:SS from an hour on, else M:SS.
std::string clock(double seconds);

// Every line of My actions, newest recording first.
std::vector<Line> lines(const std::vector<Recording>& recordings, bool show_done, const moment::Date& today);

}  // namespace actions

namespace view {

struct State {
  std::vector<Recording> recordings;
  Prefs prefs;
  library::Sidebar sidebar;
  std::string search;
  std::optional<std::string> selected;
  Screens screens;
  std::optional<std::string> running;
  double jump = 0;

  // Fills the sidebar, the list, the empty state, the processing box, My
  // actions, the dictionary screen and the sheets' globals.
  void show(Controller& c, const Globals& g) const;
  // Keeps the selection when it is listed, else selects the first listed.
  void settle_selection();
  // The recording listed after the one with the id, else the one before it;
  // none when it is not listed or listed alone.
  std::optional<std::string> neighbour(std::string_view id) const;

  const Recording* find(std::string_view id) const;
  Recording* find(std::string_view id);
};

// The library's recordings, each with the ticks carried over from redone
// runs put back (left as they are in snapshot mode); a failure is printed.
std::vector<Recording> load(const std::filesystem::path& library, bool snapshot);

}  // namespace view
