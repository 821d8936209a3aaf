// A copy of the fixture library in a temporary folder, a Controller made on
// it as start-up makes one (offscreen), and the window's globals.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/controller.h"
#include "app/presenters/add.h"
#include "app/presenters/my_actions.h"
#include "app/presenters/list.h"
#include "app/presenters/menus.h"
#include "app/presenters/note.h"
#include "app/presenters/sheets.h"
#include "app/presenters/updater.h"
#include "tests/support/temp_dir.h"

// The QApplication of the test process, offscreen with the software renderer.
void ensure_app();

class Shell {
 public:
  // settings_json: the preferences file's text (none for no file); source:
  // the library copied (tests/app/fixtures/library when empty).
  explicit Shell(bool snapshot = false, const std::string& settings_json = "{}",
                 const std::filesystem::path& source = {});

  const std::filesystem::path& library() const { return library_; }
  const TempDir& dir() const { return dir_; }
  Controller& c() { return *controller_; }
  Globals& g() { return controller_->g(); }
  std::shared_ptr<Controller>& controller() { return controller_; }
  ListPresenter& list() { return controller_->presenter<ListPresenter>(); }
  NotePresenter& note() { return controller_->presenter<NotePresenter>(); }
  SheetsPresenter& sheets() { return controller_->presenter<SheetsPresenter>(); }
  AddPresenter& add() { return controller_->presenter<AddPresenter>(); }
  MenuPresenter& menu() { return controller_->presenter<MenuPresenter>(); }
  UpdaterPresenter& updater() { return controller_->presenter<UpdaterPresenter>(); }

  // Ids of the non-heading rows of App.rows, in order.
  std::vector<std::string> row_ids();

 private:
  TempDir dir_;
  std::filesystem::path library_;
  std::shared_ptr<Controller> controller_;
};

// The fixture's recordings.
inline constexpr const char* kMeeting = "20261230-093000";  // done conversation, in folder Work
inline constexpr const char* kMemo = "20261229-150000";     // done memo
inline constexpr const char* kWaiting = "20261231-080000";  // waiting
inline constexpr const char* kRunning = "20261231-090000";  // processing
