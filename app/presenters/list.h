// The sidebar and the recordings list: counts, folders, the list's header,
// rows and empty state, the processing box, the selection and the folder
// page's flag; picking in the sidebar, selecting, searching, opening.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/presenters/presenter.h"

class ListPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void select(std::optional<std::string> id);
  void search(const std::string& text);
  void pick_sidebar(std::string_view key);
  // Shows the recording in its sidebar group without a search, jumping to
  // the start of the turn at the time when one is given.
  void open(const std::string& id, std::optional<double> seconds);
  void open_folder_page(const std::string& name);
  // Opens the selected recording's run.log.
  void show_log();

 private:
  // The sidebar's counts and folders.
  void show_sidebar(const presenters::State& s, Globals& g);
  // The rows and the empty state: all that the search changes.
  void show_rows(const presenters::State& s, Globals& g);
  // The list's header and action, the processing box, the selection and the
  // folder page's flag.
  void show_header(const presenters::State& s, Globals& g);
};
