// The settings window: SettingsPresenter, registered for the main window,
// makes the window on first use (its own engine and globals), keeps the
// keys, writes the preferences and runs the imports the window asks for;
// SettingsFormPresenter, registered for the settings window, fills
// SettingsData and answers its callbacks through the first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/imports.h"
#include "app/keychain.h"
#include "app/mcp_access.h"
#include "app/presenters/presenter.h"
#include "app/presenters/settings_link.h"

class ClaudePresenter;

class SettingsPresenter : public presenters::Presenter, public presenters::SettingsLink {
 public:
  // The settings window's root markup.
  static constexpr const char* kRoot = "qrc:/Kavro/Settings/SettingsWindow.qml";

  using Presenter::Presenter;
  // The Claude presenter, registered after this one, answers the form's
  // Claude part.
  void attach(ClaudePresenter& claude) { claude_ = &claude; }
  ClaudePresenter* claude() const { return claude_; }

  // Nothing of the main window's: the settings window is refreshed by
  // show_settings alone.
  void show(const presenters::State&, Globals&) override {}
  // The File menu's "Settings…" and import items.
  Result<> connect(Globals& g) override;

  void open_settings() override;
  void open_key_field() override;
  void show_settings() override;
  void change_pref(std::string_view key, Json value) override;
  void import_now(bool pocket) override;

  // Stores the key when the trimmed text differs from the stored one (an
  // empty text deletes it) and refreshes the window; nothing when it is the
  // same, or when its field could not be read and was not edited since.
  void save_key(keychain::Key key, const std::string& text);
  // Saves the API key, then tests it unless it is empty or a test runs.
  void ask_key_test(const std::string& text);
  // Every 250 ms while the window is shown: collects the key test.
  void tick_settings();
  // The open-at-login switch.
  void set_open_at_login(bool on);
  // The form's vertical scroll position (0 at the top, negative further down).
  void scroll_to(double y);

  // The settings window's globals; none before it was made.
  Globals* window_globals() const;
  // A failure: a toast that stays, in the settings window while it is
  // shown, else in the main window.
  void say(const std::string& text);

 private:
  // Makes the window, its presenters and its close handling.
  Result<> make_window();
  // Whether the window exists and is visible.
  bool shown() const;
  // Starts the Claude set-up's look again.
  void look_again();
  // Per key: the field's text when the window was made while the store
  // could not be read; such a field is saved only once edited.
  std::array<std::optional<std::string>, 2> unread_;
  ClaudePresenter* claude_ = nullptr;
};

class SettingsFormPresenter : public presenters::Presenter {
 public:
  SettingsFormPresenter(Controller& c, SettingsPresenter& link) : Presenter(c), link_(link) {}

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;
  // The folder the chooser gave: saved for the next start, and Claude's
  // registration follows it.
  void library_chosen(const std::filesystem::path& folder);

 private:
  SettingsPresenter& link_;
  void button(const std::string& label);
  void check_updates();
  void choose_library();
  void import_now(const std::string& source);
  void toggled(const std::string& key, bool on);
  void save_pocket_field();
};

struct Updater;
class SettingsData;

namespace settings {

struct Status {
  std::string text;
  bool failed = false;
};
// The status line of one importer's last run.
Status import_status(const Importers& importers, importers::Source source);

// The form's update part, from the updater, and its Claude part.
void fill_updates(const Updater& updater, SettingsData* d);
void fill_claude(const mcp_access::SettingsPart& part, SettingsData* d);

}  // namespace settings
