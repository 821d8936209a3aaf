// The Claude set-up card and the registration of kavro-mcp: fills ClaudeData
// from the set-up state, runs the card's buttons, follows the set-up each
// heartbeat, and answers the settings window's connection rows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/mcp_access.h"
#include "app/presenters/presenter.h"
#include "core/paths.h"

class ClaudeData;
struct ClaudeSetup;
namespace presenters {
class SettingsLink;
}

class ClaudePresenter : public presenters::Presenter {
 public:
  ClaudePresenter(Controller& c, presenters::SettingsLink& settings) : Presenter(c), settings_(settings) {}

  void show(const presenters::State&, Globals&) override;
  Result<> connect(Globals& g) override;

  // The heartbeat's set-up watch: takes a look, follows the child, looks
  // again when due; once connected, the recordings that waited for Claude go
  // back in line.
  void follow();
  // Fills the card, then refreshes the settings window.
  void show_claude();
  // One button of the card (or the settings window's), by its label.
  void claude_action(const std::string& label);
  // Snapshot mode: a made-up stage, then the card and the screens.
  void show_claude_stage(const std::string& name);

  // The settings window's connection rows.
  void claude_code_connected(bool on);
  void desktop_app_connected(bool on);
  // Another library chosen in the settings window (saved already): a
  // registration that exists is written again for it, so Claude reads it.
  void library_chosen(const std::filesystem::path& library);
  // The settings window's first opening in a run: looks at both places.
  void settings_opened();
  // The settings window's tick: takes a registration worker's result.
  void settings_tick();
  // The Claude part of the settings form.
  mcp_access::SettingsPart settings_part() const;
  // kavro-mcp's command line for this program and library.
  std::optional<mcp_access::CommandLine> mcp_command() const;

  static void fill(ClaudeData* d, const ClaudeSetup& s);

  // The running program, beside which kavro-mcp is looked for; tests put
  // their own.
  std::optional<std::filesystem::path> program = paths::self_executable();

 private:
  presenters::SettingsLink& settings_;
  ClaudeData* data_ = nullptr;
};
