// The sheets over the main window: which one is open, the confirmation
// alert (deleting a recording or a folder), the speakers sheet, the redo and
// add sheets, and the scripted sheet steps.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/presenters/presenter.h"
#include "app/screens.h"
#include "app/speakers.h"

struct SpeakerRow;

class SheetsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  // Sets Sheets.current and SpeakersData.has_people, and the open sheet's own
  // globals.
  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void ask_delete(const std::string& id);
  // Carries out the alert's action; the alert closes first.
  void confirm();
  void close_sheet();
  void open_speakers(const std::string& id);
  void save_speakers();
  void rename_speaker(const QString& label, const QString& name);
  void toggle_confirmed(const QString& label);

  // The re-process sheet (app/reprocess_view.cpp); the handlers act only
  // while the sheet is open on a loaded recording.
  void open_reprocess(const std::string& id);
  void reprocess_edited(const QString& text);
  void reprocess_laid_out(double width);
  void reprocess_idea(int index);
  void reprocess_toggle_step(int index);
  void reprocess_toggle_connectors();
  // Writes instructions.md, sets the ticks aside and puts the recording in
  // line to be redone from the start step; on a failure nothing is queued
  // and the sheet stays open.
  void run_reprocess();

  // The add sheet (app/add_view.cpp).
  void open_add();
  void add_toggle(int row);
  void add_show_all();
  void add_choose_file();
  void add_run();
  void library_changed();
  // Closes the sheet and puts the files in line (not in snapshot mode).
  void add_files(const std::vector<std::pair<std::filesystem::path, std::optional<double>>>& files);
  // The open panel: the chosen paths, none when cancelled.
  std::function<std::vector<std::string>()> choose_files;

 private:
  // The redo and add sheets' own globals.
  void show_reprocess(const presenters::State& s, Globals& g);
  void show_add(const presenters::State& s, Globals& g);
  void connect_add(Globals& g);
  void connect_reprocess(Globals& g);
  // Changes the open re-process sheet; shows when the change says so.
  void change_reprocess(const std::function<bool(Sheet::Reprocess&, const Recording&)>& change);
};

namespace sheets {

// One scripted step; true when the word belongs to the sheets.
bool step(Controller& c, std::string_view word, std::string_view argument);

// The speakers sheet's line for one speaker.
SpeakerRow speaker_row(const speakers::Row& row);

}  // namespace sheets
