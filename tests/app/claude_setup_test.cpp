// The Claude set-up: the card's texts by stage, the follow step with fake
// installers and looks, the card's buttons, and recordings that waited for
// Claude going back in line, through the set-up alone and the Controller.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/claude_setup.h"
#include "app/model/recording.h"
#include "app/presenters/claude.h"
#include "app/presenters/settings_link.h"
#include "core/meta.h"
#include "tests/app/support/app_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Kind = Stage::Kind;
using namespace std::chrono_literals;

namespace {

const char* const kDetailNotInstalled =
    "kavro writes your notes with Claude, on the Claude plan you already have (Pro or Max). Claude Code links it to "
    "this computer: kavro installs it with Anthropic's installer, then you sign in once in your browser.";

// A look that answers at once with this stage.
ClaudeSetup::Finder finding(Stage stage, std::optional<std::string> path = "/x/claude") {
  // The answer is captured by value, because a look runs the finder on its own thread, possibly
  // after the caller's arguments are gone. The flag passed to the finder is ignored and the
  // version is the same fixed text each time.
  return [stage, path](bool) { return Found{stage, path, "2.0"}; };
}

process::Command shell(const std::string& script) { return process::Command("/bin/sh", {"-c", script}); }

// Runs follow steps (the look threads finish quickly) until done() or 10 s.
template <class F>
void follow_until(ClaudeSetup& s, F done, bool waiting = false) {
  // The loop ends quietly after 1000 rounds of 10 ms, so a caller has to check its own condition
  // afterwards to tell success from running out of time.
  for (int i = 0; i < 1000 && !done(); ++i) {
    claude_setup::follow(s, waiting, false);
    std::this_thread::sleep_for(10ms);
  }
}

// Writes a minimal recording with the given status. The error "x" is there so a test can see it
// cleared when the recording goes back in line. The doubled braces are how fmt writes a literal
// one.
fs::path waiting_folder(const TempDir& dir, const std::string& id, const char* status) {
  dir.write("lib/" + id + "/meta.json",
            fmt::format(R"({{"id":"{}","recorded_at":"2026-12-31T08:00:00+01:00","status":"{}","error":"x"}})", id,
                        status));
  return dir / "lib" / id;
}

}  // namespace

TEST(ClaudeCard, EachStageHasItsTexts) {
  struct Case {
    Stage stage;
    const char* title;
    const char* primary;
    const char* secondary;
    bool busy, connected, needs_setup;
  };
  // Looking gives an empty card that asks for nothing. A busy stage, Installing or SigningIn, has
  // no primary button but still needs set-up, and the two connected stages share a title and have
  // no buttons.
  const Case cases[] = {
      {{Kind::Looking, {}}, "", "", "", false, false, false},
      {{Kind::NotInstalled, {}}, "Connect Claude", "Install Claude Code", "Use an API key instead", false, false, true},
      {{Kind::Installing, {}}, "Installing Claude Code\u2026", "", "", true, false, true},
      {{Kind::NotSignedIn, {}}, "Sign in to Claude", "Sign In", "Use an API key instead", false, false, true},
      {{Kind::SigningIn, {}}, "Waiting for your browser\u2026", "", "Sign in from a terminal", true, false, true},
      {{Kind::SignedIn, "max"}, "Claude is connected", "", "", false, true, false},
      {{Kind::ApiKey, {}}, "Claude is connected", "", "", false, true, false},
  };
  for (const auto& c : cases) {
    ClaudeSetup s;
    s.stage = c.stage;
    // Set for each stage, so the check at the end of the loop shows which stages let a problem
    // through.
    s.problem = "Something went wrong.";
    auto card = claude_setup::card(s);
    EXPECT_EQ(card.title, c.title);
    EXPECT_EQ(card.primary_label, c.primary) << c.title;
    EXPECT_EQ(card.secondary_label, c.secondary) << c.title;
    EXPECT_EQ(card.busy, c.busy) << c.title;
    EXPECT_EQ(card.connected, c.connected) << c.title;
    EXPECT_EQ(card.needs_setup, c.needs_setup) << c.title;
    // The problem shows in every stage but Looking.
    EXPECT_EQ(card.problem, c.stage.kind == Kind::Looking ? "" : "Something went wrong.") << c.title;
  }
  ClaudeSetup s;
  s.stage = {Kind::NotInstalled, {}};
  EXPECT_EQ(claude_setup::card(s).detail, kDetailNotInstalled);
  struct Plan {
    std::optional<std::string> plan;
    const char* detail;
  };
  // The plan is shown with a capital first letter; "2x" starts with a digit and stays as it is.
  // Without a plan the phrase about it drops out and the sentence ends after "Claude Code".
  const Plan plans[] = {
      {"max", "Through Claude Code, on your Max plan. Recordings go on to their names and notes by themselves."},
      {"pro", "Through Claude Code, on your Pro plan. Recordings go on to their names and notes by themselves."},
      {"2x", "Through Claude Code, on your 2x plan. Recordings go on to their names and notes by themselves."},
      {{}, "Through Claude Code. Recordings go on to their names and notes by themselves."},
  };
  for (const auto& p : plans) {
    s.stage = {Kind::SignedIn, p.plan};
    EXPECT_EQ(claude_setup::card(s).detail, p.detail);
  }
}

TEST(ClaudeSetupText, LastWordsAndCapitals) {
  // The answer is the last line that isn't blank, with spaces and carriage returns trimmed from
  // both ends. Nothing but blanks gives an empty optional, not an empty string. A byte that isn't
  // valid UTF-8, here 0xff, becomes the replacement character U+FFFD, written out as its three
  // bytes.
  const std::pair<const char*, std::optional<std::string>> words[] = {
      {"error: no network\n\n\n", "error: no network"},
      {"first\r\n  second  \r\n \t\n", "second"},
      {"only", "only"},
      {"\n \n", std::nullopt},
      {"", std::nullopt},
      {"bad \xff byte\n", "bad \xef\xbf\xbd byte"},
  };
  for (const auto& [bytes, want] : words) EXPECT_EQ(claude_setup::last_words(bytes), want) << bytes;
  // Capitals work on characters, not bytes: é takes two bytes and becomes É, and ß grows to SS.
  // Empty text, a leading digit and a leading capital come back unchanged.
  const std::pair<const char*, const char*> capitals[] = {
      {"max", "Max"}, {"", ""}, {"\u00e9t\u00e9", "\u00c9t\u00e9"}, {"\u00dfx", "SSx"}, {"1st", "1st"}, {"Pro", "Pro"}};
  for (const auto& [text, want] : capitals) EXPECT_EQ(claude_setup::capitalised(text), want) << text;
}

TEST(ClaudeFollow, ALookIsDroppedWhileTheInstallerRunsAndItsOutputIsReadMeanwhile) {
  ClaudeSetup s;
  s.stage = {Kind::NotInstalled, {}};
  s.finder = finding({Kind::SignedIn, "max"});
  // 1 MiB on the error stream, more than a pipe holds, then the reason.
  s.installer = [] {
    // If follow() didn't read the error stream while the installer runs, the pipe would fill, the
    // script would block on writing and the exit would not come. The blank lines at the end check
    // that the reason is still found above them.
    auto cmd = shell("head -c 1048576 /dev/zero | tr '\\0' x >&2; printf '\\nno network here\\n\\n\\n' >&2; exit 3");
    cmd.in = process::Stdio::Null;
    cmd.out = process::Stdio::Null;
    cmd.err = process::Stdio::Pipe;
    return cmd;
  };
  // This look starts before the installer does, so its answer describes a computer that the
  // installation may have changed since.
  s.look(false);
  ASSERT_EQ(claude_setup::act(s, "Install Claude Code"), claude_setup::Acted::Done);
  EXPECT_EQ(s.stage.kind, Kind::Installing);
  EXPECT_FALSE(s.problem);
  // Waiting here makes sure the early look has its answer ready when the first follow() comes,
  // while the installer is still held by the set-up.
  s.look_worker->wait();
  follow_until(s, [&] { return !s.child; });
  ASSERT_FALSE(s.child) << "the installer never ended";
  EXPECT_EQ(s.stage.kind, Kind::NotInstalled);  // the look's SignedIn was dropped
  EXPECT_EQ(s.problem, "The installer stopped: no network here");
  // The step that saw the end looked again at once, and this look's answer counts.
  ASSERT_TRUE(s.look_worker);
  s.look_worker->wait();
  // With the look finished, a single step is enough to take its answer and report both the changed
  // card and the new connection.
  auto f = claude_setup::follow(s, false, false);
  EXPECT_TRUE(f.card_changed);
  EXPECT_TRUE(f.newly_connected);
  EXPECT_EQ(s.stage, (Stage{Kind::SignedIn, "max"}));
  EXPECT_FALSE(s.problem);  // cleared once connected
}

TEST(ClaudeFollow, TheInstallerAndSignInEndings) {
  struct Case {
    const char* label;
    Kind before;
    const char* script;
    Kind after;
    std::optional<std::string> problem;
  };
  // A failed exit goes back to the stage before and sets a problem. Exit 0 keeps the busy stage
  // and sets none: the exit code alone doesn't prove the connection, the look that follows
  // decides. The sign-in's problem is a fixed sentence, whatever the program printed.
  const Case cases[] = {
      {"Install Claude Code", Kind::NotInstalled, "exit 1", Kind::NotInstalled, "The installer stopped."},
      // The output's last words come first, the error stream's only without them.
      {"Install Claude Code", Kind::NotInstalled, "echo 'said on out'; echo 'said on err' >&2; exit 1",
       Kind::NotInstalled, "The installer stopped: said on out"},
      {"Install Claude Code", Kind::NotInstalled, "echo ' ' ; echo 'said on err' >&2; exit 1", Kind::NotInstalled,
       "The installer stopped: said on err"},
      {"Install Claude Code", Kind::NotInstalled, "echo done >&2; exit 0", Kind::Installing, std::nullopt},
      {"Sign In", Kind::NotSignedIn, "echo 'opening' ; exit 1", Kind::NotSignedIn,
       "The sign-in didn't finish. Try again, or sign in from a terminal."},
      {"Sign In", Kind::NotSignedIn, "exit 0", Kind::SigningIn, std::nullopt},
  };
  for (const auto& c : cases) {
    ClaudeSetup s;
    s.stage = {c.before, {}};
    // Signing in needs the path of the program; without it the button does nothing.
    s.claude_path = "/x/claude";
    s.finder = finding({c.before, {}});
    // As if a look had just been made, so the thirty-second one isn't due. A look worker found at
    // the end then comes from the child's ending.
    s.looked_at = ClaudeSetup::Clock::now();
    std::string script = c.script;
    s.installer = [script] {
      auto cmd = shell(script);
      cmd.out = process::Stdio::Pipe;
      cmd.err = process::Stdio::Pipe;
      return cmd;
    };
    s.sign_in = [script](const std::string&) {
      auto cmd = shell(script);
      cmd.out = process::Stdio::Pipe;
      cmd.err = process::Stdio::Pipe;
      return cmd;
    };
    claude_setup::act(s, c.label);
    // Holds even for a script that exits at once, since the child stays in the set-up until a
    // follow() collects it.
    ASSERT_TRUE(s.child) << c.label << " " << c.script;
    claude_setup::Followed f;
    for (int i = 0; i < 500 && s.child; ++i) {
      // Overwritten on each round, so after the loop it holds the result of the step that saw the
      // child end.
      f = claude_setup::follow(s, false, false);
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(s.child);
    EXPECT_TRUE(f.card_changed);
    EXPECT_EQ(s.stage.kind, c.after) << c.label << " " << c.script;
    EXPECT_EQ(s.problem, c.problem) << c.label << " " << c.script;
    // The follow that saw the end looks again at once.
    EXPECT_TRUE(s.look_worker) << c.script;
  }
}

TEST(ClaudeFollow, LooksAgainEveryThirtySecondsWhileNotConnectedOrARecordingWaits) {
  struct Case {
    Stage stage;
    bool waiting;
    std::chrono::seconds after;
    bool looks;
  };
  // The limit is inclusive: 29 s is too soon, 30 s is due. A connected stage, SignedIn or ApiKey,
  // is looked at again only if a recording waits, so 300 s without one brings no look. A stage
  // that isn't connected is looked at again either way.
  const Case cases[] = {
      {{Kind::NotSignedIn, {}}, false, 29s, false}, {{Kind::NotSignedIn, {}}, false, 30s, true},
      {{Kind::SignedIn, {}}, false, 300s, false},   {{Kind::SignedIn, {}}, true, 30s, true},
      {{Kind::ApiKey, {}}, true, 29s, false},       {{Kind::NotInstalled, {}}, true, 31s, true},
  };
  for (const auto& c : cases) {
    ClaudeSetup s;
    s.stage = c.stage;
    s.finder = finding(c.stage);
    auto t0 = ClaudeSetup::Clock::now();
    s.looked_at = t0;
    // The time is passed in, so up to five minutes go by without any waiting.
    claude_setup::follow(s, c.waiting, false, t0 + c.after);
    EXPECT_EQ(s.look_worker.has_value(), c.looks) << int(c.stage.kind) << " after " << c.after.count();
    if (s.look_worker) s.look_worker->wait();
  }
  // The first follow looks at once; a held look is not started again.
  ClaudeSetup s;
  // Slow on purpose, so that the look is still running when the second follow() comes.
  s.finder = [](bool) {
    std::this_thread::sleep_for(100ms);
    return Found{};
  };
  claude_setup::follow(s, false, false);
  ASSERT_TRUE(s.look_worker);
  auto first = s.looked_at;
  // Clearing the time makes a look due again. A second look would set the time anew, so finding it
  // still empty shows that the running one was kept.
  s.looked_at.reset();
  claude_setup::follow(s, false, false);
  EXPECT_FALSE(s.looked_at);  // still the first look
  s.look_worker->wait();
  (void)first;
}

TEST(ClaudeActions, ButtonsThatCannotStartSayWhy) {
  ClaudeSetup s;
  s.stage = {Kind::NotInstalled, {}};
  // There is no such program, so the start itself fails. The stage must stay NotInstalled, and the
  // system's reason goes into the problem text.
  s.installer = [] { return process::Command("/nonexistent/installer"); };
  claude_setup::act(s, "Install Claude Code");
  EXPECT_EQ(s.stage.kind, Kind::NotInstalled);
  EXPECT_EQ(s.problem, "The installer could not start: No such file or directory.");
  // Sign In without a program: nothing.
  s.problem.reset();
  s.stage = {Kind::NotSignedIn, {}};
  // No path is known yet, so there is neither a child nor a message.
  claude_setup::act(s, "Sign In");
  EXPECT_FALSE(s.child);
  EXPECT_FALSE(s.problem);
  s.claude_path = "/nonexistent/claude";
  s.sign_in = [](const std::string& p) { return claude_access::sign_in(p); };
  claude_setup::act(s, "Sign In");
  EXPECT_EQ(s.stage.kind, Kind::NotSignedIn);
  EXPECT_EQ(s.problem, "Claude Code could not start: No such file or directory.");
  // act() leaves the API key to its caller: it answers ApiKey, and the presenter opens the field.
  // A label it doesn't know gives Unknown.
  EXPECT_EQ(claude_setup::act(s, "Use an API key instead"), claude_setup::Acted::ApiKey);
  EXPECT_EQ(claude_setup::act(s, "Open the pod bay doors"), claude_setup::Acted::Unknown);
}

TEST(ClaudeActions, SignInFromATerminalEndsTheBrowserSignInAndOpensOne) {
  TempDir dir;
  ClaudeSetup s;
  s.stage = {Kind::SigningIn, {}};
  // The space and the apostrophe would split or break the path if a shell handled it on the way to
  // the terminal.
  s.claude_path = (dir / "it's claude").string();
  // With exec the shell turns into sleep, so the pid belongs to the long-running program itself
  // and no child of the shell is left behind.
  s.child.emplace(SetupChild{*process::Child::spawn(shell("exec sleep 600")), {}, {}});
  // Kept aside, because the action drops the child and its pid with it.
  pid_t pid = s.child->child.pid();
  // No terminal: said, never a silent success.
  s.terminal = (dir / "no-terminal").string();
  claude_setup::act(s, "Sign in from a terminal");
  EXPECT_FALSE(s.child);
  // Signal 0 only asks whether the process exists. An ended child that nobody has waited for would
  // still answer, so a failure here means it was both killed and collected.
  EXPECT_NE(::kill(pid, 0), 0);
  EXPECT_EQ(s.stage.kind, Kind::NotSignedIn);
  EXPECT_EQ(s.problem, "No terminal could be opened. Type `claude auth login` in a terminal, then come back.");
  // A terminal gets the program and its arguments as they are, no shell.
  s.problem.reset();
  ::setenv("CLAUDECODE", "1", 1);
  // The arguments go to argv.part, which is renamed to argv last. Once argv exists, both it and
  // the env file are complete, so the wait below can't read a half-written one.
  write_script(dir / "term", "printf '%s\\n' \"$@\" > " + (dir / "argv.part").string() + "; /usr/bin/env > " +
                                 (dir / "env").string() + "; mv " + (dir / "argv.part").string() + " " +
                                 (dir / "argv").string() + "\n");
  s.terminal = (dir / "term").string();
  claude_setup::act(s, "Sign in from a terminal");
  EXPECT_FALSE(s.problem);
  for (int i = 0; i < 500 && !fs::exists(dir / "argv"); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(slurp(dir / "argv"), "-e\n" + *s.claude_path + "\nauth\nlogin\n");
  // The variable set above must not reach the terminal's environment, and so not the program
  // started in it either.
  EXPECT_EQ(slurp(dir / "env").find("CLAUDECODE="), std::string::npos);
  ::unsetenv("CLAUDECODE");
}

TEST(ClaudePutBack, WaitingRecordingsGoBackInLineUnlessTheirWriteFails) {
  TempDir dir;
  std::vector<Recording> loaded;
  for (auto [id, status] : {std::pair{"a", "needs_claude"}, {"b", "done"}, {"c", "needs_claude"},
                            {"d", "needs_claude"}, {"e", "needs_claude"}})
    loaded.push_back(*Recording::load(waiting_folder(dir, id, status)));
  EXPECT_TRUE(claude_setup::any_waiting(loaded));
  // e's meta.json cannot be written any more.
  fs::remove(dir / "lib/e/meta.json");
  // A directory in the file's place makes the write fail, while the recording loaded earlier still
  // says it waits.
  fs::create_directory(dir / "lib/e/meta.json");
  auto changed = claude_setup::put_back(loaded);
  // b is left out because it wasn't waiting, e because its write failed. The answer names what was
  // really changed on disk, and one failure doesn't stop the others.
  EXPECT_EQ(changed.ids, (std::set<std::string>{"a", "c", "d"}));
  for (const char* id : {"a", "c", "d"}) {
    Json meta = *json::parse(slurp(dir / "lib" / id / "meta.json"));
    EXPECT_EQ(meta["status"], "waiting") << id;
    EXPECT_TRUE(meta["error"].is_null()) << id;
  }
  EXPECT_EQ(json::parse(slurp(dir / "lib/b/meta.json"))->at("status"), "done");
}

namespace {

// Records what the set-up asks of the settings window.
struct FakeLink : presenters::SettingsLink {
  // One list for all the methods, so a test can check their order too. The preference's value and
  // the import flag aren't kept.
  std::vector<std::string> calls;
  void open_settings() override { calls.push_back("open_settings"); }
  void open_key_field() override { calls.push_back("open_key_field"); }
  void show_settings() override { calls.push_back("show_settings"); }
  void change_pref(std::string_view key, Json) override { calls.push_back("change_pref " + std::string(key)); }
  void import_now(bool) override { calls.push_back("import_now"); }
};

}  // namespace

TEST(ClaudePresenter, ConnectingPutsTheWaitingRecordingsBackAndFillsTheCard) {
  Shell shell;
  for (const char* id : {"20261231-080000", "20261231-090000", "20261229-150000"}) {
    ASSERT_TRUE(queue::update_meta(shell.library() / id, {{"status", "needs_claude"}, {"pid", nullptr}}));
    // The change was made on disk behind the controller's back; the reload brings its list of
    // recordings up to date, so that they count as waiting.
    shell.c().reload(id);
  }
  EXPECT_TRUE(claude_setup::any_waiting(shell.c().view.read()->recordings));
  FakeLink link;
  ClaudePresenter p(shell.c(), link);
  ASSERT_TRUE(p.connect(shell.g()));
  shell.c().claude.write()->finder = finding({Kind::SignedIn, "pro"});
  // The look answers on its own thread, so it takes several steps of follow() to get there, up to
  // 5 seconds.
  for (int i = 0; i < 500 && shell.c().claude.read()->stage.kind != Kind::SignedIn; ++i) {
    p.follow();
    std::this_thread::sleep_for(10ms);
  }
  for (const char* id : {"20261231-080000", "20261231-090000", "20261229-150000"}) {
    Json meta = *json::parse(slurp(shell.library() / id / "meta.json"));
    // Asks only that the recordings left needs_claude, not which status they have now.
    EXPECT_NE(meta["status"], "needs_claude") << id;
  }
  auto* d = shell.g().find<ClaudeData>();
  EXPECT_EQ(d->title, "Claude is connected");
  EXPECT_TRUE(d->connected);
  EXPECT_FALSE(d->needs_setup);
  // A single refresh over all the steps: follow() touches the settings window when the card
  // changes, not each time it runs.
  EXPECT_EQ(link.calls, (std::vector<std::string>{"show_settings"}));

  // The buttons: the API key one goes to the settings window; each ends with a refresh.
  link.calls.clear();
  p.claude_action("Use an API key instead");
  EXPECT_EQ(link.calls, (std::vector<std::string>{"open_key_field", "show_settings"}));
}

TEST(ClaudePresenter, SnapshotModeRunsNoButtonAndShowsMadeUpStages) {
  Shell shell(true);
  FakeLink link;
  ClaudePresenter p(shell.c(), link);
  ASSERT_TRUE(p.connect(shell.g()));
  // A program that does start, so the missing child below shows that the button was held back and
  // not that the start failed.
  shell.c().claude.write()->installer = [] { return process::Command("/bin/true"); };
  p.claude_action("Install Claude Code");
  EXPECT_TRUE(link.calls.empty());
  EXPECT_FALSE(shell.c().claude.read()->child);
  struct Case {
    const char* name;
    const char* title;
    const char* problem;
  };
  // An unknown name gives the empty card of a stage without texts.
  const Case cases[] = {
      {"missing", "Connect Claude", ""},
      {"failed", "Sign in to Claude", "The sign-in didn't finish. Try again, or sign in from a terminal."},
      {"ready", "Claude is connected", ""},
      {"nonsense", "", ""},
  };
  auto* d = shell.g().find<ClaudeData>();
  for (const auto& c : cases) {
    // Without this, the problem set by "failed" would still show on the card of "ready", since a
    // connected stage shows problems too.
    shell.c().claude.write()->problem.reset();
    p.show_claude_stage(c.name);
    EXPECT_EQ(d->title, c.title) << c.name;
    EXPECT_EQ(d->problem, c.problem) << c.name;
  }
  EXPECT_EQ(shell.c().claude.read()->version, "2.1.312");
}
