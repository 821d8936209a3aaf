// The list side of the main window: the loaded recordings, the preferences,
// the sidebar choice, the search, the selection and the secondary screens.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/model/library_list.h"
#include "app/model/prefs.h"
#include "app/model/recording.h"
#include "app/screens.h"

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

  // Keeps the selection when it is listed, else selects the first listed.
  void settle_selection();
  // The recording listed after the one with the id, else the one before it;
  // none when it is not listed or listed alone.
  std::optional<std::string> neighbour(std::string_view id) const;

  // The folder whose page is open: the page's folder while the sidebar
  // shows that folder, else none.
  std::optional<std::string> edited_folder() const;

  const Recording* find(std::string_view id) const;
  Recording* find(std::string_view id);
};

// The library's recordings, each with the ticks carried over from redone
// runs put back (left as they are in snapshot mode); a failure is printed.
std::vector<Recording> load(const std::filesystem::path& library, bool snapshot);
// The same for recordings library::load has read.
std::vector<Recording> load(std::vector<Recording> recordings, bool snapshot);

}  // namespace view
