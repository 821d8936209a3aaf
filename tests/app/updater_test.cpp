// The updater's heartbeat on a fake clock, against an HTTPS stub feed:
// automatic checks, the skipped version, one announcement per version, the
// asked check's report, downloading and installing from the update sheet,
// installing by itself after a minute of idleness, and the quit that follows
// an install.
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

#include "app/model/updates.h"
#include "app/notifications.h"
#include "app/presenters/calls.h"
#include "app/presenters/settings.h"
#include "app/presenters/update.h"
#include "tests/app/support/app_fixture.h"
#include "tests/app/support/fake_recorder.h"
#include "tests/core/https_stub.h"
#include "tests/model/update_fixture.h"
#include "tests/support/notification_bus.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Without this declaration the sparkle: prefixes that appcast() writes would be unbound XML names.
const char* kNs = "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"";

// Builds a feed of one release. The displayed version is derived from the build number by dropping
// its first character: "31" gives 0.9.1 and "30" gives 0.9.0. An empty version would make
// substr(1) throw. The values are pasted in without XML escaping, so callers must pass text that
// needs none. Tests that never download leave the enclosure's values at their defaults.
std::string appcast(const std::string& version, const std::string& url = "", const std::string& signature = "",
                    std::uint64_t length = 0) {
  return std::string("<rss ") + kNs + "><channel><item><sparkle:version>" + version +
         "</sparkle:version><sparkle:shortVersionString>0.9." + version.substr(1) +
         "</sparkle:shortVersionString><description><![CDATA[<ul><li><b>New:</b> faster</li></ul>]]></description>"
         "<enclosure url=\"" + url + "\" sparkle:edSignature=\"" + signature + "\" length=\"" +
         std::to_string(length) + "\"/></item></channel></rss>";
}

// A settings link that records what it was asked.
class FakeSettings : public presenters::SettingsLink {
 public:
  // Key and value of each change_pref() call, in call order.
  std::vector<std::pair<std::string, Json>> changed;
  int shown = 0;
  void open_settings() override {}
  void open_key_field() override {}
  void show_settings() override { ++shown; }
  // The key arrives as a view, so it is copied into a string that can outlive the call.
  void change_pref(std::string_view key, Json value) override { changed.emplace_back(std::string(key), value); }
  void import_now(bool) override {}
};

// Each test calls make() first, since stub and shell are empty until then, and afterwards drives
// the updater with heartbeats while moving the clock by hand. The shell is declared after the
// stub, so it is destroyed first and the application goes before the server it talks to.
class UpdaterTest : public ::testing::Test {
 protected:
  // One bus for the process: the notification service keeps the first.
  static testing_bus::Bus& bus() {
    static testing_bus::Bus b;
    return b;
  }
  static testing_bus::Server& server() {
    // Building the server calls bus(), so the bus is complete first and is destroyed after the
    // server at exit.
    static testing_bus::Server s(bus().address(), {});
    return s;
  }
  // One key serves both sides: archive_routes() signs with it and make() gives key.key() to the
  // updater. A signature from another KeyPair is therefore refused.
  KeyPair key;
  TempDir files;
  std::optional<HttpsStub> stub;
  std::optional<Shell> shell;
  // Moves only when a test changes it, so hours and minutes pass without waiting.
  Updater::Time clock = Updater::Time(std::chrono::hours(500000));
  // Filled by the relaunch hook in make(); empty means that no install got as far as a relaunch.
  std::vector<fs::path> relaunched;
  fs::path root;

  void SetUp() override {
    server();
    // Set before make() creates the shell, so that a session bus connection opened from then on
    // goes to the test's bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus().address().toUtf8().constData(), 1);
  }

  // The stub serves routes; the shell's updater believes it is an installed
  // copy of build 30 under <dir>/apps/kavro, fed from /appcast.xml.
  void make(const Json& routes, const std::string& settings = "{}") {
    // The stub comes first because its address and certificate file are needed for the updater's
    // fields below.
    stub.emplace(routes);
    shell.emplace(false, settings);
    notifications::listen({});
    root = shell->dir() / "apps" / "kavro";
    write_script(root / "bin" / "kavro-app", "echo old\n");
    // The installed tree says "old" and a good archive says "new", so reading the marker tells
    // whether an install replaced the tree.
    spit(root / "share" / "kavro" / "marker", "old");
    auto u = c().updater.write();
    // Build 30 is the reference for the feeds: a feed with 30 is up to date, one with 31 is an
    // update.
    u->installed = updates::Installed{"30", "0.9.0", root};
    // Requests go to the stub's address, while kavro.example is the name that the failure messages
    // show.
    u->build = updates::Build{stub->base() + "/appcast.xml", "kavro.example", "", key.key()};
    u->ca_file = stub->ca_file();
    u->folder = shell->dir() / "cache" / "updates";
    // Reads the fixture's clock at each call, so a later change to clock is seen without setting
    // the hook again.
    u->now = [this] { return clock; };
    // Records the folder and reports success instead of starting a program.
    u->relaunch = [this](const fs::path& r) -> Result<> {
      relaunched.push_back(r);
      return {};
    };
  }
  // A signed archive of a new tree, served at /kavro-31.tar.xz.
  Json archive_routes(const std::string& version = "31", const std::string& file_name = "kavro-31.tar.xz",
                      const std::vector<Entry>& tree = good_tree()) {
    fs::path a = files / file_name;
    make_archive(a, tree);
    // The signature and length are taken from the finished file, the same one that the stub
    // serves, so both match the download. The stub does not exist yet at this point, which is why
    // the URL carries {base} in place of an address.
    std::string bytes = slurp(a);
    return Json{{"/appcast.xml", Json::array({{{"body", appcast(version, "{base}/" + file_name, key.sign(bytes),
                                                                bytes.size())}}})},
                {"/" + file_name, Json::array({{{"file", a.string()}}})}};
  }
  // Release 31 offered, its archive signed with another key, after an
  // asked check.
  void offer_forged_release() {
    Json routes = archive_routes();
    // Replaces only the feed and keeps the archive's route. The signature is of "x", not of the
    // archive, and the length stays 0. The check still offers the release; the signature is
    // refused only after the download.
    routes["/appcast.xml"] = Json::array({{{"body", appcast("31", "{base}/kavro-31.tar.xz", KeyPair().sign("x"))}}});
    make(routes, R"({"SUEnableAutomaticChecks": false})");
    p().check_for_updates();
    settle();
  }

  Controller& c() { return shell->c(); }
  UpdaterPresenter& p() { return shell->updater(); }
  UpdateData* data() { return shell->g().find<UpdateData>(); }
  Toast* toast() { return shell->g().find<Toast>(); }
  int feed_requests() {
    int n = 0;
    // The comparison adds 1 or 0. The count runs from the stub's creation and includes requests
    // that were answered with an error.
    for (const Json& r : stub->requests()) n += r["path"] == "/appcast.xml";
    return n;
  }
  // A thread that has finished still counts as busy until a heartbeat collects it, so false means
  // that its result has been handled too.
  bool busy() {
    auto u = c().updater.read();
    return u->checking || u->downloading || u->installing;
  }
  // Heartbeats until every thread has been collected.
  void settle() {
    // Ticks before it looks, so one call always gives at least one heartbeat and can itself start
    // a check that is due. The wait runs the event loop. With 500 rounds of 10 ms it gives up
    // after about five seconds.
    for (int i = 0; i < 500; ++i) {
      p().tick_updates();
      if (!busy()) return;
      QTest::qWait(10);
    }
    // FAIL() leaves only this function; the calling test goes on after it.
    FAIL() << "the updater's threads did not end";
  }
};

}  // namespace

TEST_F(UpdaterTest, AutomaticChecksStartAtTheFirstHeartbeatThenHourly) {
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("30")}}})}});
  settle();
  EXPECT_EQ(feed_requests(), 1);
  EXPECT_FALSE(c().updater.read()->status);  // not asked: no status
  // One second short of the hour, so the heartbeat makes no request.
  clock += 3599s;
  settle();
  EXPECT_EQ(feed_requests(), 1);
  // Exactly 3600 seconds since the first check: the limit itself counts as due.
  clock += 1s;
  settle();
  EXPECT_EQ(feed_requests(), 2);
  // The last check now lies 10 seconds in the future. The updater checks at once instead of
  // waiting until the clock has caught up.
  clock -= 10s;  // the clock went back
  settle();
  EXPECT_EQ(feed_requests(), 3);
}

// The feed offers a newer build, yet the count of 0 shows that it is not even fetched, rather than
// fetched and ignored.
TEST_F(UpdaterTest, NoAutomaticChecksWhenTheyAreOff) {
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("31")}}})}}, R"({"SUEnableAutomaticChecks": false})");
  settle();
  EXPECT_EQ(feed_requests(), 0);
}

TEST_F(UpdaterTest, TheSkippedVersionIsPassedOverByAutomaticChecksButOfferedWhenAsked) {
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("31")}}})}}, R"({"SUSkippedVersion": "31"})");
  settle();
  // The automatic check did run in settle(), but neither the updater nor the window keeps the
  // skipped release.
  EXPECT_FALSE(c().updater.read()->release);
  EXPECT_EQ(shell->g().find<App>()->update_version, "");
  std::size_t before = server().shown().size();
  EXPECT_EQ(server().shown().size(), before);
  p().check_for_updates();
  settle();
  EXPECT_EQ(shell->g().find<Sheets>()->current, "update");
  EXPECT_EQ(data()->version, "0.9.1");
  EXPECT_EQ(data()->current_version, "0.9.0");
  ASSERT_EQ(data()->notes->count(), 1);
  // The feed's list item is split at its bold part: the lead is "New:" and the text is "faster",
  // without the space between them.
  EXPECT_EQ(data()->notes->row<UpdateNote>(0).lead, "New:");
  EXPECT_EQ(data()->notes->row<UpdateNote>(0).text, "faster");
}

TEST_F(UpdaterTest, AFoundVersionIsAnnouncedOnce) {
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("31")}}})}});
  // The notification server is shared by all tests in the process, so only the growth of its list
  // says anything about this one.
  std::size_t before = server().shown().size();
  settle();
  EXPECT_EQ(shell->g().find<App>()->update_version, "0.9.1");
  // A full hour makes a second check due, which finds the same version again and must add no
  // notification.
  clock += 3600s;
  settle();
  auto shown = server().shown();
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_EQ(shown.back().summary, "kavro 0.9.1 is available");
  EXPECT_EQ(shown.back().body, "Click to see what's new and install it.");
  // The announced version is remembered in its displayed form, while SUSkippedVersion holds the
  // build number.
  EXPECT_EQ(c().view.read()->prefs.values["notifiedUpdate"], "0.9.1");
}

TEST_F(UpdaterTest, AnAskedCheckReportsItsOutcomeAsAToast) {
  // The stub gives the two replies in order: the first check finds the installed build, the second
  // gets the server error.
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("30")}}, {{"status", 500}, {"body", "down"}}})}},
       R"({"SUEnableAutomaticChecks": false})");
  p().check_for_updates();
  settle();
  EXPECT_EQ(toast()->text, "kavro 0.9.0 is the latest version.");
  EXPECT_TRUE(toast()->good);
  p().check_for_updates();
  settle();
  EXPECT_EQ(toast()->text,
            "The check failed: kavro.example could not be reached: the server answered 500 Internal Server Error.");
  EXPECT_FALSE(toast()->good);
  // The request for a report is used up by the check that it belongs to.
  EXPECT_FALSE(c().updater.read()->report_check);
}

// The settings window shows the updater: its check button is off while a
// check runs, and the outcome of the check it asked for is its status line,
// not a toast.
TEST_F(UpdaterTest, TheSettingsWindowShowsTheCheckAndItsStatus) {
  make(Json{{"/appcast.xml", Json::array({{{"status", 500}, {"body", "down"}}})}},
       R"({"SUEnableAutomaticChecks": false})");
  auto& settings = c().presenter<SettingsPresenter>();
  settings.open_settings();
  // The settings window has globals of its own, so this object is looked up there and not in the
  // shell's, once the window has been opened.
  SettingsData* d = settings.window_globals()->find<SettingsData>();
  EXPECT_TRUE(d->self_updating);
  EXPECT_TRUE(d->can_check);
  EXPECT_EQ(d->self_update_status, "");
  emit d->check_updates();
  // The signal is handled before emit returns, so the button is off without a heartbeat in
  // between.
  EXPECT_FALSE(d->can_check);
  settle();
  EXPECT_TRUE(d->can_check);
  EXPECT_EQ(d->self_update_status,
            "The check failed: kavro.example could not be reached: the server answered 500 Internal Server Error.");
  EXPECT_EQ(toast()->text, "");
}

TEST_F(UpdaterTest, TheFeedPreferenceComesFromTheMainThread) {
  make(Json{{"/other.xml", Json::array({{{"body", appcast("31")}}})}},
       R"({"SUEnableAutomaticChecks": false, "SUFeedURL": "placeholder"})");
  // The stub's port is known only after make(), so the settings start with a placeholder that is
  // replaced here. The stub has no /appcast.xml, so the offer can come only from the preference's
  // address, which must win over the build's own feed.
  c().view.write()->prefs.set("SUFeedURL", stub->base() + "/other.xml");
  p().check_for_updates();
  settle();
  EXPECT_EQ(shell->g().find<Sheets>()->current, "update");
}

TEST_F(UpdaterTest, InstallFromTheSheetDownloadsVerifiesInstallsAndRelaunches) {
  make(archive_routes(), R"({"SUEnableAutomaticChecks": false})");
  c().updater.write()->idle = [] { return false; };  // asked: the idle test is skipped
  p().check_for_updates();
  settle();
  ASSERT_EQ(shell->g().find<Sheets>()->current, "update");
  emit data()->install();
  // From here this timer drives the install while qWait() runs the event loop; the test calls no
  // heartbeat itself.
  EXPECT_TRUE(p().install_timer().isActive());
  std::vector<QString> states;
  for (int i = 0; i < 500 && relaunched.empty(); ++i) {
    QTest::qWait(20);
    // Keeps each change of state once, as sampled every 20 ms, so that the passing "installing"
    // state can be looked for afterwards.
    if (states.empty() || states.back() != data()->state) states.push_back(data()->state);
  }
  ASSERT_EQ(relaunched, std::vector<fs::path>{root});
  EXPECT_EQ(slurp(root / "share" / "kavro" / "marker"), "new");
  EXPECT_FALSE(fs::exists(shell->dir() / "cache" / "updates" / "kavro-31.tar.xz"));
  EXPECT_NE(std::find(states.begin(), states.end(), "installing"), states.end());
  EXPECT_EQ(data()->problem, "");
}

TEST_F(UpdaterTest, AForgedDownloadShowsItsProblemAndTryAgainClearsIt) {
  offer_forged_release();
  emit data()->install();
  // The timer stops when the install has ended, well or badly, so this waits for the outcome for
  // at most about six seconds.
  for (int i = 0; i < 300 && p().install_timer().isActive(); ++i) QTest::qWait(20);
  EXPECT_EQ(data()->state, "");
  EXPECT_EQ(data()->problem,
            "The update could not be downloaded: the download doesn't match its signature: the signature does not verify.");
  EXPECT_EQ(toast()->text, "");  // the open sheet shows it
  EXPECT_TRUE(relaunched.empty());
  EXPECT_EQ(slurp(root / "share" / "kavro" / "marker"), "old");
  // The old problem goes as soon as the second try starts, before its outcome is known.
  emit data()->install();
  EXPECT_EQ(data()->problem, "");
}

TEST_F(UpdaterTest, CancelReturnsToTheOfferWithoutAProblem) {
  fs::path a = files / "big.tar.xz";
  spit(a, std::string(2 << 20, 'x'));
  // The file is 2 << 20 = 2097152 bytes, shown as 2.1 MB in decimal units. In pieces of 8192 bytes
  // it takes 256 pieces, at 0.02 seconds each about five seconds, which leaves time to cancel
  // midway. The signature is never reached.
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("31", "{base}/big.tar.xz", "c2ln", 2 << 20)}}})},
            {"/big.tar.xz", Json::array({{{"file", a.string()}, {"piece", 8192}, {"delay", 0.02}}})}},
       R"({"SUEnableAutomaticChecks": false})");
  p().check_for_updates();
  settle();
  emit data()->install();
  // Cancelling before the first bytes arrive would leave the fraction at 0, so this waits for some
  // progress.
  for (int i = 0; i < 200 && c().updater.read()->progress->received == 0; ++i) QTest::qWait(10);
  // Refreshes the sheet's data now instead of at the timer's next turn.
  p().follow_install();
  EXPECT_EQ(data()->state, "downloading");
  EXPECT_TRUE(data()->progress_text.endsWith(" of 2.1 MB")) << data()->progress_text.toStdString();
  EXPECT_GT(data()->done_fraction, 0);
  emit data()->cancel();
  // The sheet returns to the offer at once; the download's thread is collected later, by settle().
  EXPECT_EQ(data()->state, "");
  EXPECT_FALSE(p().install_timer().isActive());
  settle();
  EXPECT_EQ(data()->problem, "");
  EXPECT_FALSE(c().updater.read()->ready);
  EXPECT_FALSE(c().updater.read()->status);
}

// A download that verifies but whose install fails says so in the sheet and
// does not relaunch; the installed copy stays as it was.
TEST_F(UpdaterTest, AnInstallThatFailsAfterAGoodDownloadSaysSoAndDoesNotRelaunch) {
  // The archive is signed with the right key, so it passes verification and fails only when the
  // install looks for an app in its tree.
  make(archive_routes("31", "kavro-31.tar.xz",
                      {{Entry::Folder, "kavro", "", 0755}, {Entry::File, "kavro/README", "no app here", 0644}}),
       R"({"SUEnableAutomaticChecks": false})");
  c().updater.write()->idle = [] { return false; };
  p().check_for_updates();
  settle();
  emit data()->install();
  for (int i = 0; i < 300 && p().install_timer().isActive(); ++i) QTest::qWait(20);
  settle();
  EXPECT_EQ(data()->problem, "The update could not be installed: the update archive holds no app.");
  EXPECT_EQ(data()->state, "");
  EXPECT_TRUE(relaunched.empty());
  EXPECT_EQ(slurp(root / "share" / "kavro" / "marker"), "old");
}

// A download that completes while the user cancels is dropped: it never
// becomes ready to install.
TEST_F(UpdaterTest, ADownloadThatCompletesAsTheUserCancelsNeverBecomesReady) {
  make(archive_routes(), R"({"SUEnableAutomaticChecks": false})");
  p().check_for_updates();
  settle();
  emit data()->install();
  // Done on its thread, not yet collected by a heartbeat.
  for (int i = 0; i < 500; ++i) {
    if (auto u = c().updater.read(); u->downloading && u->downloading->finished()) break;
    // Sleeps without running the event loop. With qWait() the install timer would fire and collect
    // the finished download before the cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(c().updater.read()->downloading->finished());
  emit data()->cancel();
  settle();
  // settle() may return after a single heartbeat; the further ones give a wrongly kept download
  // the chance to become ready or start installing.
  for (int i = 0; i < 20; ++i) p().tick_updates();
  EXPECT_FALSE(c().updater.read()->ready);
  EXPECT_FALSE(c().updater.read()->installing);
  EXPECT_EQ(data()->state, "");
  EXPECT_EQ(data()->problem, "");
  EXPECT_TRUE(relaunched.empty());
  EXPECT_EQ(slurp(root / "share" / "kavro" / "marker"), "old");
}

TEST_F(UpdaterTest, InstallingByItselfWaitsForAMinuteOfIdleness) {
  make(archive_routes(), R"({"SUAutomaticallyUpdate": true})");
  bool idle = false;
  c().updater.write()->idle = [&idle] { return idle; };
  // The check and the download follow each other over several heartbeats, so the loop waits for
  // the final result, ready, rather than for one thread.
  for (int i = 0; i < 500 && !c().updater.read()->ready; ++i) {
    p().tick_updates();
    QTest::qWait(10);
  }
  ASSERT_TRUE(c().updater.read()->ready);
  p().tick_updates();
  EXPECT_FALSE(c().updater.read()->idle_since);
  idle = true;
  p().tick_updates();
  // The first idle heartbeat stamps the time, and the minute is counted from that stamp.
  ASSERT_EQ(c().updater.read()->idle_since, clock);
  clock += 59s;
  p().tick_updates();
  EXPECT_FALSE(c().updater.read()->installing);
  // A single busy heartbeat drops the stamp. Counted from the first idle moment: busy after 59 s,
  // stamped anew at 89 s, still waiting at 148 s because only 59 s have passed since the new
  // stamp, installing at 149 s.
  idle = false;  // a recording started: the minute starts again
  p().tick_updates();
  idle = true;
  clock += 30s;
  p().tick_updates();
  clock += 59s;
  p().tick_updates();
  EXPECT_FALSE(c().updater.read()->installing);
  clock += 1s;
  p().tick_updates();
  EXPECT_TRUE(c().updater.read()->installing);
  settle();
  EXPECT_EQ(relaunched, std::vector<fs::path>{root});
}

TEST_F(UpdaterTest, SkipRemembersTheVersionAndClosesTheSheet) {
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("31")}}})}}, R"({"SUEnableAutomaticChecks": false})");
  p().check_for_updates();
  settle();
  emit data()->skip();
  EXPECT_EQ(shell->g().find<Sheets>()->current, "");
  EXPECT_EQ(shell->g().find<App>()->update_version, "");
  // Read from the file, which shows that the skip was saved and not only kept in memory. It holds
  // build number 31, not 0.9.1.
  EXPECT_NE(slurp(shell->dir() / "settings.json").find("\"SUSkippedVersion\" : \"31\""), std::string::npos);
}

TEST_F(UpdaterTest, LaterKeepsTheOfferAndTheToggleGoesThroughTheSettings) {
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("31")}}})}}, R"({"SUEnableAutomaticChecks": false})");
  p().check_for_updates();
  settle();
  FakeSettings settings;
  // A second presenter on the same controller, so its calls to the settings can be recorded while
  // data() still shows what it does.
  UpdaterPresenter own(c(), settings);
  own.installs_by_itself_toggled(true);
  ASSERT_EQ(settings.changed.size(), 1u);
  EXPECT_EQ(settings.changed[0].first, "SUAutomaticallyUpdate");
  EXPECT_EQ(settings.changed[0].second, true);
  // The sheet shows the new value although the fake settings store nothing.
  EXPECT_TRUE(data()->installs_by_itself);
  emit data()->later();
  EXPECT_EQ(shell->g().find<Sheets>()->current, "");
  // Unlike a skip, closing with "later" leaves the version shown in the window.
  EXPECT_EQ(shell->g().find<App>()->update_version, "0.9.1");
}

TEST_F(UpdaterTest, ACopyThatDoesNotUpdateItselfSaysWhy) {
  make(Json::object());
  c().updater.write()->installed.reset();
  c().updater.write()->why_not = "it was installed in /usr, a folder it may not write";
  p().check_for_updates();
  EXPECT_EQ(toast()->text, "This copy of kavro doesn't update itself: it was installed in /usr, a folder it may not write.");
  // Clears the first message, so that the same words below can come only from the second press.
  PUT(toast(), text, QString());
  p().show_update_sheet("");
  emit data()->install();  // no web page in this build: the same words
  EXPECT_EQ(toast()->text, "This copy of kavro doesn't update itself: it was installed in /usr, a folder it may not write.");
}

TEST_F(UpdaterTest, TheQuitAfterAnAskedInstallStopsAndQueuesARecordingCall) {
  make(archive_routes(), R"({"SUEnableAutomaticChecks": false})");
  auto recorder = std::make_shared<FakeRecorder>();
  std::vector<fs::path> queued;
  {
    auto calls = c().calls.write();
    calls->quit_recorder = recorder;
    calls->put_in_line = [&queued](const fs::path& p) -> Result<> {
      queued.push_back(p);
      return {};
    };
  }
  // The controller's own idle test is used here, and the install goes ahead because it was asked
  // for.
  c().updater.write()->idle = [this] { return c().idle(); };
  p().check_for_updates();
  settle();
  bool timed_out = false;
  // Runs only once exec() has started, so the quit that follows the install has an event loop to
  // end.
  QTimer::singleShot(0, [&] { emit data()->install(); });
  QTimer::singleShot(20000, [&] {
    timed_out = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  EXPECT_FALSE(timed_out);
  EXPECT_EQ(relaunched, std::vector<fs::path>{root});
  // The quit stops the recorder once and hands the path of its recording to put_in_line.
  EXPECT_EQ(recorder->stops, 1);
  EXPECT_EQ(queued, std::vector<fs::path>{"/calls/20261231-101500.m4a"});
}

TEST_F(UpdaterTest, ASkipThatCannotBeSavedChangesNothingAndSaysSo) {
  make(Json{{"/appcast.xml", Json::array({{{"body", appcast("31")}}})}}, R"({"SUEnableAutomaticChecks": false})");
  p().check_for_updates();
  settle();
  // A plain file stands where the preferences' folder would have to be, so the save fails whatever
  // the user's permissions are.
  files.write("not-a-folder", "x");
  setenv("KAVRO_PREFS", (files / "not-a-folder" / "settings.json").c_str(), 1);
  emit data()->skip();
  // Put back right after the skip, so only that one save meets the bad path.
  setenv("KAVRO_PREFS", (shell->dir() / "settings.json").c_str(), 1);
  EXPECT_TRUE(toast()->text.startsWith("Could not save the preferences: ")) << toast()->text.toStdString();
  EXPECT_FALSE(toast()->good);
  // The failed save leaves the release, the preferences in memory and the open sheet as they were,
  // so the user can try again.
  EXPECT_TRUE(c().updater.read()->release);
  EXPECT_FALSE(c().view.read()->prefs.values.contains("SUSkippedVersion"));
  EXPECT_EQ(shell->g().find<Sheets>()->current, "update");
}

TEST_F(UpdaterTest, AnAskedInstallThatFailsWithTheSheetClosedIsAToastThatStays) {
  offer_forged_release();
  emit data()->install();
  emit data()->later();  // the download goes on
  for (int i = 0; i < 300 && p().install_timer().isActive(); ++i) QTest::qWait(20);
  // The sheet is closed and cannot show the problem, so the same text that an open sheet would
  // show goes to the toast.
  EXPECT_EQ(toast()->text,
            "The update could not be downloaded: the download doesn't match its signature: the signature does not verify.");
  EXPECT_FALSE(toast()->good);
}
