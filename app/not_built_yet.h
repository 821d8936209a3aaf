// The features the shell reaches but that are not built yet.
#pragma once

namespace not_built_yet {

// Writes "not built yet: <what>" to the error stream, for a stub that a
// user's action reaches.
void say(const char* what);

}  // namespace not_built_yet

class Controller;
namespace presenters {
class SettingsLink;
// The settings window's link until its presenter lands: change_pref sets and
// saves the preference (a failed save is a toast that stays) and refreshes;
// the other requests do nothing.
SettingsLink& settings_link_pending(Controller& c);
}  // namespace presenters
