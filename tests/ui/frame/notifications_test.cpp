// Notifications through a notification service on a private session bus.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/frame/notifications.h"
#include "tests/support/notification_bus.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_bus::Bus;
using testing_bus::Server;

// QCoreApplication keeps a reference to argc, so these must outlive the function that creates it.
int argc = 1;
char arg0[] = "notify_test";
char* argv[] = {arg0, nullptr};

}  // namespace

class Notify : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  // A value left in the environment could make post() print instead of using the bus.
  void SetUp() override { unsetenv("KAVRO_SNAPSHOT"); }
};

TEST_F(Notify, PostedNotificationsRouteTheirClicks) {
  // The server joins the bus before the client service is made, so the service finds it.
  // Destruction runs the other way round, with the bus last.
  Bus bus;
  Server server(bus.address(), {});
  notifications::Service service(bus.connect("client"));
  ASSERT_TRUE(service.available());
  QStringList clicks;
  service.on_click = [&](const QString& id) { clicks << id; };

  notifications::post(&service, "Ready", "Call with \"Ana\" <b>", {notifications::Kind::Open, "20261230-093000"}, false);
  notifications::post(&service, "Update", "kavro 2.0", {notifications::Kind::Update, ""}, false);
  auto shown = server.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].summary, "Ready");
  EXPECT_EQ(shown[0].body, "Call with \"Ana\" <b>");  // no markup support: unchanged
  // Actions travel as pairs of key and label, so this is one action named "default".
  EXPECT_EQ(shown[0].actions, (QStringList{"default", "Open"}));

  // The test server numbers the two posts 42 and 43, and a click is matched to its notification by
  // that number. 7 belongs to neither and must be ignored.
  server.action(42, "default");
  server.action(7, "default");  // not ours
  server.action(43, "default");
  // Clicks come back over the bus, so the event loop has to run until both are in, for at most 3
  // seconds.
  QTRY_COMPARE_WITH_TIMEOUT(clicks.size(), 2, 3000);
  EXPECT_TRUE(clicks[0].startsWith("open:20261230-093000:")) << clicks[0].toStdString();
  EXPECT_TRUE(clicks[1].startsWith("update:"));
}

TEST_F(Notify, MarkupIsEscapedWhenTheServiceReadsIt) {
  Bus bus;
  Server server(bus.address(), {"body", "body-markup"});
  notifications::Service service(bus.connect("client"));
  EXPECT_TRUE(service.post("<i>t</i>", "a <b>&</b>", "note:1"));
  auto shown = server.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary, "<i>t</i>");  // the summary is never markup
  // The ampersand must be replaced before the brackets; otherwise "&lt;" would turn into
  // "&amp;lt;".
  EXPECT_EQ(shown[0].body, "a &lt;b&gt;&amp;&lt;/b&gt;");
}

TEST_F(Notify, WithoutServiceNothingIsPosted) {
  Bus bus;
  // No server was started on this bus, so posting reports failure through its return value.
  notifications::Service service(bus.connect("client"));
  EXPECT_FALSE(service.available());
  EXPECT_FALSE(service.post("a", "b", "note:1"));
}

TEST_F(Notify, SnapshotModePrintsInstead) {
  Bus bus;
  Server server(bus.address(), {});
  notifications::Service service(bus.connect("client"));
  testing::internal::CaptureStdout();
  notifications::post(&service, "Saved", "Memo", {}, true);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "notification: Saved · Memo\n");
  EXPECT_TRUE(server.shown().empty());

  // An empty KAVRO_SNAPSHOT is not snapshot mode: the notification is posted.
  setenv("KAVRO_SNAPSHOT", "", 1);
  testing::internal::CaptureStdout();
  notifications::post(&service, "Saved", "Memo", {}, false);
  out = testing::internal::GetCapturedStdout();
  // Cleared before the checks, so a failing assertion cannot leave the variable set.
  unsetenv("KAVRO_SNAPSHOT");
  EXPECT_EQ(out, "");
  ASSERT_EQ(server.shown().size(), 1u);
  EXPECT_EQ(server.shown()[0].summary, "Saved");
}

TEST_F(Notify, FallbackPassesTextsAsArguments) {
  TempDir dir;
  auto out = dir / "args";
  auto script = dir.write("notify-send", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                             out.string() + ".part\"\nmv \"" + out.string() + ".part\" \"" +
                                             out.string() + "\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ASSERT_TRUE(notifications::notify_send("-t \"x\" $(touch boom)", "back\\slash; rm -rf ~", script.string()));
  // The program runs as a separate process, so its output is awaited for up to 3 seconds.
  for (int i = 0; i < 300 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // The "--" ends the options, so a title starting with "-t" stays text, and quotes, "$(...)" and
  // backslashes arrive unchanged because no shell reads them.
  EXPECT_EQ(all, "--app-name=kavro\n--\n-t \"x\" $(touch boom)\nback\\slash; rm -rf ~\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "boom"));
  EXPECT_FALSE(notifications::notify_send("a", "b", (dir / "missing").string()));
}

TEST(NotifyClick, OnlyLoadedRecordingsOpen) {
  std::vector<std::string> log;
  notifications::ClickActions a{
      [&] { log.push_back("forward"); },
      [](const std::string& id) { return id == "20261230-093000"; },
      [&](const std::string& id) { log.push_back("open " + id); },
      [&] { log.push_back("update"); },
  };
  notifications::clicked("open:20261230-093000:5", a);
  // The part between the colons is looked up first; an unknown one brings the window forward but
  // opens nothing.
  notifications::clicked("open:../../etc:5", a);
  notifications::clicked("update:", a);
  notifications::clicked("note:1", a);
  // Four clicks give four "forward" entries, each before its own action, plus one "open" and one
  // "update".
  EXPECT_EQ(log, (std::vector<std::string>{"forward", "open 20261230-093000", "forward", "forward", "update",
                                           "forward"}));
}

