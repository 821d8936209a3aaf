/*
 * Follows the connection to Claude, from finding the program through installing and signing in to
 * the card that shows it. follow() is to be called again and again: it collects a finished
 * background look, reads and reaps the running child, then starts a new look when one is due.
 * act() takes a button's label and starts the matching child, and card() turns the current stage
 * into texts and buttons. At most one look and one followed child exist at a time, and while a
 * child runs it decides the stage, not a look.
 */
#include "app/claude_setup.h"

#include <algorithm>

#include <QString>

#include <fmt/format.h>

#include "app/model/claude_route.h"
#include "app/model/queue_meta.h"
#include "app/model/recording.h"
#include "claude/claude_code.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace {

using Kind = Stage::Kind;

constexpr std::chrono::seconds kLookEvery{30};
// How long the rest of an ended child's output may take to arrive (a
// grandchild may hold the pipes open).
constexpr std::chrono::milliseconds kLastOutput{200};

const char* const kSignInFailed = "The sign-in didn't finish. Try again, or sign in from a terminal.";

// Reads what the child's pipes hold now, without waiting.
void drain(SetupChild& c) { c.child.read_all(c.out, c.err, process::Clock::now()); }

}  // namespace

// The defaults run the real installer and sign-in; both are stored as functions so that others can
// be put in their place.
ClaudeSetup::ClaudeSetup()
    : installer([] { return claude_access::install(); }),
      sign_in([](const std::string& program) { return claude_access::sign_in(program); }) {}

void ClaudeSetup::look(bool use_api, Clock::time_point now) {
  // Returns before looked_at is set. If a child ended while a look was running, the time stays
  // empty and a fresh look starts as soon as the old one is collected.
  if (look_worker) return;
  looked_at = now;
  // The finder and the key reader are copied into the job, so the worker never reads ClaudeSetup
  // while the main thread changes it.
  Finder f = finder ? finder : [key = stored_key](bool api) { return claude_setup::find(api, key); };
  look_worker = Job<Found>::start([f = std::move(f), use_api] { return f(use_api); });
}

namespace claude_setup {

Found find(bool use_api, const std::function<std::optional<std::string>()>& stored_key) {
  // The API key route wins without asking for the sign-in. The program's path is still looked up,
  // but no version.
  if (claude_route::choose(use_api, stored_key).api) return {{Kind::ApiKey, std::nullopt}, claude_access::find(), std::nullopt};
  CodeStatus status = claude_access::access();
  switch (status.kind) {
    case CodeStatus::Kind::Missing:
      return {{Kind::NotInstalled, std::nullopt}, std::nullopt, std::nullopt};
    case CodeStatus::Kind::SignedOut:
      return {{Kind::NotSignedIn, std::nullopt}, status.path, claude_access::version(status.path)};
    case CodeStatus::Kind::SignedIn:
      return {{Kind::SignedIn, status.plan}, status.path, claude_access::version(status.path)};
  }
  return {};
}

Followed follow(ClaudeSetup& s, bool waiting, bool use_api, ClaudeSetup::Clock::time_point now) {
  Followed out;
  if (s.look_worker && s.look_worker->finished()) {
    Result<Found> found = s.look_worker->take();
    s.look_worker.reset();
    // A result that arrives while a child runs is dropped, since it would overwrite Installing or
    // SigningIn. A failed look changes nothing either.
    if (found && !s.child) {
      // Compared before the moves below, which replace the old values.
      out.card_changed = found->stage != s.stage || found->path != s.claude_path || found->version != s.version;
      bool was_connected = s.stage.connected();
      // The problem goes away only on a connection, so a failed sign-in stays explained after the
      // next look finds the program still signed out.
      if (found->stage.connected()) s.problem.reset();
      s.stage = std::move(found->stage);
      s.claude_path = std::move(found->path);
      s.version = std::move(found->version);
      out.newly_connected = s.stage.connected() && !was_connected;
    }
  }
  if (s.child) {
    // Read on each call, so that a talkative child does not fill its pipes and stall.
    drain(*s.child);
    if (auto status = s.child->child.try_wait()) {
      SetupChild& c = *s.child;
      c.child.read_all(c.out, c.err, process::Clock::now() + kLastOutput);
      auto words = last_words(c.out);
      if (!words) words = last_words(c.err);
      // Only failure sets a stage here. After a success the stage stays as it was until the look
      // started below finds what is there now.
      if (s.stage.kind == Kind::Installing && !status->success()) {
        s.stage = {Kind::NotInstalled, std::nullopt};
        s.problem = words ? "The installer stopped: " + *words : std::string("The installer stopped.");
      } else if (s.stage.kind == Kind::SigningIn && !status->success()) {
        s.stage = {Kind::NotSignedIn, std::nullopt};
        s.problem = kSignInFailed;
      }
      // Clearing the time makes a look due in this same call instead of up to 30 seconds later.
      s.looked_at.reset();
      s.child.reset();
      out.card_changed = true;
    }
  }
  if (!s.child) {
    // Looks repeat every 30 seconds while not connected, or while recordings wait for Claude. Once
    // connected with nothing waiting, they stop.
    bool due = !s.looked_at ||
               (now - *s.looked_at >= kLookEvery && (!s.stage.connected() || waiting));
    if (due) s.look(use_api, now);
  }
  return out;
}

bool any_waiting(std::span<const Recording> recordings) {
  return std::any_of(recordings.begin(), recordings.end(),
                     [](const Recording& r) { return r.run_state() == RunState::NeedsClaude; });
}

queue::Changed put_back(std::span<const Recording> recordings) {
  queue::Changed changed;
  for (const Recording& r : recordings) {
    if (r.run_state() != RunState::NeedsClaude) continue;
    // A recording whose meta cannot be written is reported and skipped: it keeps its state and is
    // left out of the changed ids, while the others go on.
    if (auto written = queue::update_meta(r.folder, {{"status", "waiting"}, {"error", nullptr}}); !written) {
      fmt::print(stderr, "Could not put {} back in line: {:#}\n", r.folder.string(), written.error());
      continue;
    }
    changed.ids.insert(r.meta.id);
  }
  return changed;
}

// Searches backwards for the last line that is not blank. With "one\ntwo\n\n" the first two passes
// see empty lines, the third finds "two". Each pass cuts off at least the newline, so the loop
// ends. Blank output gives none.
std::optional<std::string> last_words(std::string_view bytes) {
  std::string text = unicode::to_valid_utf8(bytes);
  std::string_view rest(text);
  while (!rest.empty()) {
    std::size_t start = rest.rfind('\n', rest.size() - 1);
    std::string_view line = start == std::string_view::npos ? rest : rest.substr(start + 1);
    if (std::string_view t = strings::trim_unicode(line); !t.empty()) return std::string(t);
    if (start == std::string_view::npos) break;
    rest = rest.substr(0, start);
  }
  return std::nullopt;
}

std::string capitalised(std::string_view text) {
  if (text.empty()) return {};
  std::size_t i = 0;
  // Moves i past the first character, which may be several bytes long; only that part is
  // uppercased and the rest is copied as it is.
  unicode::next(text, i);
  QString first = QString::fromUtf8(text.data(), qsizetype(i)).toUpper();
  return first.toStdString() + std::string(text.substr(i));
}

namespace {

// Starts the installer or the sign-in as the child to follow, in a group of
// its own; the stage it gives, or the problem when it cannot start.
void start_child(ClaudeSetup& s, process::Command cmd, Kind running, const char* cannot) {
  cmd.own_group = true;
  auto started = process::Child::spawn(cmd);
  if (!started) {
    // When the child cannot start, the stage stays as it was, so the card keeps its button beside
    // the problem.
    s.problem = fmt::format("{}{}.", cannot, started.error().cause());
    return;
  }
  s.child.emplace(SetupChild{std::move(*started), {}, {}});
  s.stage = {running, std::nullopt};
  s.problem.reset();
}

}  // namespace

// The labels are matched word for word with those card() gives its buttons, so a text changed
// there must change here too.
Acted act(ClaudeSetup& s, std::string_view label) {
  if (label == "Install Claude Code") {
    if (!s.child) start_child(s, s.installer(), Kind::Installing, "The installer could not start: ");
  } else if (label == "Sign In") {
    if (s.claude_path && !s.child) start_child(s, s.sign_in(*s.claude_path), Kind::SigningIn, "Claude Code could not start: ");
  } else if (label == "Sign in from a terminal") {
    if (s.child) {
      // The browser sign-in is ended first, so that two sign-ins do not run side by side and
      // follow() does not later report the killed one as failed.
      s.child->child.kill_and_wait();
      s.child.reset();
    }
    if (s.stage.kind == Kind::SigningIn) s.stage = {Kind::NotSignedIn, std::nullopt};
    if (!s.claude_path) return Acted::Done;
    // The terminal is not kept as the followed child; a later look finds out whether the sign-in
    // was done there.
    if (!process::Child::spawn(claude_access::terminal_sign_in(*s.claude_path, s.terminal)))
      s.problem = "No terminal could be opened. Type `claude auth login` in a terminal, then come back.";
  } else if (label == "Use an API key instead") {
    // Changes nothing here; the switch is left to the caller.
    return Acted::ApiKey;
  } else {
    return Acted::Unknown;
  }
  return Acted::Done;
}

// Puts a made-up stage in place by name without starting anything: "failed" gives the signed-out
// card with the sign-in problem. An unknown name resets the stage and returns false.
bool show_stage(ClaudeSetup& s, std::string_view name) {
  struct Made {
    const char* name;
    Stage stage;
    bool problem;
  };
  const Made made[] = {
      {"missing", {Kind::NotInstalled, {}}, false},  {"installing", {Kind::Installing, {}}, false},
      {"signedout", {Kind::NotSignedIn, {}}, false}, {"signingin", {Kind::SigningIn, {}}, false},
      {"failed", {Kind::NotSignedIn, {}}, true},     {"ready", {Kind::SignedIn, "max"}, false},
  };
  for (const auto& m : made) {
    if (name != m.name) continue;
    s.stage = m.stage;
    if (m.problem) s.problem = kSignInFailed;
    s.claude_path = "/home/you/.local/bin/claude";
    s.version = "2.1.312";
    return true;
  }
  s.stage = {};
  return false;
}

Card card(const ClaudeSetup& s) {
  Card c;
  const char* const api_instead = "Use an API key instead";
  auto set = [&c](std::string title, std::string detail, std::string primary = {}, std::string secondary = {}) {
    c.title = std::move(title);
    c.detail = std::move(detail);
    c.primary_label = std::move(primary);
    c.secondary_label = std::move(secondary);
  };
  switch (s.stage.kind) {
    // Leaves the title empty, which keeps needs_setup false below: nothing is asked of the user
    // before the first look has answered.
    case Kind::Looking:
      break;
    case Kind::NotInstalled:
      set("Connect Claude",
           "kavro writes your notes with Claude, on the Claude plan you already have (Pro or Max). Claude Code links it "
           "to this computer: kavro installs it with Anthropic's installer, then you sign in once in your browser.",
           "Install Claude Code", api_instead);
      break;
    case Kind::Installing:
      set("Installing Claude Code\u2026",
           "Anthropic's installer is downloading it. It takes a minute or two; nothing to do meanwhile.");
      c.busy = true;
      break;
    case Kind::NotSignedIn:
      set("Sign in to Claude",
           "Claude Code is on this computer. Sign in once with your Claude account, in the browser: your notes are "
           "written on that plan. Only the transcript goes to Claude, never the audio.",
           "Sign In", api_instead);
      break;
    case Kind::SigningIn:
      set("Waiting for your browser\u2026",
           "Sign in in the browser window that opened, then come back here. If the browser shows a code to paste "
           "instead, sign in from a terminal.",
           "", "Sign in from a terminal");
      c.busy = true;
      break;
    case Kind::SignedIn: {
      // A plan "max" reads ", on your Max plan"; without a known plan the sentence simply closes
      // after Claude Code.
      std::string plan = s.stage.plan ? ", on your " + capitalised(*s.stage.plan) + " plan" : "";
      set("Claude is connected",
           "Through Claude Code" + plan + ". Recordings go on to their names and notes by themselves.");
      c.connected = true;
      break;
    }
    case Kind::ApiKey:
      set("Claude is connected", "Through your Anthropic API key. Recordings go on to their names and notes by themselves.");
      c.connected = true;
      break;
  }
  // While still looking, a problem from before is held back.
  if (s.stage.kind != Kind::Looking) c.problem = s.problem.value_or("");
  c.needs_setup = !c.title.empty() && !s.stage.connected();
  return c;
}

}  // namespace claude_setup
