// The Claude set-up's state: how far connecting Claude has got, the look
// in the background, the installer or sign-in being followed, and the step
// the queue's heartbeat runs each second.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/model/queue_changed.h"
#include "core/job.h"
#include "core/process.h"

struct Recording;

// How far the set-up has got; SignedIn and ApiKey count as connected.
struct Stage {
  enum class Kind { Looking, NotInstalled, Installing, NotSignedIn, SigningIn, SignedIn, ApiKey };
  Kind kind = Kind::Looking;
  std::optional<std::string> plan;  // SignedIn: the subscription type, when known

  bool connected() const { return kind == Kind::SignedIn || kind == Kind::ApiKey; }
  bool operator==(const Stage&) const = default;
};

// What one look gives back.
struct Found {
  Stage stage;
  std::optional<std::string> path;
  std::optional<std::string> version;
};

// The installer or the sign-in, with what it printed so far (its pipes are
// read while it runs, so a talkative child never blocks).
struct SetupChild {
  process::Child child;
  std::string out, err;
};

struct ClaudeSetup {
  using Clock = std::chrono::steady_clock;
  // Computes a Found on the look thread, from the use-API flag.
  using Finder = std::function<Found(bool use_api)>;

  Stage stage;
  std::optional<std::string> problem;
  std::optional<std::string> claude_path;
  std::optional<std::string> version;
  std::optional<SetupChild> child;
  std::optional<Clock::time_point> looked_at;
  std::optional<Job<Found>> look_worker;

  // How looks, the installer, the sign-in and the terminal are made; tests
  // put their own in.
  Finder finder;
  // The stored Anthropic key, for the default look.
  std::function<std::optional<std::string>()> stored_key;
  std::function<process::Command()> installer;
  std::function<process::Command(const std::string&)> sign_in;
  std::string terminal = "/usr/bin/x-terminal-emulator";

  ClaudeSetup();

  // Starts a look unless one is held (running or not yet taken).
  void look(bool use_api, Clock::time_point now = Clock::now());
};

namespace claude_setup {

// The look itself: the route (claude_route::choose with the stored key),
// then the program's account and version for the Claude Code route.
Found find(bool use_api, const std::function<std::optional<std::string>()>& stored_key);

// One follow step. `waiting` tells whether a loaded recording waits for
// Claude. Takes a finished look (dropped while a child runs), follows the
// child, looks again when due.
struct Followed {
  bool card_changed = false;
  bool newly_connected = false;
};
Followed follow(ClaudeSetup& s, bool waiting, bool use_api, ClaudeSetup::Clock::time_point now = ClaudeSetup::Clock::now());

// Whether any recording waits for Claude.
bool any_waiting(std::span<const Recording> recordings);
// Every recording that waits for Claude goes back in line ("waiting", error
// null); one whose write fails keeps its state and is left out.
queue::Changed put_back(std::span<const Recording> recordings);

// The last line of the bytes that is not blank, trimmed.
std::optional<std::string> last_words(std::string_view bytes);
// The first character upper-cased (it may become several), the rest as is.
std::string capitalised(std::string_view text);

// The buttons of the card: a label, what the set-up did about it. Reports
// whether the label was known; "Use an API key instead" is the caller's.
enum class Acted { Done, Unknown, ApiKey };
Acted act(ClaudeSetup& s, std::string_view label);

// A made-up stage for snapshot mode, by name; false for an unknown name
// (the stage becomes Looking then).
bool show_stage(ClaudeSetup& s, std::string_view name);

// What the card shows.
struct Card {
  std::string title, detail, primary_label, secondary_label, problem;
  bool busy = false, connected = false, needs_setup = false;
  bool operator==(const Card&) const = default;
};
Card card(const ClaudeSetup& s);

}  // namespace claude_setup
