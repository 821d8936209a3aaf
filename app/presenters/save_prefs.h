// The one writer of the preferences for every screen and the queue: the
// change is written first and kept only once written; a failure is printed
// and shown in one toast.
#pragma once

#include <string>

#include "app/model/prefs.h"

class Controller;
struct Globals;

namespace presenters {

// Writes the change of `prefs` (prefs::write; nothing in snapshot mode). A
// failure leaves `prefs` as it was, prints "Could not save the
// preferences: …" and shows it in a toast of `toast_in` (the main window's
// when none). With `said`, a failure already said there is said no more.
// True when written.
bool save_prefs(Controller& c, Prefs& prefs, const prefs::Change& change, Globals* toast_in = nullptr,
                std::string* said = nullptr);
// The same on the view's preferences, which it borrows for the write.
bool save_prefs(Controller& c, const prefs::Change& change, Globals* toast_in = nullptr);

}  // namespace presenters
