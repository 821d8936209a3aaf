/*
 * Moves an update from check to download to install by polling background jobs on a tick, and
 * reports the outcome in the sheet, a toast or a notification. The shared Updater holds the jobs
 * and their results, while the view holds the sheet's copy of the progress. User actions mostly
 * set flags such as install_requested, which a later tick acts on. Access to the view and the
 * updater is kept to short scopes that end before other methods are called, because those take
 * their own.
 */
#include "app/presenters/updater.h"

#include <QCoreApplication>
#include <QFile>

#include "app/controller.h"
#include "app/presenters/save_prefs.h"
#include "app/model/model_store.h"
#include "app/notifications.h"
#include "app/presenters/sheet.h"
#include "app/presenters/update.h"
#include "app/ui/frame/update_item.h"
#include "platform/desktop_open.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kCheckEvery = 3600s;
// Counted from the first tick that finds the program idle with an update ready.
constexpr auto kIdleBeforeInstall = 60s;
constexpr auto kFollowEvery = 150ms;

std::string chain(const Error& e) { return fmt::format("{:#}", e); }

// A value of another type counts as absent.
std::optional<std::string> string_pref(const Json& values, const char* key) {
  auto it = values.find(key);
  if (it == values.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A thread's result, its abnormal end counted as the error.
template <class T>
Result<T> collected(std::optional<Job<Result<T>>>& job, const char* abnormal) {
  // The slot is emptied even on failure, so a later tick neither collects the same job twice nor
  // takes it for a running one.
  auto taken = job->take();
  job.reset();
  if (!taken) return Error(abnormal);
  return std::move(*taken);
}

}  // namespace

// A version set in announce goes before the release found; with neither, the text is empty.
void UpdaterPresenter::show(const presenters::State& s, Globals& g) {
  const Updater& u = s.updater;
  PUT(g.find<App>(), update_version,
      q(u.announce ? *u.announce : u.release ? u.release->short_version : std::string()));
}

Result<> UpdaterPresenter::connect(Globals& g) {
  QObject::connect(g.find<App>(), &App::update_clicked, g.find<App>(),
                   presenters::bind(self(this), &UpdaterPresenter::update_clicked));
  install_timer_.setInterval(kFollowEvery);
  QObject::connect(&install_timer_, &QTimer::timeout, [weak = self(this)] {
    if (auto p = weak.lock()) {
      // Ticks first, so that follow_install shows what this tick has just collected.
      p->tick_updates();
      p->follow_install();
    }
  });
  return menus().add(menus::Menu::App, {{"updates", menus::on(self(this), &UpdaterPresenter::check_for_updates)}});
}

// One pass through check, download and install, with the updater held for writing throughout. A
// result can pass several stages in one tick: a finished download that the user asked for goes
// straight on to install. Toasts, notifications and refreshes wait until both guards are released,
// as they take the view or the updater again.
void UpdaterPresenter::tick_updates() {
  bool changed = false, relaunching = false, asked_failed = false;
  {
    auto v = c.view.read();
    auto u = c.updater.write();
    const Prefs& prefs = v->prefs;
    // Copied on each tick, so a changed preference takes effect without a restart.
    u->skipped = string_pref(prefs.values, "SUSkippedVersion");
    u->feed_preference = string_pref(prefs.values, "SUFeedURL");
    if (!u->installed) return;
    Updater::Time now = u->now();

    // A last check that lies in the future means the clock went back, and is treated as due. After
    // a check at 10:00 the next is due at 11:00, but also at once if the clock reads 9:30.
    if (prefs.auto_checks && !u->checking &&
        (!u->checked_at || now < *u->checked_at || now - *u->checked_at >= kCheckEvery))
      u->check(false);

    if (u->checking && u->checking->finished()) {
      changed = true;
      auto got = collected(u->checking, "the check stopped unexpectedly");
      if (!got) {
        // Only a check the user asked for leaves its failure in the status; a background one fails
        // silently.
        if (u->asked)
          u->status = fmt::format("The check failed: {}.", chain(got.error()));
        else
          u->status.reset();
      } else {
        std::optional<updates::Release> found = std::move(*got);
        if (!found && u->asked) u->status = fmt::format("kavro {} is the latest version.", u->installed->short_version);
        // A finished download stays ready only if this check found the same version, so an
        // outdated one isn't installed.
        if (u->ready && !(found && found->version == u->ready->release.version)) u->ready.reset();
        // A skipped version is hidden from background checks, while a check the user asked for
        // still offers it.
        if (found && !u->asked && u->skipped && found->version == *u->skipped) found.reset();
        u->release = std::move(found);
      }
    }

    if (prefs.auto_update && u->release) u->download();

    if (u->downloading && u->downloading->finished()) {
      changed = true;
      auto got = collected(u->downloading, "the download stopped unexpectedly");
      bool cancelled = u->progress->cancelled;
      if (got) {
        // A download that ends after a cancel, or after its release was dropped, is thrown away.
        if (u->release && !cancelled) u->ready = Updater::Ready{*u->release, std::move(*got)};
      } else if (got.error().message() != "cancelled" && !cancelled) {
        u->status = fmt::format("The update could not be downloaded: {}.", chain(got.error()));
        // Noted before the request is cleared, because the toast further down depends on it.
        asked_failed = u->install_requested;
        u->install_requested = false;
      }
    }

    if (u->ready) {
      if (u->install_requested) {
        u->install();
        changed = true;
      } else if (prefs.auto_update) {
        // Without a request the install waits for unbroken idle time. Idle since 12:00:00 installs
        // from 12:01:00, but a busy tick at 12:00:40 starts the count over.
        if (!u->idle()) {
          u->idle_since.reset();
        } else if (!u->idle_since || now < *u->idle_since) {
          // A clock that went back starts the wait again.
          u->idle_since = now;
        } else if (now - *u->idle_since >= kIdleBeforeInstall) {
          u->install();
          changed = true;
        }
      }
    }

    if (u->installing && u->installing->job.finished()) {
      changed = true;
      auto taken = u->installing->job.take();
      u->installing.reset();
      Result<> done = taken ? std::move(*taken) : Result<>(Error("the install stopped unexpectedly"));
      if (done) {
        relaunching = true;
      } else {
        u->status = fmt::format("The update could not be installed: {}.", chain(done.error()));
        asked_failed = u->install_requested;
      }
      // Cleared after success and failure alike, so one request leads to one install attempt.
      u->install_requested = false;
    }
  }
  if (relaunching) return relaunch();
  if (!changed) return;

  // An open sheet shows the failure itself through follow_install. Both places that set
  // asked_failed also set the status, so there is a text here.
  if (asked_failed && !sheet_open()) c.say(*c.updater.read()->status);
  // Must come before report_asked_check: announce keeps quiet while report_check is set, and the
  // other call clears it. Swapped, one asked check could both open the sheet and post a
  // notification.
  announce();
  report_asked_check();
  c.show();
  settings_.show_settings();
}

bool UpdaterPresenter::sheet_open() const {
  auto v = c.view.read();
  return v->screens.sheet && std::holds_alternative<Sheet::Update>(v->screens.sheet->value);
}

void UpdaterPresenter::announce() {
  std::string version;
  {
    auto u = c.updater.read();
    if (!u->release || u->report_check) return;
    version = u->release->short_version;
  }
  {
    auto v = c.view.write();
    // A missing preference doesn't equal the version, so a first release is announced. The version
    // is recorded before posting, which keeps later ticks quiet about it.
    if (string_pref(v->prefs.values, "notifiedUpdate") == version) return;
    v->prefs.set("notifiedUpdate", version);
  }
  notifications::post(fmt::format("kavro {} is available", version), "Click to see what's new and install it.",
                      {notifications::Kind::Update, {}}, c.snapshot);
}

// Does nothing until the check has ended, then clears the flag so that the result is reported
// once.
void UpdaterPresenter::report_asked_check() {
  bool found = false;
  std::optional<std::string> status;
  {
    auto u = c.updater.write();
    if (!u->report_check || !u->installed || u->checking) return;
    u->report_check = false;
    found = u->release.has_value();
    status = u->status;
  }
  if (found) return update_clicked();
  if (!status) return;
  // The tone depends on the wording: this ending must match the status that tick_updates writes
  // when no release was found.
  if (status->ends_with("is the latest version."))
    c.say_good(*status);
  else
    c.say(*status);
}

// A release already found opens its sheet without a new check. Otherwise the check only starts
// here, and report_asked_check tells its result on a later tick.
void UpdaterPresenter::check_for_updates() {
  bool found = false, installed = false;
  std::string why;
  {
    auto u = c.updater.read();
    found = u->release.has_value();
    installed = u->installed.has_value();
    why = u->why_not;
  }
  if (found) return update_clicked();
  if (!installed) return c.say(fmt::format("This copy of kavro doesn't update itself: {}.", why));
  auto feed = string_pref(c.view.read()->prefs.values, "SUFeedURL");
  auto u = c.updater.write();
  // Set here as well as in the tick, so that this check already uses the current preference.
  u->feed_preference = feed;
  u->report_check = true;
  u->check(true);
}

// A copy that can't update itself gets the download page instead of the sheet. The release is
// copied because offer_update reads the updater again.
void UpdaterPresenter::update_clicked() {
  std::optional<updates::Release> found;
  {
    auto u = c.updater.read();
    if (!u->installed) return open_page();
    found = u->release;
  }
  if (found) offer_update(*found);
}

void UpdaterPresenter::open_page() {
  std::string page, why;
  {
    auto u = c.updater.read();
    page = u->build.page;
    why = u->why_not;
  }
  if (page.empty()) return c.say(fmt::format("This copy of kavro doesn't update itself: {}.", why));
  if (auto opened = platform::open(page); !opened) c.say(fmt::format("{:#}", opened.error()));
}

void UpdaterPresenter::offer_update(const updates::Release& release) {
  Sheet::Update sheet;
  sheet.version = release.short_version;
  {
    auto u = c.updater.read();
    if (u->installed) sheet.current_version = u->installed->short_version;
  }
  sheet.notes = updates::notes(release.notes);
  sheet.installs_by_itself = c.view.read()->prefs.auto_update;
  sheets::open(c, Sheet{std::move(sheet)});
}

// Runs edit while the view is held for writing, so edit must not reach for c.view, and callers
// gather other values beforehand. Refreshing is left to the caller.
bool UpdaterPresenter::change_sheet(const std::function<void(Sheet::Update&)>& edit) {
  {
    auto v = c.view.write();
    auto* sheet = v->screens.sheet ? std::get_if<Sheet::Update>(&v->screens.sheet->value) : nullptr;
    if (!sheet) return false;
    edit(*sheet);
  }
  return true;
}

void UpdaterPresenter::install_from_sheet() {
  // The old problem and status both go, or follow_install would copy the last failure back into
  // the sheet.
  change_sheet([](Sheet::Update& s) { s.problem.clear(); });
  bool installed = false;
  {
    auto u = c.updater.write();
    u->status.reset();
    installed = u->installed.has_value();
    if (installed) {
      u->install_requested = true;
      u->download();
    }
  }
  if (!installed) open_page();
  c.show();
  // Comes before the start because follow_install stops the timer when nothing is under way.
  // Started last, the timer runs at least once and then stops itself if there is still nothing to
  // follow.
  follow_install();
  install_timer_.start();
}

void UpdaterPresenter::follow_install() {
  enum class Phase { None, Downloading, Installing } phase = Phase::None;
  std::uint64_t total = 0, received = 0;
  std::optional<std::string> status;
  {
    auto u = c.updater.read();
    // An update that is ready and requested already counts as installing, which covers the gap
    // until the next tick starts the job.
    if (u->installing || (u->install_requested && u->ready))
      phase = Phase::Installing;
    else if (u->install_requested && u->downloading)
      phase = Phase::Downloading;
    total = u->release ? u->release->length : 0;
    received = u->progress->received;
    status = u->status;
  }
  if (phase == Phase::None) install_timer_.stop();
  bool open = change_sheet([&](Sheet::Update& s) {
    switch (phase) {
      case Phase::None:
        s.state.clear();
        s.progress_text.clear();
        // With nothing under way, a remaining status is the reason the work ended.
        if (status) s.problem = *status;
        break;
      case Phase::Downloading:
        s.state = "downloading";
        // 10,000,000 of 40,000,000 bytes gives 0.25. With an unknown length the fraction stays 0
        // and the text names only the bytes received.
        s.done_fraction = total > 0 ? float(double(received) / double(total)) : 0.0f;
        s.progress_text = total > 0 ? models::bytes(received) + " of " + models::bytes(total) : models::bytes(received);
        break;
      case Phase::Installing:
        s.state = "installing";
        s.progress_text.clear();
        break;
    }
  });
  if (open) c.show_only<UpdatePresenter>();
}

// Flags the download as cancelled and withdraws the request, so follow_install finds no phase,
// clears the sheet's progress and stops the timer. If an install job is already running, the phase
// stays Installing.
void UpdaterPresenter::cancel() {
  {
    auto u = c.updater.write();
    u->progress->cancelled = true;
    u->install_requested = false;
  }
  follow_install();
}

void UpdaterPresenter::later() { sheets::close(c); }

void UpdaterPresenter::skip() {
  std::optional<std::string> version;
  if (auto u = c.updater.read(); u->release) version = u->release->version;
  if (version) {
    // Saved before anything else changes: if that fails, both the release and the sheet stay. It
    // stores version, not short_version, because tick_updates compares that one.
    if (!presenters::save_prefs(c, [&](Prefs& p) { p.set("SUSkippedVersion", *version); })) return;
    c.updater.write()->release.reset();
  }
  sheets::close(c);
}

void UpdaterPresenter::installs_by_itself_toggled(bool on) {
  settings_.change_pref("SUAutomaticallyUpdate", on);
  // The sheet took its own copy of the preference when it opened, so that copy has to change too.
  if (change_sheet([on](Sheet::Update& s) { s.installs_by_itself = on; })) c.show_only<UpdatePresenter>();
}

// A failed start is only logged and the program quits all the same, since the install has already
// succeeded. An unset start function is handled as such a failure.
void UpdaterPresenter::relaunch() {
  std::function<Result<>(const std::filesystem::path&)> start;
  std::filesystem::path root;
  {
    auto u = c.updater.read();
    start = u->relaunch;
    if (u->installed) root = u->installed->app;
  }
  if (auto started = start ? start(root) : Result<>(Error("nothing starts the new copy")); !started) {
    std::fprintf(stderr, "Could not open kavro again: %s\n", fmt::format("{:#}", started.error()).c_str());
    std::fflush(stderr);
  }
  // As Quit does: the quit guard stops and queues a recording call first.
  QCoreApplication::quit();
}

void UpdaterPresenter::show_update(const std::string& version) {
  c.updater.write()->announce = version.empty() ? std::string("0.4") : version;
  c.show();
}

void UpdaterPresenter::show_update_sheet(const std::string& stage) {
  updates::Release sample;
  sample.version = "31";
  sample.short_version = "0.9.3";
  if (QFile notes(QStringLiteral(":/kavro/release-notes/0.9.3.html")); notes.open(QIODevice::ReadOnly))
    sample.notes = notes.readAll().toStdString();
  // Opens the sheet as for a real release, then overwrites the fields that the stage needs.
  offer_update(sample);
  std::string domain;
  {
    auto u = c.updater.read();
    domain = updates::domain(u->build, updates::feed_address(u->feed_preference, u->build));
  }
  change_sheet([&](Sheet::Update& s) {
    s.current_version = "0.9.0";
    if (stage == "downloading") {
      s.state = "downloading";
      // Set by hand to agree with the text below: 12.4 of 38.4 million bytes is about 0.32.
      s.done_fraction = 0.32f;
      s.progress_text = models::bytes(12'400'000) + " of " + models::bytes(38'433'203);
    } else if (stage == "installing") {
      s.state = "installing";
    } else if (stage == "failed") {
      s.problem = fmt::format("The update could not be downloaded: {} could not be reached.", domain);
    }
  });
  c.show();
}

void UpdaterPresenter::keep_update_item() {
  update_item::keep(c.app->window(), presenters::bind(self(this), &UpdaterPresenter::check_for_updates));
}
