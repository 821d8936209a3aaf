// What the main window's presenters may ask of the settings window: open it,
// bring the API key field into view, refresh it, write one preference, run an
// import by hand. The settings presenter implements it; the others hold a
// reference handed to their constructors.
#pragma once

#include <string_view>

#include "core/json.h"

namespace presenters {

class SettingsLink {
 public:
  virtual ~SettingsLink() = default;
  // Makes the window on first use, else raises it; fills and shows it.
  virtual void open_settings() = 0;
  // Switches to the API key, opens the window and focuses the key field.
  virtual void open_key_field() = 0;
  // Refreshes the window; nothing before it was first made.
  virtual void show_settings() = 0;
  // Sets and saves one preference, then refreshes both windows; a failed
  // save is a toast that stays.
  virtual void change_pref(std::string_view key, Json value) = 0;
  // Runs one importer now (Pocket when true, else Wispr Flow).
  virtual void import_now(bool pocket) = 0;
};

}  // namespace presenters
