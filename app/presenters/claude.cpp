/*
 * Keeps the set-up card and the settings window in step with the shared state in c.claude and
 * c.settings. connect has to run first, because it stores the ClaudeData pointer that show and
 * show_claude fill. follow and claude_action change c.claude under a short guard, let it go, and
 * then redraw through show_claude, which takes a read guard of its own. The registration methods
 * work on the access part of c.settings and ask settings_ for a redraw where one is needed.
 */
#include "app/presenters/claude.h"

#include <fmt/format.h>

#include "app/claude_setup.h"
#include "app/controller.h"
#include "app/presenters/settings_link.h"

namespace fs = std::filesystem;

Result<> ClaudePresenter::connect(Globals& g) {
  data_ = TRY(presenters::global<ClaudeData>(g));
  // A look asked for before the first heartbeat reads the stored key too.
  c.claude.write()->stored_key = c.queue.read()->stored_key;
  QObject::connect(data_, &ClaudeData::action, data_, presenters::bind(self(this), &ClaudePresenter::claude_action));
  return {};
}

void ClaudePresenter::show(const presenters::State&, Globals&) { fill(data_, *c.claude.read()); }

void ClaudePresenter::fill(ClaudeData* d, const ClaudeSetup& s) {
  claude_setup::Card card = claude_setup::card(s);
  PUT(d, title, q(card.title));
  PUT(d, detail, q(card.detail));
  PUT(d, primary_label, q(card.primary_label));
  PUT(d, secondary_label, q(card.secondary_label));
  PUT(d, problem, q(card.problem));
  PUT(d, busy, card.busy);
  PUT(d, connected, card.connected);
  PUT(d, needs_setup, card.needs_setup);
}

void ClaudePresenter::show_claude() {
  fill(data_, *c.claude.read());
  settings_.show_settings();
}

void ClaudePresenter::follow() {
  // Both answers are copied out, so the view's guard is gone before c.queue and c.claude are
  // locked in turn.
  bool waiting, use_api;
  {
    auto v = c.view.read();
    waiting = claude_setup::any_waiting(v->recordings);
    use_api = v->prefs.claude_api;
  }
  auto key = c.queue.read()->stored_key;
  claude_setup::Followed followed;
  {
    auto s = c.claude.write();
    // The key is copied in again at each call, so a key stored or removed in the queue is seen by
    // follow in the same beat.
    s->stored_key = std::move(key);
    followed = claude_setup::follow(*s, waiting, use_api);
  }
  if (followed.newly_connected) {
    queue::Changed back;
    {
      auto v = c.view.read();
      back = claude_setup::put_back(v->recordings);
    }
    // Called after the view's guard has ended; back carries what put_back decided while the
    // recordings were readable.
    c.queue_changed(back);
  }
  if (followed.card_changed) show_claude();
}

void ClaudePresenter::claude_action(const std::string& label) {
  if (c.snapshot) return;
  claude_setup::Acted acted;
  {
    auto s = c.claude.write();
    acted = claude_setup::act(*s, label);
  }
  // act has already run and its guard is released, so the settings window is free to read c.claude
  // while it opens the field.
  if (acted == claude_setup::Acted::ApiKey) settings_.open_key_field();
  if (acted == claude_setup::Acted::Unknown) fmt::print(stderr, "{}: not in this app yet.\n", label);
  show_claude();
}

void ClaudePresenter::show_claude_stage(const std::string& name) {
  claude_setup::show_stage(*c.claude.write(), name);
  show_claude();
  c.show();
}

std::optional<mcp_access::CommandLine> ClaudePresenter::mcp_command() const { return mcp_access::mcp_command(c.library, program); }

void ClaudePresenter::claude_code_connected(bool on) {
  // The path and the command are gathered first, which keeps c.claude unlocked while c.settings is
  // held for writing.
  std::optional<std::string> claude = c.claude.read()->claude_path;
  auto command = mcp_command();
  bool refresh;
  {
    auto st = c.settings.write();
    refresh = mcp_access::claude_code_connected(st->access, claude, command, on, mcp_access::mcp_environment(c.library));
  }
  if (refresh) settings_.show_settings();
}

void ClaudePresenter::desktop_app_connected(bool on) {
  auto command = mcp_command();
  // The temporary write guard lives to the end of this statement, so it covers the whole call and
  // is gone before show_settings.
  mcp_access::desktop_app_connected(c.settings.write()->access, command, on, claude_access::desktop_config_file(),
                                    mcp_access::mcp_environment(c.library));
  settings_.show_settings();
}

void ClaudePresenter::library_chosen(const fs::path& library) {
  auto command = mcp_command();
  auto env = mcp_access::mcp_environment(library);
  std::optional<std::string> claude = c.claude.read()->claude_path;
  {
    auto st = c.settings.write();
    // Only registrations that exist are written again; a connection the user has switched off is
    // not brought back by choosing a library.
    if (st->access.in_desktop_app)
      mcp_access::desktop_app_connected(st->access, command, true, claude_access::desktop_config_file(), env);
    if (st->access.in_claude_code == true)
      mcp_access::claude_code_connected(st->access, claude, command, true, env);
  }
  settings_.show_settings();
}

void ClaudePresenter::settings_opened() {
  std::optional<std::string> claude = c.claude.read()->claude_path;
  mcp_access::window_created(c.settings.write()->access, claude);
}

void ClaudePresenter::settings_tick() {
  bool taken = mcp_access::take(c.settings.write()->access);
  if (taken) settings_.show_settings();
}

mcp_access::SettingsPart ClaudePresenter::settings_part() const {
  auto s = c.claude.read();
  auto st = c.settings.read();
  return mcp_access::settings_part(*s, st->access);
}
