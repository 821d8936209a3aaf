/*
 * Writes a preference change and, when that fails, reports it on stderr and in a toast; the
 * shorter overload runs the longer one on the view's own preferences.
 */
#include "app/presenters/save_prefs.h"

#include <fmt/format.h>

#include "app/controller.h"

namespace presenters {

bool save_prefs(Controller& c, Prefs& prefs, const prefs::Change& change, Globals* toast_in, std::string* said) {
  auto written = prefs::write(prefs, change, c.snapshot);
  if (written) return true;
  std::string line = prefs::could_not_save(written.error());
  if (said && *said == line) return false;
  if (said) *said = line;
  fmt::print(stderr, "{}\n", line);
  if (!toast_in) {
    c.say(line);
  } else {
    PUT(toast_in->find<Toast>(), good, false);
    PUT(toast_in->find<Toast>(), text, q(line));
  }
  return false;
}

bool save_prefs(Controller& c, const prefs::Change& change, Globals* toast_in) {
  // The borrow lasts until the return, so `change` must not borrow the view itself.
  auto v = c.view.write();
  return save_prefs(c, v->prefs, change, toast_in);
}

}  // namespace presenters
