/*
 * Routes requests for a sheet to the presenter that owns it, whether they come from the menus,
 * other screens or scripted steps. The owners put their sheet into the view, and show then derives
 * the open sheet's key from there, so no second record of it is kept here.
 */
#include "app/presenters/sheets.h"

#include "app/controller.h"
#include "app/presenters/add.h"
#include "app/presenters/alert.h"
#include "app/presenters/models.h"
#include "app/presenters/reprocess.h"
#include "app/presenters/speakers.h"

namespace sheets {

// Snapshot mode drives the sheets from outside, as it drives every screen.
bool step(Controller& c, std::string_view word, std::string_view argument) {
  if (word != "models") return c.presenter<SheetsPresenter>().step(word, argument);
  c.presenter<ModelsPresenter>().show_forced();
  return true;
}

}  // namespace sheets

Result<> SheetsPresenter::connect(Globals&) {
  using menus::Menu;
  using menus::on;
  auto weak = self(this);
  TRY(menus().add(Menu::App, {
      {"delete", on(weak, &SheetsPresenter::ask_delete)},
      {"speakers", on(weak, &SheetsPresenter::open_speakers)},
      {"add", on(weak, &SheetsPresenter::open_add)},
  }));
  return menus().add(Menu::Row, {
      {"delete", on(weak, &SheetsPresenter::ask_delete)},
      {"speakers", on(weak, &SheetsPresenter::open_speakers)},
  });
}

void SheetsPresenter::show(const presenters::State& s, Globals& g) {
  const std::optional<Sheet>& sheet = s.view.screens.sheet;
  // An empty key stands for no open sheet.
  PUT(g.find<::Sheets>(), current, sheet ? q(std::string(sheet->key())) : QString());
}

void SheetsPresenter::ask_delete(const std::string& id) { sheets_.alert.ask_delete(id); }
void SheetsPresenter::open_speakers(const std::string& id) { sheets_.speakers.open(id); }
void SheetsPresenter::open_reprocess(const std::string& id) { sheets_.reprocess.open(id); }
void SheetsPresenter::open_add() { sheets_.add.open(); }

bool SheetsPresenter::step(std::string_view word, std::string_view argument) {
  // Copied out so that the read ends with this statement, before opening a sheet writes the view.
  std::optional<std::string> selected = c.view.read()->selected;
  if (word == "add") {
    open_add();
  } else if (word == "close") {
    close_sheet();
  } else if (word == "delete") {
    if (selected) ask_delete(*selected);
  } else if (word == "speakers") {
    if (selected) open_speakers(*selected);
  } else if (word == "confirm") {
    // Splits at the first '=' only: "A=Ann=Lee" gives label "A" and name "Ann=Lee". Without a
    // selection or an '=' the word still counts as handled.
    auto eq = argument.find('=');
    if (!selected || eq == std::string_view::npos) return true;
    sheets_.speakers.open(*selected);
    // rename also ticks the row; save would pass over an unticked name.
    sheets_.speakers.rename(q(std::string(argument.substr(0, eq))), q(std::string(argument.substr(eq + 1))));
    sheets_.speakers.save();
  } else if (word == "reprocess") {
    // An id in the argument wins over the selection.
    if (!argument.empty())
      open_reprocess(std::string(argument));
    else if (selected)
      open_reprocess(*selected);
  } else {
    return false;
  }
  return true;
}
