// Notifications through a notification service on a private session bus.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QThread>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "app/ui/frame/notifications.h"
#include "core/process.h"
#include "tests/support/temp_dir.h"

namespace {

// A notification service that remembers what it was asked to show.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  // What the service claims to support. With body-markup in the list, the client is expected to
  // escape the body.
  QStringList capabilities;
  struct Shown {
    QString summary, body;
    QStringList actions;
  };
  std::vector<Shown> shown;
  // Raised before it is returned, so the first notification gets id 42 and the second 43; the
  // click test relies on these numbers.
  uint next = 41;

 public slots:
  QStringList GetCapabilities() { return capabilities; }
  // The slot's name and parameter types form the D-Bus method that clients call, so the unused
  // parameters have to stay.
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int) {
    shown.push_back({summary, body, actions});
    return ++next;
  }
};

// The service on a thread of its own, as a separate program would answer.
class Server : public QThread {
 public:
  // Returns once run has registered the service, so a client made afterwards finds it. The ready_
  // test also covers a thread that signals before the wait begins.
  Server(QString address, QStringList caps) : address_(std::move(address)), caps_(std::move(caps)) {
    start();
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return ready_; });
  }
  // The thread is joined while the members it uses still exist. Dropping the connection afterwards
  // frees the name \"server\" for the next test.
  ~Server() override {
    quit();
    wait();
    QDBusConnection::disconnectFromBus("server");
  }
  std::vector<FakeNotifications::Shown> shown() {
    std::lock_guard lock(m_);
    // Gives a copy, or an empty list once run has cleared the pointer.
    return fake_ ? fake_->shown : std::vector<FakeNotifications::Shown>{};
  }
  void action(uint id, const QString& key) {
    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "ActionInvoked");
    signal << id << key;
    QDBusConnection("server").send(signal);
  }

 protected:
  void run() override {
    QDBusConnection bus = QDBusConnection::connectToBus(address_, "server");
    // Created inside run so that the object belongs to this thread and its slots are called from
    // this thread's event loop.
    FakeNotifications fake;
    fake.capabilities = caps_;
    // The object goes on the bus before the service name is taken, so a client that sees the name
    // can already call it.
    bus.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots);
    bus.registerService("org.freedesktop.Notifications");
    {
      std::lock_guard lock(m_);
      fake_ = &fake;
      ready_ = true;
    }
    cv_.notify_all();
    exec();
    // Clears the pointer before fake is destroyed on return, so shown cannot follow it to a dead
    // object.
    std::lock_guard lock(m_);
    fake_ = nullptr;
  }

 private:
  QString address_;
  QStringList caps_;
  std::mutex m_;
  std::condition_variable cv_;
  bool ready_ = false;
  FakeNotifications* fake_ = nullptr;
};

// A private bus daemon for one test.
class Bus {
 public:
  Bus() {
    std::string socket = (dir_ / "bus").string();
    address_ = "unix:path=" + socket;
    // --nofork keeps the daemon in the spawned process itself, the one that child_ stands for. The
    // socket lies in this test's own folder, so buses do not collide.
    process::Command cmd("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address_});
    cmd.out = process::Stdio::Null;
    cmd.err = process::Stdio::Null;
    auto c = process::Child::spawn(cmd);
    if (!c) throw std::runtime_error("dbus-daemon does not start");
    child_.emplace(std::move(*c));
    // spawn returns before the daemon listens. Its socket file shows that it is up; the wait lasts
    // at most 200 times 10 ms, 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Bus() {
    // Qt keeps connections by name for the whole process. Without this, the next test asking for
    // \"client\" would get the connection to the old bus.
    for (const QString& n : names_) QDBusConnection::disconnectFromBus(n);
  }
  QString address() const { return QString::fromStdString(address_); }
  QDBusConnection connect(const QString& name) {
    names_.push_back(name);
    return QDBusConnection::connectToBus(QString::fromStdString(address_), name);
  }

 private:
  // Declared first and so destroyed last: the folder with the socket outlives child_.
  TempDir dir_;
  std::string address_;
  std::optional<process::Child> child_;
  QStringList names_;
};

// QCoreApplication keeps a reference to argc and uses argv later, so both must live as long as the
// application.
int argc = 1;
char arg0[] = "notify_test";
char* argv[] = {arg0, nullptr};


}  // namespace

class Notify : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  // A variable inherited from the caller's environment would make post print instead of reaching
  // the service.
  void SetUp() override { unsetenv("KAVRO_SNAPSHOT"); }
};

TEST_F(Notify, PostedNotificationsRouteTheirClicks) {
  // Bus, server and client are declared in this order so that they are taken down in reverse, with
  // the bus last.
  Bus bus;
  Server server(bus.address(), {});
  notifications::Service service(bus.connect("client"));
  ASSERT_TRUE(service.available());
  QStringList clicks;
  service.on_click = [&](const QString& id) { clicks << id; };

  notifications::post(&service, "Ready", "Call with \"Ana\" <b>", {notifications::Kind::Open, "20261230-093000"});
  notifications::post(&service, "Update", "kavro 2.0", {notifications::Kind::Update, ""});
  auto shown = server.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].summary, "Ready");
  EXPECT_EQ(shown[0].body, "Call with \"Ana\" <b>");  // no markup support: unchanged
  EXPECT_EQ(shown[0].actions, (QStringList{"default", "Open"}));

  // 42 and 43 are the ids given to the two posts above. 7 is sent between them, so if it were
  // reported it would take second place and fail the check for \"update:\".
  server.action(42, "default");
  server.action(7, "default");  // not ours
  server.action(43, "default");
  // The signals arrive through the event loop, which this macro keeps running for up to 3 s.
  QTRY_COMPARE_WITH_TIMEOUT(clicks.size(), 2, 3000);
  EXPECT_TRUE(clicks[0].startsWith("open:20261230-093000:")) << clicks[0].toStdString();
  EXPECT_TRUE(clicks[1].startsWith("update:"));
}

TEST_F(Notify, MarkupIsEscapedWhenTheServiceReadsIt) {
  Bus bus;
  Server server(bus.address(), {"body", "body-markup"});
  notifications::Service service(bus.connect("client"));
  // The & of the text becomes &amp;, while the one in a new &lt; must not be escaped a second
  // time.
  EXPECT_TRUE(service.post("<i>t</i>", "a <b>&</b>", "note:1"));
  auto shown = server.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary, "<i>t</i>");  // the summary is never markup
  EXPECT_EQ(shown[0].body, "a &lt;b&gt;&amp;&lt;/b&gt;");
}

TEST_F(Notify, WithoutServiceNothingIsPosted) {
  Bus bus;
  notifications::Service service(bus.connect("client"));
  EXPECT_FALSE(service.available());
  EXPECT_FALSE(service.post("a", "b", "note:1"));
}

TEST_F(Notify, SnapshotModePrintsInstead) {
  Bus bus;
  Server server(bus.address(), {});
  notifications::Service service(bus.connect("client"));
  // Being set is enough to switch the mode on, even with an empty value.
  setenv("KAVRO_SNAPSHOT", "", 1);
  testing::internal::CaptureStdout();
  notifications::post(&service, "Saved", "Memo", {});
  std::string out = testing::internal::GetCapturedStdout();
  unsetenv("KAVRO_SNAPSHOT");
  EXPECT_EQ(out, "notification: Saved · Memo\n");
  EXPECT_TRUE(server.shown().empty());
}

TEST_F(Notify, FallbackPassesTextsAsArguments) {
  TempDir dir;
  auto out = dir / "args";
  auto script = dir.write("notify-send", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                             out.string() + ".part\"\nmv \"" + out.string() + ".part\" \"" +
                                             out.string() + "\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ASSERT_TRUE(notifications::notify_send("-t \"x\" $(touch boom)", "back\\slash; rm -rf ~", script.string()));
  for (int i = 0; i < 300 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // The texts arrive unchanged as single arguments, so no shell has run the $(...) or split at the
  // semicolon. The -- keeps a title starting with -t from being taken as an option.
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
  // Each of the four clicks logs \"forward\", whatever it names. Just the first id passes the
  // loaded check and opens; the second is refused, and \"note:1\" has no further action. That
  // makes six entries.
  notifications::clicked("open:20261230-093000:5", a);
  notifications::clicked("open:../../etc:5", a);
  notifications::clicked("update:", a);
  notifications::clicked("note:1", a);
  EXPECT_EQ(log, (std::vector<std::string>{"forward", "open 20261230-093000", "forward", "forward", "update",
                                           "forward"}));
}

#include "notifications_test.moc"
