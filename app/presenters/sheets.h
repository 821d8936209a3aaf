// Which sheet is open over the main window. Each sheet's presenter (alert,
// speakers, re-process, add; sheet.h) fills its own global; SheetsPresenter
// names the open one in Sheets.current.
#pragma once

#include <string>
#include <string_view>

#include "app/presenters/sheet.h"

class AlertPresenter;
class SpeakersPresenter;
class ReprocessPresenter;
class AddPresenter;

namespace sheets {

// One scripted step; true when the word belongs to the sheets.
bool step(Controller& c, std::string_view word, std::string_view argument);

}  // namespace sheets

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
