/*
 * Loads the recordings and answers questions about them for the list and its selection. load()
 * puts the ticks back before the recordings reach a State. settle_selection() and neighbour() work
 * on library::listed, which takes the sidebar choice and the search into account, whereas find()
 * scans every recording.
 */
#include "app/view.h"

#include <fmt/format.h>

#include "app/model/user_state.h"

namespace view {

std::vector<Recording> load(const std::filesystem::path& library, bool snapshot) {
  return load(library::load(library), snapshot);
}

std::vector<Recording> load(std::vector<Recording> recordings, bool snapshot) {
  if (!snapshot)
    for (auto& r : recordings)
      if (auto settled = state_file::settle_ticks(r); !settled)
        fmt::print(stderr, "Could not put the ticks back on {}: {:#}\n", r.meta.id, settled.error());
  return recordings;
}

// The pointer leads into the recordings vector, so it holds only until that vector is replaced or
// resized.
const Recording* State::find(std::string_view id) const {
  for (const auto& r : recordings)
    if (r.meta.id == id) return &r;
  return nullptr;
}

Recording* State::find(std::string_view id) {
  for (auto& r : recordings)
    if (r.meta.id == id) return &r;
  return nullptr;
}

void State::settle_selection() {
  auto listed = library::listed(recordings, sidebar, search);
  if (selected)
    for (const Recording* r : listed)
      if (r->meta.id == *selected) return;
  // An empty list clears the selection.
  selected = listed.empty() ? std::nullopt : std::optional<std::string>(listed.front()->meta.id);
}

std::optional<std::string> State::edited_folder() const {
  if (screens.edited_folder && sidebar.kind == library::Sidebar::Folder && sidebar.name == *screens.edited_folder)
    return screens.edited_folder;
  return std::nullopt;
}

// With a, b and c listed, b gives c, c gives b as nothing follows it, and an unlisted id gives
// none.
std::optional<std::string> State::neighbour(std::string_view id) const {
  auto listed = library::listed(recordings, sidebar, search);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (listed[i]->meta.id != id) continue;
    if (i + 1 < listed.size()) return listed[i + 1]->meta.id;
    if (i > 0) return listed[i - 1]->meta.id;
    break;
  }
  return std::nullopt;
}

}  // namespace view
