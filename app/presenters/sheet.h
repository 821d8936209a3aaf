// A sheet over the main window: at most one is open; opening one replaces
// the open one, closing leaves none. Each sheet's presenter derives from
// SheetPresenter; SheetsPresenter (sheets.h) names the open one.
#pragma once

#include <utility>

#include "app/presenters/presenter.h"
#include "app/screens.h"

namespace sheets {

// Opens the sheet in place of the open one, or closes it; then refreshes.
void open(Controller& c, Sheet sheet);
void close(Controller& c);

}  // namespace sheets

// A sheet's presenter: it opens its own sheet and closes the open one.
class SheetPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;
  void close() { sheets::close(c); }

 protected:
  void open_sheet(Sheet sheet) { sheets::open(c, std::move(sheet)); }
};
