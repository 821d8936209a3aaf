// The menu bar's states and choices, and the row menu's entries and what
// each choice does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/presenters/presenter.h"
#include "app/queue.h"
#include "app/view.h"

struct MenuEntry;

class UpdaterPresenter;

class MenuPresenter : public presenters::Presenter {
 public:
  // The updater keeps its menu item after each refresh.
  MenuPresenter(Controller& c, UpdaterPresenter& updater) : Presenter(c), updater_(updater) {}

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // A menu-bar choice, carried out on the next turn of the event loop after
  // the menu's own handling has returned.
  void picked(const std::string& id);
  void menu_item_picked(const std::string& id);
  void row_menu_picked(const std::string& id, const std::string& key);
  // The note header's choice with a value, looked up as "<menu>:<value>":
  // "kind" (memo, conversation), "folder" (folder=<name>, none), "calendar"
  // (none, event=<id>) for the selected recording.
  void menu_picked(const std::string& menu, const std::string& value);

 private:
  UpdaterPresenter& updater_;
  // Runs the choice's registered handler; an unknown id only says so on the
  // error stream.
  void choose(menus::Menu menu, const menus::Pick& pick);
  // The filing of the selected recording: "kind" (memo, conversation),
  // "folder" (folder=<name>, none), "calendar" (none).
  void file(const std::string& menu, const std::string& value);
  void set_reviewed(const std::string& id, bool reviewed);
};

namespace app_menu {

// The acknowledgements file of an installed tree; none when run from a build.
std::optional<std::filesystem::path> acknowledgements();

}  // namespace app_menu

namespace row_menu {

MenuEntry entry(const QString& key, const QString& title);

// The titles the menu bar and the row menu share, for a memo or a
// conversation.
std::string move_title(bool memo);
std::string delete_title(bool memo);

// The row menu's answers for one recording.
QVariantList entries(const Recording& r);
QVariantList folders(const Recording& r, const view::State& state);
MenuEntry kind(const Recording& r);
MenuEntry delete_entry(const Recording& r);

}  // namespace row_menu
