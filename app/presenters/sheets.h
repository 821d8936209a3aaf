// Which sheet is open over the main window. At most one is open: opening a
// sheet replaces the open one, closing leaves none. Each sheet's presenter
// (alert, speakers, re-process, add) fills its own global; SheetsPresenter
// names the open one in Sheets.current.
#pragma once

#include <string>
#include <string_view>

#include "app/presenters/presenter.h"
#include "app/screens.h"

class AlertPresenter;
class SpeakersPresenter;
class ReprocessPresenter;
class AddPresenter;

namespace sheets {

// Opens the sheet in place of the open one, or closes it; then refreshes.
void open(Controller& c, Sheet sheet);
void close(Controller& c);

// One scripted step; true when the word belongs to the sheets.
bool step(Controller& c, std::string_view word, std::string_view argument);

}  // namespace sheets

// A sheet's presenter: it opens its own sheet and closes the open one.
class SheetPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;
  void close() { sheets::close(c); }

 protected:
  void open_sheet(Sheet sheet) { sheets::open(c, std::move(sheet)); }
};

class SheetsPresenter : public presenters::Presenter {
 public:
  // The sheets' own presenters, registered before this one.
  struct Sheets {
    AlertPresenter& alert;
    SpeakersPresenter& speakers;
    ReprocessPresenter& reprocess;
    AddPresenter& add;
  };
  SheetsPresenter(Controller& c, Sheets sheets) : Presenter(c), sheets_(sheets) {}

  // Sets Sheets.current.
  void show(const presenters::State& s, Globals& g) override;
  // Registers the menu ids that open a sheet.
  Result<> connect(Globals& g) override;

  void close_sheet() { sheets::close(c); }
  // The sheets the menus and the other screens open.
  void ask_delete(const std::string& id);
  void open_speakers(const std::string& id);
  void open_reprocess(const std::string& id);
  void open_add();
  // One scripted step (sheets::step) but the models screen.
  bool step(std::string_view word, std::string_view argument);

 private:
  Sheets sheets_;
};
