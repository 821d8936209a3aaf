/*
 * Fills or empties the view's one sheet slot, then refreshes, in that order.
 */
#include "app/presenters/sheet.h"

#include "app/controller.h"

namespace sheets {

void open(Controller& c, Sheet sheet) {
  c.view.write()->screens.sheet = std::move(sheet);
  c.show();
}

void close(Controller& c) {
  c.view.write()->screens.sheet.reset();
  c.show();
}

}  // namespace sheets
