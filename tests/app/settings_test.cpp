// The settings window's logic on a real start-up: its callbacks, the key
// fields and the keyring, the preferences it writes, the imports it starts
// and the key test, through the settings window's own globals.
#include "app/presenters/settings.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/claude_setup.h"
#include "app/model/queue_run.h"
#include "app/presenters/claude.h"
#include "app/presenters/queue.h"
#include "core/files.h"
#include "platform/secrets.h"
#include "tests/app/support/app_fixture.h"
#include "tests/claude/stand_in.h"
#include "tests/core/https_stub.h"

namespace fs = std::filesystem;
using keychain::Key;

namespace {

// A start-up whose keys live in a fake store; its settings window opened.
struct Settings {
  explicit Settings(bool snapshot = false, const std::string& prefs = "{}") : s(snapshot, prefs) {
    s.c().keys.secrets = &keys;
    s.c().importers.write()->find_program = [](const fs::path&) { return std::optional<fs::path>(); };
  }
  SettingsPresenter& link() { return s.c().presenter<SettingsPresenter>(); }
  // Opens the window and hands its form's global.
  SettingsData* open() {
    link().open_settings();
    return d();
  }
  SettingsData* d() { return link().window_globals()->find<SettingsData>(); }
  Toast* toast() { return link().window_globals()->find<Toast>(); }
  QQuickWindow* window() { return s.c().settings_window.read()->value().window; }
  std::optional<std::string> stored(const char* account) { return *keys.find(platform::SECRETS_SERVICE, account); }
  void store(const char* account, const char* key) { ASSERT_TRUE(keys.store(platform::SECRETS_SERVICE, account, "kavro", key)); }
  Json prefs_file() { return *json::parse(slurp(s.dir() / "settings.json")); }

  platform::FakeSecrets keys;
  Shell s;
};

}  // namespace

// Each callback writes its preference as the form asks, on disk and in the
// form; minutes are clamped to 0..60, a uv path trimmed.
TEST(Settings, CallbacksWriteTheirPreferences) {
  Settings t;
  SettingsData* d = t.open();
  struct Case {
    std::function<void()> act;
    const char* key;
    Json stored;
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {[&] { emit d->min_minutes_edited(-5); }, "minMinutes", 0, [&] { return d->min_minutes == 0; }},
      {[&] { emit d->min_minutes_edited(90); }, "minMinutes", 60, [&] { return d->min_minutes == 60; }},
      {[&] { emit d->min_minutes_edited(25); }, "minMinutes", 25, [&] { return d->min_minutes == 25; }},
      {[&] { emit d->connection_picked(true); }, "claudeConnection", "api", [&] { return d->use_api_key; }},
      {[&] { emit d->connection_picked(false); }, "claudeConnection", "code", [&] { return !d->use_api_key; }},
      {[&] { emit d->uv_edited("  /opt/uv/bin/uv \n"); }, "uvPath", "/opt/uv/bin/uv",
       [&] { return d->uv_path == "/opt/uv/bin/uv" && d->uv_resolved == "/opt/uv/bin/uv"; }},
      {[&] { emit d->model_picked("opus"); }, "model", "opus", [&] { return d->model == "opus"; }},
      {[&] { emit d->note_language_picked("pt"); }, "noteLanguage", "pt",
       [&] { return d->note_language_name == "Portuguese"; }},
      {[&] { emit d->toggled("notify", false); }, "notify", false, [&] { return !d->notify; }},
      {[&] { emit d->toggled("autoProcess", false); }, "autoProcess", false, [&] { return !d->auto_process; }},
  };
  for (const auto& c : cases) {
    c.act();
    EXPECT_EQ(t.prefs_file()[c.key], c.stored) << c.key << " " << c.stored;
    EXPECT_TRUE(c.shown()) << c.key << " " << c.stored;
  }
  // The library choice is kept for the next start; the library stays.
  t.link().change_pref("libraryPath", "/somewhere/else");
  EXPECT_EQ(d->library_path, "/somewhere/else");
  EXPECT_EQ(t.s.c().library, t.s.library());
}

// The window is made once; a close request hides it, and the next opening
// shows the same window with what its fields held.
TEST(Settings, OpeningTwiceMakesOneWindowAndClosingHidesIt) {
  Settings t;
  SettingsData* d = t.open();
  QQuickWindow* w = t.window();
  t.link().open_settings();
  EXPECT_EQ(t.window(), w);
  EXPECT_EQ(t.d(), d);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->width(), 540);
  EXPECT_EQ(w->height(), 700);
  EXPECT_TRUE(t.s.c().tick_settings.isActive());
  d->api_key = "half-typed";
  w->close();
  EXPECT_FALSE(w->isVisible());
  t.link().open_settings();
  EXPECT_EQ(t.window(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(d->api_key, "half-typed");
}

// Closing saves both fields: a changed key is stored trimmed, an emptied one
// deleted (and with it the automatic Pocket import); an unchanged one
// written not at all.
TEST(Settings, ClosingSavesBothKeyFields) {
  Settings t(false, R"({"autoImport.pocket": true})");
  t.store("anthropic-api-key", "sk-old");
  t.store("pocket-api-key", "pk-old");
  SettingsData* d = t.open();
  EXPECT_EQ(d->api_key, "sk-old");
  EXPECT_EQ(d->pocket_key, "pk-old");
  EXPECT_TRUE(d->pocket_auto);
  d->api_key = "  sk-new ";
  d->pocket_key = "";
  t.window()->close();
  EXPECT_EQ(t.stored("anthropic-api-key"), "sk-new");
  EXPECT_EQ(t.stored("pocket-api-key"), std::nullopt);
  EXPECT_EQ(t.prefs_file()["autoImport.pocket"], false);
  EXPECT_FALSE(d->pocket_has_key);
}

// A field whose store could not be read opens empty and is saved only once
// edited: closing it unedited never deletes the key it could not show.
TEST(Settings, AFieldWhoseReadFailedIsSavedOnlyOnceEdited) {
  Settings t;
  t.store("anthropic-api-key", "sk-kept");
  t.store("pocket-api-key", "pk-kept");
  t.keys.unreachable = "the collection is locked";
  SettingsData* d = t.open();
  EXPECT_EQ(d->api_key, "");
  t.keys.unreachable.reset();
  t.window()->close();
  emit d->import_now("pocket");
  emit d->key_test_asked("");
  emit d->toggled("autoImport.pocket", false);
  EXPECT_EQ(t.stored("anthropic-api-key"), "sk-kept");
  EXPECT_EQ(t.stored("pocket-api-key"), "pk-kept");
  d->api_key = "sk-typed";
  t.link().open_settings();
  t.window()->close();
  EXPECT_EQ(t.stored("anthropic-api-key"), "sk-typed");
  EXPECT_EQ(t.stored("pocket-api-key"), "pk-kept");
}

// A key the store refuses is a toast in the settings window, which never
// holds the key; the stored key stays.
TEST(Settings, AFailedKeyWriteIsAToastInTheSettingsWindow) {
  Settings t;
  t.store("anthropic-api-key", "sk-old");
  t.keys.refusing = "the collection is read-only";
  SettingsData* d = t.open();
  testing::internal::CaptureStderr();
  emit d->key_saved("sk-secret-new");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(t.toast()->text, "The keyring refused the key: the collection is read-only");
  EXPECT_EQ(err, "The keyring refused the key: the collection is read-only\n");
  EXPECT_EQ(t.s.g().find<Toast>()->text, "");
  EXPECT_EQ(t.stored("anthropic-api-key"), "sk-old");
}

// Saving or removing the Pocket key reaches the menus at once.
TEST(Settings, SavingThePocketKeyReachesTheImportMenu) {
  Settings t;
  SettingsData* d = t.open();
  EXPECT_FALSE(t.s.g().find<AppMenu>()->pocket_enabled);
  emit d->pocket_key_saved(" pk-1 ");
  EXPECT_EQ(t.stored("pocket-api-key"), "pk-1");
  EXPECT_TRUE(d->pocket_has_key);
  EXPECT_TRUE(t.s.g().find<AppMenu>()->pocket_enabled);
  emit d->pocket_key_saved("");
  EXPECT_FALSE(t.s.g().find<AppMenu>()->pocket_enabled);
}

// A preference that cannot be saved is a toast that stays in the settings
// window; the form and the program keep the value the file holds.
TEST(Settings, AFailedPreferenceSaveIsAToastAndTheFileValueStays) {
  Settings t(false, R"({"minMinutes": 5})");
  SettingsData* d = t.open();
  ASSERT_EQ(d->min_minutes, 5);
  spit(t.s.dir() / "settings.json", "[\"not an object\"]");
  testing::internal::CaptureStderr();
  emit d->min_minutes_edited(30);
  emit d->toggled("queuePaused", true);
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(t.toast()->text.toStdString(), testing::StartsWith("Could not save the preferences: "));
  EXPECT_EQ(d->min_minutes, 5);
  EXPECT_EQ(t.s.c().view.read()->prefs.min_minutes, 5u);
  EXPECT_FALSE(t.s.c().view.read()->prefs.queue_paused);
  EXPECT_FALSE(t.s.c().view.read()->prefs.values.contains("queuePaused"));
  EXPECT_EQ(slurp(t.s.dir() / "settings.json"), "[\"not an object\"]");
}

// Import Now and the automatic switches start an import; its outcome shows
// in the status line. In snapshot mode nothing starts.
TEST(Settings, ImportsStartAndTheirOutcomeShows) {
  Settings t;
  SettingsData* d = t.open();
  emit d->toggled("autoImport.wispr", false);
  EXPECT_FALSE(t.s.c().importers.read()->is_running(importers::Source::Wispr));
  emit d->import_now("wispr");
  EXPECT_TRUE(d->wispr_running);
  // The heartbeat collects it and shows it.
  for (int i = 0; i < 200 && d->wispr_running; ++i) {
    QTest::qWait(10);
    t.s.c().presenter<QueuePresenter>().tick();
  }
  EXPECT_FALSE(d->wispr_running);
  EXPECT_EQ(d->wispr_status, "This copy of kavro has no kavro-import to run.");
  EXPECT_TRUE(d->wispr_last_failed);
  emit d->toggled("autoImport.pocket", true);
  EXPECT_TRUE(t.s.c().importers.read()->is_running(importers::Source::Pocket));
  EXPECT_FALSE(d->pocket_auto);  // no key stored

  Settings shot(true);
  SettingsData* sd = shot.open();
  emit sd->import_now("wispr");
  emit sd->import_now("pocket");
  shot.s.menu().menu_item_picked("import:wispr");
  EXPECT_TRUE(shot.s.c().importers.read()->running.empty());
}

// Turning an automatic import on runs that source's import and no other;
// the Pocket switch first saves the key typed in its field.
TEST(Settings, TurningAnAutomaticImportOnRunsThatImport) {
  using importers::Source;
  Settings t;
  SettingsData* d = t.open();
  emit d->toggled("autoImport.wispr", true);
  EXPECT_TRUE(t.s.c().importers.read()->is_running(Source::Wispr));
  EXPECT_FALSE(t.s.c().importers.read()->is_running(Source::Pocket));
  EXPECT_EQ(t.prefs_file()["autoImport.wispr"], true);

  Settings p;
  SettingsData* pd = p.open();
  pd->pocket_key = "pk-typed";
  emit pd->toggled("autoImport.pocket", true);
  EXPECT_EQ(p.stored("pocket-api-key"), "pk-typed");
  EXPECT_TRUE(p.s.c().importers.read()->is_running(Source::Pocket));
  EXPECT_FALSE(p.s.c().importers.read()->is_running(Source::Wispr));
  EXPECT_TRUE(pd->pocket_auto);
}

// Import Now for Pocket runs with the key typed in its field, not the one
// stored before.
TEST(Settings, ImportNowForPocketFirstSavesTheTypedKey) {
  Settings t;
  t.store("pocket-api-key", "pk-old");
  SettingsData* d = t.open();
  d->pocket_key = "pk-typed";
  emit d->import_now("pocket");
  EXPECT_EQ(t.stored("pocket-api-key"), "pk-typed");
  EXPECT_TRUE(t.s.c().importers.read()->is_running(importers::Source::Pocket));
}

// The File menu's items reach the settings window and the importers.
TEST(Settings, TheMenuItemsReachTheWindowAndTheImports) {
  Settings t;
  t.s.menu().menu_item_picked("settings");
  ASSERT_NE(t.link().window_globals(), nullptr);
  EXPECT_TRUE(t.window()->isVisible());
  t.s.menu().menu_item_picked("import:wispr");
  EXPECT_TRUE(t.s.c().importers.read()->is_running(importers::Source::Wispr));
  EXPECT_TRUE(t.d()->wispr_running);
}

// One test at a time: the key is saved, the line says it runs, and the
// tick shows the answer; a new key clears the line, an empty one tests
// nothing.
TEST(Settings, TheKeyTestRunsOnceAndItsAnswerShows) {
  HttpsStub stub(Json{{"/v1/messages", {{{"status", 401}, {"chunks", {{0.3, "{}"}}}}}}});
  Settings t;
  t.s.c().settings.write()->api = key_test::Api{stub.base(), stub.ca_file()};
  SettingsData* d = t.open();
  emit d->key_test_asked("  sk-ant-1 ");
  emit d->key_test_asked("sk-ant-1");
  EXPECT_EQ(t.stored("anthropic-api-key"), "sk-ant-1");
  EXPECT_EQ(d->key_test, "Testing…");
  EXPECT_TRUE(d->key_testing);
  for (int i = 0; i < 500 && d->key_testing; ++i) QTest::qWait(10);
  EXPECT_EQ(d->key_test, "This key was refused.");
  EXPECT_TRUE(d->key_test_failed);
  EXPECT_FALSE(d->key_testing);
  EXPECT_EQ(stub.requests().size(), 1u);
  emit d->key_saved("sk-ant-2");
  EXPECT_EQ(d->key_test, "");
  emit d->key_test_asked(" ");
  EXPECT_EQ(t.stored("anthropic-api-key"), std::nullopt);
  EXPECT_EQ(d->key_test, "");
  EXPECT_EQ(stub.requests().size(), 1u);
}

// A closed and reopened window still collects a test's answer.
TEST(Settings, AReopenedWindowCollectsTheAnswer) {
  HttpsStub stub(Json{{"/v1/messages", {{{"status", 200}}}}});
  Settings t;
  t.s.c().settings.write()->api = key_test::Api{stub.base(), stub.ca_file()};
  SettingsData* d = t.open();
  t.window()->close();
  QTest::qWait(300);
  EXPECT_FALSE(t.s.c().tick_settings.isActive());
  t.link().open_settings();
  emit d->key_test_asked("sk-1");
  for (int i = 0; i < 500 && d->key_testing; ++i) QTest::qWait(10);
  EXPECT_EQ(d->key_test, "The key works.");
}

// The key field's link: the API route chosen, the window open and the
// field asked to take the focus.
TEST(Settings, OpenKeyFieldChoosesTheApiAndAsksForFocus) {
  Settings t;
  t.link().open_key_field();
  SettingsData* d = t.d();
  EXPECT_TRUE(d->use_api_key);
  EXPECT_EQ(t.prefs_file()["claudeConnection"], "api");
  EXPECT_TRUE(t.window()->isVisible());
  // The stand-in's field takes the focus and resets the request.
  for (int i = 0; i < 50 && d->wants_key_focus; ++i) QTest::qWait(10);
  EXPECT_FALSE(d->wants_key_focus);
}

// The pipeline's run gets the stored key in its environment, and no key in
// snapshot mode.
TEST(Settings, ARunsEnvironmentHasTheStoredKey) {
  unsetenv("ANTHROPIC_API_KEY");
  unsetenv("KAVRO_CLAUDE");
  for (bool snapshot : {false, true}) {
    Settings t(snapshot, R"({"claudeConnection": "api"})");
    t.store("anthropic-api-key", "sk-stored");
    queue::Launcher how{t.s.library(), {}, {}, {}, t.s.c().queue.read()->stored_key};
    auto env = queue::run_environment(how, t.s.dir() / "home", t.s.c().view.read()->prefs);
    using testing::Contains;
    using testing::Pair;
    if (snapshot)
      EXPECT_THAT(env, Contains(Pair("KAVRO_CLAUDE", "code")));
    else
      EXPECT_THAT(env, Contains(Pair("ANTHROPIC_API_KEY", "sk-stored")));
  }
}

// What the form shows of the state it reads.
TEST(Settings, TheFormShowsTheState) {
  Settings t(false, R"({"noteLanguage": "sv", "autoImport.wispr": true, "autoImport.pocket": true,
                        "libraryPath": "/chosen/library", "autoSince": "2024-01-05T10:00:00+01:00"})");
  SettingsData* d = t.open();
  EXPECT_EQ(d->note_language_name, "sv");
  EXPECT_FALSE(d->wispr_auto);  // Wispr Flow is not on this computer
  EXPECT_FALSE(d->pocket_auto);
  EXPECT_FALSE(d->pocket_has_key);
  EXPECT_EQ(d->library_path, "/chosen/library");
  EXPECT_THAT(d->auto_since.toStdString(), testing::EndsWith("Jan 2024"));
  EXPECT_EQ(d->voice_memos, "There is no Sound Recorder folder on this computer yet.");
  EXPECT_TRUE(d->voice_memos_problem);
  EXPECT_FALSE(d->self_updating);
  EXPECT_FALSE(d->mcp_code_busy);
  EXPECT_EQ(d->key_test, "");
  // The settings window draws at the main window's scale, with its own theme.
  EXPECT_EQ(t.link().window_globals()->find<Theme>()->scale, t.s.c().app->scale());
  EXPECT_NE(t.link().window_globals()->find<Theme>(), t.s.g().find<Theme>());
}

// The open-at-login switch asks the login item only when it differs, and
// shows the last failure under the row (a build tree cannot open at login).
TEST(Settings, OpenAtLoginAsksTheLoginItemOnlyWhenItDiffers) {
  Settings t;
  setenv("XDG_CONFIG_HOME", (t.s.dir() / "config").c_str(), 1);
  SettingsData* d = t.open();
  EXPECT_FALSE(d->open_at_login);
  emit d->toggled("openAtLogin", true);
  EXPECT_FALSE(d->open_at_login);
  std::string problem = d->login_problem.toStdString();
  EXPECT_FALSE(problem.empty());
  // Already off: nothing is asked of the login item; the message stays.
  emit d->toggled("openAtLogin", false);
  EXPECT_EQ(d->login_problem.toStdString(), problem);
  EXPECT_FALSE(t.prefs_file().contains("openAtLogin"));
  unsetenv("XDG_CONFIG_HOME");
}

// The form's Claude part goes through the Claude presenter: the window's
// first opening looks the registration up, the connection rows change it
// (Claude Code through `claude`, the desktop app through its file), the
// settings tick takes each worker's answer, the Claude Code row's button is
// the card's, and a saved key starts a look that reads it.
TEST(Settings, TheClaudePartReachesTheRegistrationAndTheSetUp) {
  Settings t(false, R"({"claudeConnection": "api"})");
  fs::path home = t.s.dir() / "home";
  fs::create_directories(home / ".config/Claude");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  for (const char* v : {"CLAUDE_CONFIG_DIR", "KAVRO_T_CLAUDE_MODE", "KAVRO_CLAUDE", "ANTHROPIC_API_KEY"}) unsetenv(v);
  fs::path bin = t.s.dir() / "bin";
  std::string claude = claude_test::stand_in(bin).string();
  write_script(bin / "kavro-mcp", "cat > /dev/null\n");
  std::string server = (bin / "kavro-mcp").string();
  Controller& c = t.s.c();
  c.presenter<ClaudePresenter>().program = bin / "kavro-app";
  {
    auto s = c.claude.write();
    s->stage = {Stage::Kind::NotSignedIn, std::nullopt};
    s->claude_path = claude;
  }

  SettingsData* d = t.open();
  EXPECT_TRUE(d->claude_code_found);
  EXPECT_TRUE(d->desktop_app_found);
  EXPECT_TRUE(d->mcp_code_busy);
  auto answered = [&] {
    for (int i = 0; i < 500 && d->mcp_code_busy; ++i) QTest::qWait(10);
    return !d->mcp_code_busy;
  };
  ASSERT_TRUE(answered());
  EXPECT_FALSE(d->mcp_code_connected);
  emit d->claude_code_connected(true);
  EXPECT_TRUE(d->mcp_code_busy);
  ASSERT_TRUE(answered());
  EXPECT_TRUE(d->mcp_code_connected);
  EXPECT_EQ(d->mcp_problem, "");
  // The library is not the default one: the server is told which it is.
  Json env{{"KAVRO_LIBRARY", t.s.library().string()}};
  Json code = json::parse(slurp(home / ".claude.json"))->at("mcpServers").at("kavro");
  EXPECT_EQ(code.at("command"), server);
  EXPECT_EQ(code.at("env"), env);
  emit d->desktop_app_connected(true);
  EXPECT_TRUE(d->mcp_desktop_connected);
  EXPECT_EQ(json::parse(slurp(home / ".config/Claude/claude_desktop_config.json"))->at("mcpServers").at("kavro"),
            (Json{{"command", server}, {"args", Json::array()}, {"env", env}}));
  emit d->claude_code_connected(false);
  ASSERT_TRUE(answered());
  EXPECT_FALSE(d->mcp_code_connected);

  // The row's "Sign In" is the card's "Sign In".
  c.claude.write()->sign_in = [](const std::string&) { return process::Command("/bin/sleep", {"30"}); };
  emit d->button("Sign In");
  EXPECT_EQ(c.claude.read()->stage.kind, Stage::Kind::SigningIn);
  EXPECT_EQ(d->claude_code, "Waiting for your browser…");
  EXPECT_EQ(d->claude_code_action, "");
  EXPECT_EQ(t.s.g().find<ClaudeData>()->title, "Waiting for your browser…");
  c.claude.write()->child.reset();

  // A saved key starts a look, which finds the stored key.
  emit d->key_saved("sk-typed");
  EXPECT_TRUE(c.claude.read()->look_worker);
  for (int i = 0; i < 500 && c.claude.read()->stage.kind != Stage::Kind::ApiKey; ++i) {
    QTest::qWait(10);
    c.presenter<ClaudePresenter>().follow();
  }
  EXPECT_EQ(c.claude.read()->stage.kind, Stage::Kind::ApiKey);
  EXPECT_EQ(t.s.g().find<ClaudeData>()->title, "Claude is connected");
  // So does a change of the connection.
  ASSERT_FALSE(c.claude.read()->look_worker);
  emit d->connection_picked(false);
  EXPECT_TRUE(c.claude.read()->look_worker);
}

// open_key_field brings the Claude section to 8 below the window's top (no
// further than the form's end), also after the user scrolled away; a form
// item taller than the window is what makes that place reachable.
TEST(Settings, OpenKeyFieldScrollsTheClaudeSectionIntoView) {
  Settings t;
  t.link().open_key_field();
  QQuickWindow* w = t.window();
  auto* scroll = w->findChild<QQuickItem*>("scroll");
  ASSERT_TRUE(scroll);
  double top = w->property("claude_top").toDouble();
  double height = w->property("form_height").toDouble();
  ASSERT_GT(height, 700);
  double expected = std::max(0.0, std::min(top - 8, height - 700));
  EXPECT_GT(expected, 0);
  EXPECT_DOUBLE_EQ(scroll->property("contentY").toDouble(), expected);
  EXPECT_DOUBLE_EQ(w->property("scroll_y").toDouble(), -expected);
  scroll->setProperty("contentY", 0.0);  // the user scrolls back up
  t.link().open_key_field();
  EXPECT_DOUBLE_EQ(scroll->property("contentY").toDouble(), expected);
}

// A switch whose preference cannot be saved (settings.json a folder): the
// toast shows in the settings window and the switch keeps the old state.
TEST(Settings, AFailedSaveFromTheWindowKeepsTheSwitchAndShowsTheToast) {
  Settings t;
  SettingsData* d = t.open();
  ASSERT_TRUE(d->notify);
  fs::path prefs = t.s.dir() / "settings.json";
  fs::remove(prefs);
  fs::create_directory(prefs);
  auto* row = t.window()->findChild<QQuickItem*>("notify");
  ASSERT_TRUE(row);
  testing::internal::CaptureStderr();
  QMetaObject::invokeMethod(row, "toggled", Q_ARG(bool, false));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(d->notify);
  EXPECT_TRUE(row->property("on").toBool());
  EXPECT_THAT(t.toast()->text.toStdString(), testing::StartsWith("Could not save the preferences: "));
  EXPECT_FALSE(t.toast()->good);
  auto* toast = t.window()->findChild<QQuickItem*>("toast");
  ASSERT_TRUE(toast);
  EXPECT_TRUE(toast->isVisible());
  fs::remove(prefs);
}
