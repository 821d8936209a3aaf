// The features the shell reaches but that are not built yet.
#pragma once

class Controller;
namespace presenters {
class SettingsLink;
// The settings window's link for the presenters that write a preference,
// until the settings window's own presenter answers.
SettingsLink& settings_link_pending(Controller& c);
}  // namespace presenters

namespace not_built_yet {

// Writes "not built yet: <what>" to the error stream, for a stub that a
// user's action reaches.
void say(const char* what);

}  // namespace not_built_yet
