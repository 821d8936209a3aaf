/*
 * Builds the settings window on first use, keeps it hidden between openings, and carries edits
 * from its fields to the preferences, the keychain, the importers and the updater. The form
 * presenter connects the window's signals and passes most of them to SettingsPresenter, which
 * stores the change and then calls show_settings to refill SettingsData from the shared state. A
 * key test runs as a background job that a 250 ms timer collects. Borrows of the controller's
 * shared members are kept short and end before a refresh, because the refresh reads the same
 * members.
 */
#include "app/presenters/settings.h"


#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <QEvent>
#include <QFileDialog>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/login_item.h"
#include "app/model/settings_form.h"
#include "app/presenters/calendar_settings.h"
#include "app/presenters/claude.h"
#include "app/presenters/save_prefs.h"
#include "app/updater.h"
#include "core/paths.h"
#include "core/strings.h"
#include "core/unicode.h"
#include "platform/secrets.h"

namespace {

// A close request hides the window (after `before`), so the same window,
// its globals and its fields' texts come back at the next opening.
class HideOnClose : public QObject {
 public:
  // The parent owns the filter, so the `new` at the install site needs no delete.
  HideOnClose(QObject* parent, std::function<void()> before) : QObject(parent), before_(std::move(before)) {}

  // Returning true ends the event's delivery here, so the window's own close handling does not
  // run; other events pass on untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    before_();
    event->ignore();
    if (auto* w = qobject_cast<QWindow*>(watched)) w->hide();
    return true;
  }

 private:
  std::function<void()> before_;
};

// The enum value is the index into unread_, so that array must be longer than the highest key
// value.
std::size_t slot(keychain::Key key) { return static_cast<std::size_t>(key); }

}  // namespace

Result<> SettingsPresenter::connect(Globals&) {
  using menus::Entry;
  using menus::Menu;
  using menus::on;
  using menus::Pick;
  auto weak = self(this);
  TRY(menus().add(Menu::App, {
      {"settings", on(weak, [](SettingsPresenter& p, const Pick&) { p.open_settings(); })},
      {"import:", on(weak, [](SettingsPresenter& p, const Pick& pick) {
         // "import:" is 7 characters, so "import:pocket" leaves "pocket"; a word that from_word
         // does not know imports nothing.
         if (auto source = importers::from_word(pick.id.substr(7))) p.import_now(*source == importers::Source::Pocket);
       }), Entry::Prefix},
  }));
  // Only the connection is made here: open_settings starts the timer and tick_settings stops it.
  QObject::connect(&c.tick_settings, &QTimer::timeout, &c.tick_settings,
                   presenters::bind(weak, &SettingsPresenter::tick_settings));
  return {};
}

// The pointer outlives the borrow taken here; it stays good as long as c.settings_window keeps its
// ui.
Globals* SettingsPresenter::window_globals() const {
  auto w = c.settings_window.read();
  return *w ? &(*w)->ui->g : nullptr;
}

// Existence is not enough, because a closed window is only hidden and keeps its globals.
bool SettingsPresenter::shown() const {
  auto w = c.settings_window.read();
  return *w && (*w)->window->isVisible();
}

void SettingsPresenter::say(const std::string& text) {
  Globals* g = shown() ? window_globals() : nullptr;
  if (!g) {
    c.say(text);
    return;
  }
  PUT(g->find<Toast>(), good, false);
  PUT(g->find<Toast>(), text, q(text));
}

// The window is built in locals and stored in c.settings_window at the end, so an early return
// through TRY leaves none there and the next opening tries again.
Result<> SettingsPresenter::make_window() {
  std::shared_ptr<MainWindow> ui(TRY(MainWindow::create(kRoot)));
  Globals& g = ui->g;
  // The main window's icon handlers, so both draw through one cache.
  Icons* icons = g.find<Icons>();
  // The handlers below capture this plain pointer, so the main window's Icons must outlive the
  // settings window.
  Icons* main_icons = c.g().find<Icons>();
  // Writing the member sends no signal, so the change is announced by hand on the next line.
  icons->square_boxes = false;
  emit icons->square_boxes_changed();
  icons->set_handlers([main_icons](const QString& name, float size, int weight,
                                   float scale) { return main_icons->symbol(name, size, weight, scale); },
                      [main_icons](const QString& name, float size, int weight, float scale) {
                        return float(main_icons->descent(name, size, weight, scale));
                      });
  PUT(g.find<Theme>(), scale, c.app->scale());
  // The platform draws the title bar outside the window's content.
  PUT(g.find<Theme>(), titlebar_height, 0.0);

  auto presenters = std::make_unique<presenters::Window>(g);
  // The form presenter keeps a reference to this object, which must therefore outlive it.
  presenters->add(std::make_unique<SettingsFormPresenter>(c, *this));
  presenters->add(std::make_unique<CalendarSettingsPresenter>(c));
  // Ownership moves to the controller; the plain pointer that comes back is what show_settings
  // refreshes later.
  presenters::Window* added = TRY(c.add_window(std::move(presenters)));

  Toast* toast = g.find<Toast>();
  QObject::connect(toast, &Toast::dismissed, toast, [toast] { PUT(toast, text, QString()); });

  // The key fields open with the stored keys; a field whose store could not
  // be read is saved only once edited, so a locked store's key stays.
  SettingsData* d = g.find<SettingsData>();
  for (keychain::Key key : {keychain::Key::Anthropic, keychain::Key::Pocket}) {
    auto stored = keychain::read(c.keys, key);
    std::string text = stored ? stored->value_or("") : "";
    // A successful read, with or without a key, leaves no mark; a failed one records the field's
    // starting text, which save_key compares with to tell whether the user edited it.
    unread_[slot(key)] = stored ? std::nullopt : std::optional(text);
    if (key == keychain::Key::Anthropic)
      PUT(d, api_key, q(text));
    else
      PUT(d, pocket_key, q(text));
  }

  // Closing saves both fields, then hides the window.
  QQuickWindow* window = ui->window();
  // This catches text still sitting in a field when the window closes. Calling save_key for both
  // is cheap, since it returns early for an unchanged key. Should the presenter be gone, nothing
  // is saved but the window still hides.
  window->installEventFilter(new HideOnClose(window, [weak = self(this), d] {
    auto p = weak.lock();
    if (!p) return;
    p->save_key(keychain::Key::Anthropic, d->api_key.toStdString());
    p->save_key(keychain::Key::Pocket, d->pocket_key.toStdString());
  }));

  // This runs once per window made, not at each opening, and before the window is stored, so
  // window_globals() is still null during the call.
  if (claude_) claude_->settings_opened();
  *c.settings_window.write() = SettingsWindow{std::move(ui), window, added};
  return {};
}

void SettingsPresenter::look_again() {
  // Copied first, so the view's borrow has ended before the Claude state is borrowed for writing.
  bool use_api = c.view.read()->prefs.claude_api;
  c.claude.write()->look(use_api);
}

void SettingsPresenter::open_settings() {
  if (!window_globals()) {
    if (auto made = make_window(); !made) {
      fmt::print(stderr, "Could not open Settings: {:#}\n", made.error());
      return;
    }
  }
  // Filled before it is shown, so the window does not appear with values left from its last use.
  show_settings();
  // Starting a running QTimer would restart its interval, so an active one is left alone.
  if (!c.tick_settings.isActive()) c.tick_settings.start(250);
  QQuickWindow* window = c.settings_window.read()->value().window;
  window->show();
  window->raise();
  window->requestActivate();
  // A QWindow has no handle until its platform window exists, so null after show() means none was
  // created.
  if (!window->handle()) fmt::print(stderr, "Could not open Settings: the window system could not show it\n");
}

// The connection is switched before the window opens, so the form has been filled with the API
// choice by the time its positions are read below. A failed save does not stop the opening.
void SettingsPresenter::open_key_field() {
  if (!c.view.read()->prefs.claude_api) change_pref("claudeConnection", "api");
  open_settings();
  Globals* g = window_globals();
  if (!g) return;
  // The Claude section 8 px below the top, not past the form's end.
  QQuickWindow* window = c.settings_window.read()->value().window;
  double top = window->property("claude_top").toDouble();
  double height = window->property("form_height").toDouble();
  // With top 900 and height 1400, min(892, 700) scrolls to -700; with top 300 it scrolls to -292.
  // A form shorter than 700 makes the inner value negative, and the max keeps it at the top.
  scroll_to(-std::max(0.0, std::min(top - 8, height - 700)));
  PUT(g->find<SettingsData>(), wants_key_focus, true);
}

void SettingsPresenter::scroll_to(double y) {
  if (!window_globals()) return;
  // The window's own placing: the offset moves even after the user scrolled.
  QMetaObject::invokeMethod(c.settings_window.read()->value().window, "place", Q_ARG(QVariant, y));
}

void SettingsPresenter::show_settings() {
  presenters::Window* w = nullptr;
  {
    // The borrow covers only the pointer's lookup, so presenters run by the refresh can borrow
    // c.settings_window themselves.
    auto s = c.settings_window.read();
    if (!*s) return;
    w = (*s)->presenters;
  }
  c.refresh(*w);
}

// The follow-up work runs only after a successful save: switching an import on starts it at once,
// switching it off merely saves. Both refreshes run in either case, so after a failure the control
// goes back to the stored value.
void SettingsPresenter::change_pref(std::string_view key, Json value) {
  // A failed save leaves what the file holds.
  if (!presenters::save_prefs(c, [&](Prefs& p) { p.set(key, value); }, shown() ? window_globals() : nullptr)) {
    // Shown with the value the file holds.
  } else if (key == "autoImport.wispr" && value == true) {
    import_now(false);
  } else if (key == "autoImport.pocket" && value == true) {
    import_now(true);
  } else if (key == "claudeConnection") {
    look_again();
  }
  show_settings();
  c.show();
}

void SettingsPresenter::import_now(bool pocket) {
  // Snapshot mode starts no import and refreshes nothing.
  if (c.snapshot) return;
  c.importers.write()->run(pocket ? importers::Source::Pocket : importers::Source::Wispr, c.library);
  show_settings();
  c.show();
}

void SettingsPresenter::save_key(keychain::Key key, const std::string& text) {
  std::optional<std::string>& unread = unread_[slot(key)];
  if (unread) {
    // If the store was locked when the window was made and the field is untouched, closing returns
    // here and the stored key survives. The first differing text clears the mark, and from then on
    // the field is saved normally.
    if (text == *unread) return;
    unread.reset();
  }
  std::string wanted(strings::trim(text));
  // A missing key compares as empty text, so an empty field with nothing stored does no work; "
  // abc " equals a stored "abc".
  if (wanted == keychain::key(c.keys, key).value_or("")) return;
  if (auto set = keychain::set_key(c.keys, key, wanted); !set) {
    fmt::print(stderr, "{}\n", set.error().message());
    say(set.error().message());
  }
  if (key == keychain::Key::Pocket) {
    c.importers.write()->pocket_key_changed();
    // Without a key, automatic import cannot stay on. change_pref already ends in c.show(), so
    // only the other branch calls it.
    if (wanted.empty() && c.view.read()->prefs.auto_import_pocket) change_pref("autoImport.pocket", false);
    else c.show();
  } else {
    // The shown test result belonged to the previous key.
    c.settings.write()->key_test.reset();
    look_again();
  }
  show_settings();
}

// Saving comes first because it clears the old test result; done later, it would wipe the new
// Testing state.
void SettingsPresenter::ask_key_test(const std::string& text) {
  save_key(keychain::Key::Anthropic, text);
  std::string key(strings::trim(text));
  {
    auto s = c.settings.write();
    // One test at a time: asking again during a run still saves the key but starts no second job.
    if (key.empty() || s->key_test_thread) return;
    s->key_test = key_test::KeyTest{};
    // The job gets its own copies of api and key, so it needs no borrow of c.settings while it
    // runs.
    s->key_test_thread = Job<key_test::KeyTest>::start([api = s->api, key] { return key_test::ask(api, key); });
  }
  show_settings();
}

void SettingsPresenter::tick_settings() {
  bool collected = false;
  {
    auto s = c.settings.write();
    if (s->key_test_thread && s->key_test_thread->finished()) {
      auto result = s->key_test_thread->take();
      // Emptying the slot is what lets ask_key_test start another test.
      s->key_test_thread.reset();
      // A test that threw shows no line.
      s->key_test = result ? std::optional(*result) : std::nullopt;
      collected = true;
    }
  }
  // The refresh waits until the block above has released c.settings, which the form's show reads.
  if (collected) show_settings();
  if (claude_) claude_->settings_tick();
  // A test still running when the window is hidden stays in its slot and is collected after the
  // next opening restarts the timer.
  if (!shown()) c.tick_settings.stop();
}

void SettingsPresenter::set_open_at_login(bool on) {
  // The login item is the state: nothing to change when it matches, and
  // nothing written in snapshot mode.
  if (!c.snapshot && login_item::system::is_on() != on) c.settings.write()->login_problem = login_item::system::set(on);
  // The form asks the login item again, so a switch whose change did not take hold goes back.
  show_settings();
}

namespace settings {

Status import_status(const Importers& importers, importers::Source source) {
  auto it = importers.outcomes.find(source);
  // A source with no recorded outcome gets an empty line that is not marked as failed.
  if (it == importers.outcomes.end()) return {};
  const importers::Outcome& o = it->second;
  auto line = settings_form::import_line(o.at, o.imported.size(), o.error);
  return {line.text, line.problem};
}

void fill_updates(const Updater& u, SettingsData* d) {
  // A copy updates itself only from an installed tree; one check at a time.
  bool self_updating = u.installed.has_value();
  PUT(d, self_updating, self_updating);
  PUT(d, can_check, self_updating && !u.checking);
  PUT(d, can_update, self_updating);
  PUT(d, self_update_status, q(u.status.value_or("")));
  // The Updates note names the host the check asks.
  QString host = QUrl(q(updates::feed_address(u.feed_preference, u.build))).host();
  // An address that yields no host falls back to the build's domain, so the note still names one.
  PUT(d, update_host, host.isEmpty() ? q(u.build.domain) : host);
}

void fill_claude(const mcp_access::SettingsPart& part, SettingsData* d) {
  PUT(d, claude_code, q(part.claude_code));
  PUT(d, claude_code_action, q(part.claude_code_action));
  PUT(d, claude_code_found, part.claude_code_found);
  PUT(d, desktop_app_found, part.desktop_app_found);
  PUT(d, mcp_code_busy, part.mcp_code_busy);
  PUT(d, mcp_code_connected, part.mcp_code_connected);
  PUT(d, mcp_desktop_connected, part.mcp_desktop_connected);
  PUT(d, mcp_problem, q(part.mcp_problem));
}

}  // namespace settings

void SettingsFormPresenter::show(const presenters::State& s, Globals& g) {
  SettingsData* d = g.find<SettingsData>();
  const Prefs& p = s.view.prefs;
  // The saved preference wins over the library in use, so a newly chosen folder shows at once
  // although it takes effect at the next start. Path bytes need not be valid UTF-8, hence the
  // conversion.
  PUT(d, library_path, q(p.library_path.value_or(unicode::to_valid_utf8(c.library.string()))));
  PUT(d, uv_path, q(p.uv_path));
  PUT(d, uv_resolved, q(unicode::to_valid_utf8(p.uv())));
  PUT(d, open_at_login, login_item::system::is_on());
  settings::fill_updates(s.updater, d);
  PUT(d, auto_process, p.auto_process);
  PUT(d, notify, p.notify);
  PUT(d, min_minutes, static_cast<int>(p.min_minutes));
  PUT(d, check_automatically, p.auto_checks);
  PUT(d, install_automatically, p.auto_update);
  PUT(d, auto_since, q(settings_form::since_date(p.auto_since, moment::today())));
  settings_form::Line memos = settings_form::voice_memos_line();
  PUT(d, voice_memos, q(memos.text));
  PUT(d, voice_memos_problem, memos.problem);

  using importers::Source;
  bool wispr = importers::is_available();
  settings::Status wispr_status = settings::import_status(s.importers, Source::Wispr);
  PUT(d, wispr_found, wispr);
  // The switch shows off while the source is unavailable, but the preference is kept, so it shows
  // on again once the source is back. The Pocket switch does the same with its key.
  PUT(d, wispr_auto, p.auto_import_wispr && wispr);
  PUT(d, wispr_running, s.importers.is_running(Source::Wispr));
  PUT(d, wispr_status, q(wispr_status.text));
  PUT(d, wispr_last_failed, wispr_status.failed);
  bool pocket_key = keychain::key(c.keys, keychain::Key::Pocket).has_value();
  settings::Status pocket_status = settings::import_status(s.importers, Source::Pocket);
  PUT(d, pocket_has_key, pocket_key);
  PUT(d, pocket_auto, p.auto_import_pocket && pocket_key);
  PUT(d, pocket_running, s.importers.is_running(Source::Pocket));
  PUT(d, pocket_status, q(pocket_status.text));
  PUT(d, pocket_last_failed, pocket_status.failed);

  PUT(d, use_api_key, p.claude_api);
  // With no Claude presenter attached, the fields get a default SettingsPart's values.
  settings::fill_claude(link_.claude() ? link_.claude()->settings_part() : mcp_access::SettingsPart{}, d);
  {
    auto st = c.settings.read();
    PUT(d, login_problem, q(st->login_problem.value_or("")));
    using key_test::KeyTest;
    PUT(d, key_test, q(st->key_test ? key_test::line(*st->key_test) : ""));
    // Without a test both flags are false and the line is empty.
    PUT(d, key_testing, st->key_test && st->key_test->state == KeyTest::State::Testing);
    PUT(d, key_test_failed, st->key_test && st->key_test->state == KeyTest::State::Failed);
  }
  PUT(d, model, q(p.model));
  PUT(d, note_language, q(p.note_language));
  PUT(d, note_language_name, q(settings_form::language_name(p.note_language)));
}

Result<> SettingsFormPresenter::connect(Globals& g) {
  SettingsData* d = TRY(presenters::global<SettingsData>(g));
  auto weak = self(this);
  auto link = self(&link_);
  using keychain::Key;
  // Makes a slot that converts the signal's value with `make` and saves it under `key`; picking
  // true for the connection, for example, becomes change_pref("claudeConnection", "api"). `key` is
  // kept as a bare pointer, so pass string literals.
  auto pref = [link](const char* key, auto make) {
    return [link, key, make](auto value) {
      if (auto l = link.lock()) l->change_pref(key, make(value));
    };
  };
  QObject::connect(d, &SettingsData::button, d, presenters::bind(weak, &SettingsFormPresenter::button));
  QObject::connect(d, &SettingsData::check_updates, d, presenters::bind(weak, &SettingsFormPresenter::check_updates));
  QObject::connect(d, &SettingsData::choose_library, d, presenters::bind(weak, &SettingsFormPresenter::choose_library));
  QObject::connect(d, &SettingsData::connection_picked, d,
                   pref("claudeConnection", [](bool api) { return Json(api ? "api" : "code"); }));
  QObject::connect(d, &SettingsData::import_now, d, presenters::bind(weak, &SettingsFormPresenter::import_now));
  QObject::connect(d, &SettingsData::key_saved, d, [link](const QString& text) {
    if (auto l = link.lock()) l->save_key(Key::Anthropic, text.toStdString());
  });
  QObject::connect(d, &SettingsData::key_test_asked, d, presenters::bind(link, &SettingsPresenter::ask_key_test));
  // Clamping precedes the unsigned cast: -5 becomes 0 instead of wrapping to a huge number, and 75
  // becomes 60.
  QObject::connect(d, &SettingsData::min_minutes_edited, d, pref("minMinutes", [](int minutes) {
                     return Json(static_cast<std::uint64_t>(std::clamp(minutes, 0, 60)));
                   }));
  QObject::connect(d, &SettingsData::model_picked, d,
                   pref("model", [](const QString& key) { return Json(key.toStdString()); }));
  QObject::connect(d, &SettingsData::note_language_picked, d,
                   pref("noteLanguage", [](const QString& code) { return Json(code.toStdString()); }));
  QObject::connect(d, &SettingsData::pocket_key_saved, d, [link](const QString& text) {
    if (auto l = link.lock()) l->save_key(Key::Pocket, text.toStdString());
  });
  // Checked once, while connecting, so attach() must have been called before the window is made or
  // these two signals stay unconnected.
  if (ClaudePresenter* claude = link_.claude()) {
    auto weak_claude = self(claude);
    QObject::connect(d, &SettingsData::claude_code_connected, d,
                     presenters::bind(weak_claude, &ClaudePresenter::claude_code_connected));
    QObject::connect(d, &SettingsData::desktop_app_connected, d,
                     presenters::bind(weak_claude, &ClaudePresenter::desktop_app_connected));
  }
  QObject::connect(d, &SettingsData::toggled, d, presenters::bind(weak, &SettingsFormPresenter::toggled));
  QObject::connect(d, &SettingsData::uv_edited, d, pref("uvPath", [](const QString& text) {
                     return Json(std::string(strings::trim(text.toStdString())));
                   }));
  return {};
}

// The button is recognised by its label, so these strings must match the markup's; "Install" is
// turned into the longer name that claude_action is given.
void SettingsFormPresenter::button(const std::string& label) {
  if (label == "Install" || label == "Sign In") {
    // The Claude Code row's button, as the card's.
    if (ClaudePresenter* claude = link_.claude())
      claude->claude_action(label == "Install" ? "Install Claude Code" : "Sign In");
    return;
  }
  fmt::print(stderr, "{}: not in this app yet.\n", label);
}

void SettingsFormPresenter::check_updates() {
  c.updater.write()->check(true);
  // The updater's borrow ended with the previous statement, so the refresh can read its new state.
  link_.show_settings();
}

void SettingsFormPresenter::choose_library() {
  QString folder = QFileDialog::getExistingDirectory(nullptr, "Choose the library folder");
  // A cancelled dialog gives an empty path.
  if (folder.isEmpty()) return;
  library_chosen(folder.toStdString());
}

void SettingsFormPresenter::library_chosen(const std::filesystem::path& folder) {
  // Made absolute before saving, since a relative path would depend on the working directory of
  // the next start.
  std::filesystem::path library = library::absolute(folder);
  link_.change_pref("libraryPath", library.string());
  // change_pref returns no result, so success is judged by reading the preference back; after a
  // failed save Claude's registration keeps the old folder.
  if (c.view.read()->prefs.library_path != library.string()) return;  // not saved
  if (ClaudePresenter* claude = link_.claude()) claude->library_chosen(library);
}

void SettingsFormPresenter::save_pocket_field() {
  link_.save_key(keychain::Key::Pocket, globals().find<SettingsData>()->pocket_key.toStdString());
}

void SettingsFormPresenter::import_now(const std::string& source) {
  bool pocket = source == "pocket";
  // Saved first, so the import uses the key as it now stands in the field.
  if (pocket) save_pocket_field();
  link_.import_now(pocket);
}

void SettingsFormPresenter::toggled(const std::string& key, bool on) {
  // This switch is no preference: its state lives in the login item, so it must not reach
  // change_pref.
  if (key == "openAtLogin") {
    link_.set_open_at_login(on);
    return;
  }
  // The key must be stored before the switch is saved, because turning it on starts an import
  // immediately.
  if (key == "autoImport.pocket") save_pocket_field();
  link_.change_pref(key, on);
}
