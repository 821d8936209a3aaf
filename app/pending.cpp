// The Controller's operations that belong to neighbouring features. Each
// does what the shell relies on today; the rest arrives with its feature.
#include <fmt/format.h>

#include "app/controller.h"
#include "app/queue_glue.h"
#include "app/util.h"
#include "app/model/library_list.h"
#include "app/model/user_state.h"

// Copies what the screen needs under the read guard and fills the globals after it is released. A
// selected id that the view no longer finds shows the same empty state as no selection.
void Controller::show_note() {
  std::string title;
  bool loaded = false, memo = false;
  {
    auto v = view.read();
    if (v->selected)
      if (const Recording* r = v->find(*v->selected)) {
        loaded = true;
        title = Recording::title(*r);
        memo = r->is_memo();
      }
  }
  PUT(g().note, loaded, loaded);
  PUT(g().note, title, q(title));
  PUT(g().note, is_memo, memo);
  PUT(g().note, empty_title, loaded ? QString() : QStringLiteral("No recording selected"));
}

void Controller::show_folder_page() {
  bool open = false;
  {
    auto v = view.read();
    // Both must agree: with the sidebar moved to another folder the page closes, although
    // edited_folder still holds its name.
    open = v->screens.edited_folder && v->sidebar.kind == library::Sidebar::Folder &&
           v->sidebar.name == *v->screens.edited_folder;
  }
  PUT(g().app, folder_page_open, open);
}

void Controller::show_reprocess() {}
void Controller::show_add_sheet() {}
void Controller::show_models() {}
void Controller::open_reprocess(const std::string&) {}
void Controller::open_add() {}
void Controller::update_clicked() {}

void Controller::check_for_updates() {
  bool found = false, installed = false;
  {
    auto u = updater.read();
    found = u->release.has_value();
    installed = u->installed.has_value();
  }
  // A release already found goes straight to update_clicked, without a new check.
  if (found) return update_clicked();
  if (!installed) return say("This copy of kavro doesn't update itself: it was built from a checkout.");
  // The read guard ended with its block, so the write guard is not requested while this function
  // still holds the other.
  auto u = updater.write();
  u->report_check = true;
  u->check(true);
}

void Controller::menu_item_pending(const std::string&) {}

bool Controller::importers_available(const std::string&) const { return false; }
bool Controller::pocket_key_stored() const { return false; }
queue::Changed Controller::process_now(const std::string& id) {
  if (snapshot) return {};
  // This guard stays until the return, because the queue is handed the view's own list of
  // recordings.
  auto v = view.read();
  const Recording* r = v->find(id);
  if (!r) return {};
  Recording chosen = Recording::clone(*r);
  return queue.write()->process_now(chosen, v->recordings);
}

void Controller::toggle_play() {
  {
    auto n = note.write();
    if (n->player.has_audio) n->player.playing = !n->player.playing;
  }
  // Runs after the note's write guard is released, and also when there was no audio to toggle.
  show_menu();
}

void Controller::queue_changed(const queue::Changed& changed) {
  bool whole = changed.all;
  {
    auto v = view.read();
    for (const auto& id : changed.ids)
      if (!v->find(id)) whole = true;
  }
  if (whole) {
    // Loaded before the write guard is taken, so that readers do not wait for the whole library.
    // The selection is settled afterwards, as the fresh list may lack the selected recording.
    auto fresh = view::load(library, snapshot);
    auto v = view.write();
    v->recordings = std::move(fresh);
    v->settle_selection();
  } else {
    for (const auto& id : changed.ids) reload(id);
  }
  queue_glue::launch(*this, changed);
}

void Controller::tick_action(const std::string& action_id) {
  {
    auto v = view.write();
    if (!v->selected) return;
    Recording* r = v->find(*v->selected);
    if (!r) return;
    bool done = r->state.actions_done.contains(action_id);
    // A failed save is only printed; the redraw below still runs and shows whatever the state then
    // holds.
    if (auto saved = state_file::set_done(*r, action_id, !done); !saved)
      fmt::print(stderr, "Could not save: {:#}\n", saved.error());
  }
  show();
}

void Controller::toggle_checked(const std::string& key) {
  {
    auto v = view.write();
    if (!v->selected) return;
    Recording* r = v->find(*v->selected);
    if (!r || !r->note) return;
    for (const auto& d : r->note->doubts) {
      std::string k = d.text;
      if (!d.at.empty()) {
        // A doubt with positions is keyed by them, one without by its text: positions 3 and 7 give
        // "at 3,7". The key passed in must be spelled the same way to match.
        k = "at ";
        for (std::size_t i = 0; i < d.at.size(); ++i) k += (i ? "," : "") + fmt::format("{}", d.at[i]);
      }
      if (k != key) continue;
      bool checked = false;
      // A mark stored under the doubt's text counts as well as one stored under its key, so either
      // makes this call uncheck it.
      if (r->state.checked_doubts)
        for (const auto& c : *r->state.checked_doubts) checked = checked || c == k || c == d.text;
      std::string text = d.text;
      if (auto saved = state_file::set_checked(*r, k, text, !checked); !saved)
        fmt::print(stderr, "Could not save: {:#}\n", saved.error());
      break;
    }
  }
  show();
}

void Controller::open_folder_page(const std::string& name) {
  {
    auto v = view.write();
    // Both are set under one guard, since show_folder_page opens the page only when the sidebar is
    // on the edited folder.
    v->screens.edited_folder = name;
    v->sidebar = library::Sidebar::folder(name);
  }
  show();
}

void Controller::show_update(const std::string& version) {
  updater.write()->announce = version.empty() ? std::string("0.4") : version;
  show();
}
