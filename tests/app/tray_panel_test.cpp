// The tray as a panel meets it: the real kavro-app on an X server of the
// test's own (Xvfb) and a private session bus, where the test is the
// StatusNotifierWatcher and the host. It reads the published IconPixmap as
// every host does (ARGB32, big-endian), clicks the icon over the bus, and
// looks at the X server for the window. --hidden keeps the window closed
// only where there is a tray.
#include <signal.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <thread>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>
#include <gtest/gtest.h>

#include "core/process.h"
#include "tests/app/support/run_app.h"
#include "tests/support/notification_bus.h"
#include "tests/support/opaque_box.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The watcher a panel runs, with its host registered.
class Watcher : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ host_registered)
  Q_PROPERTY(int ProtocolVersion READ protocol_version)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registered)

 public:
  QStringList items;
  bool host_registered() const { return true; }
  int protocol_version() const { return 0; }
  QStringList registered() const { return items; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service) {
    items += service.startsWith('/') ? message().service() : service;
  }
  void RegisterStatusNotifierHost(const QString&) {}
};

// An X server of the test's own, once it takes connections, on a display
// number of its own; it never resets when its last client leaves (the
// test's own looks come and go before kavro-app connects).
struct Display {
  std::optional<process::Child> server;
  std::string name;
  Display() {
    for (int attempt = 0; attempt < 5 && name.empty(); ++attempt) {
      std::string display = ":" + std::to_string(200 + (::getpid() * 7 + attempt * 977) % 30000);
      process::Command cmd("/usr/bin/Xvfb", {display, "-noreset", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"});
      cmd.in = process::Stdio::Null;
      cmd.out = process::Stdio::Null;
      cmd.err = process::Stdio::Null;
      auto c = process::Child::spawn(cmd);
      if (!c) return;
      server.emplace(std::move(*c));
      if (takes_connections(display)) name = display;
      else stop();
    }
  }
  ~Display() { stop(); }
  void stop() {
    if (!server) return;
    server->kill(SIGTERM);  // its socket and lock go with it
    if (!server->wait_until(process::Clock::now() + 5s)) server->kill_and_wait();
    server.reset();
  }
  bool takes_connections(const std::string& display) {
    for (int i = 0; i < 250; ++i) {
      if (server->try_wait()) return false;  // the number was taken
      xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
      bool ok = !xcb_connection_has_error(c);
      xcb_disconnect(c);
      if (ok) return !server->try_wait();
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
};

// A top-level window of kavro is mapped on the display.
bool window_shown(const std::string& display) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  bool shown = false;
  if (!xcb_connection_has_error(c)) {
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    xcb_window_t* kids = tree ? xcb_query_tree_children(tree) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !shown; ++i) {
      auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
      bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
      free(attrs);
      if (!viewable) continue;
      auto* cls = xcb_get_property_reply(
          c, xcb_get_property(c, 0, kids[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
      if (cls) {
        std::string value(static_cast<const char*>(xcb_get_property_value(cls)), xcb_get_property_value_length(cls));
        shown = value.find("kavro") != std::string::npos;
      }
      free(cls);
    }
    free(tree);
  }
  xcb_disconnect(c);
  return shown;
}

struct Image {
  int width = 0, height = 0;
  QByteArray argb;  // big-endian ARGB32
  int alpha(int x, int y) const { return static_cast<unsigned char>(argb[(y * width + x) * 4]); }
};

// The item's IconPixmap, as a host reads it.
std::vector<Image> icon_pixmaps(QDBusConnection& bus, const QString& item) {
  QDBusMessage get = QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get");
  get << QString("org.kde.StatusNotifierItem") << QString("IconPixmap");
  QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
  std::vector<Image> out;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
  const QDBusArgument arg = reply.arguments()[0].value<QDBusVariant>().variant().value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    Image im;
    arg.beginStructure();
    arg >> im.width >> im.height >> im.argb;
    arg.endStructure();
    out.push_back(std::move(im));
  }
  arg.endArray();
  return out;
}

// kavro-app on that display and bus, started as at login.
struct Started {
  std::optional<process::Child> child;
  fs::path err;
  Started(const TempDir& dir, const std::string& display, const QString& bus, const std::string& scale) : err(dir / "err") {
    dir.write("data/.keep", "");
    auto cmd = app_command(dir, {"--hidden", "--library", (dir / "data").string()},
                           {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"QT_QUICK_BACKEND", "software"},
                            {"DBUS_SESSION_BUS_ADDRESS", bus.toStdString()}, {"QT_SCALE_FACTOR", scale}});
    cmd.unset.push_back("XDG_CURRENT_DESKTOP");
    cmd.unset.push_back("DESKTOP_STARTUP_ID");
    cmd.out = process::Stdio::Null;
    cmd.err = process::Stdio::Append;
    cmd.err_file = err.string();
    auto c = process::Child::spawn(cmd);
    if (c) child.emplace(std::move(*c));
  }
  ~Started() {
    if (!child) return;
    child->kill(SIGTERM);
    if (!child->wait_until(process::Clock::now() + 10s)) child->kill_and_wait();
  }
};

class TrayPanel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing_bus::core_application();
  }
  void SetUp() override {
    if (display.name.empty()) GTEST_SKIP() << "Xvfb does not start here";
  }
  Display display;
  testing_bus::Bus bus;
  TempDir dir;
};

}  // namespace

TEST_F(TrayPanel, TheIconFillsEverySizeAndAClickBringsTheClosedWindow) {
  for (const char* scale : {"1", "2"}) {
    SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
    TempDir run;
    QDBusConnection panel = bus.connect(QString("panel") + scale);
    Watcher watcher;
    ASSERT_TRUE(panel.registerObject("/StatusNotifierWatcher", &watcher,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(panel.registerService("org.kde.StatusNotifierWatcher"));
    {
      Started app(run, display.name, bus.address(), scale);
      ASSERT_TRUE(app.child);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items.isEmpty(); }, 30000)) << slurp(app.err);
      QString item = watcher.items.front();

      std::vector<Image> images;
      ASSERT_TRUE(QTest::qWaitFor([&] { return !(images = icon_pixmaps(panel, item)).empty(); }, 10000));
      std::vector<int> widths;
      for (const Image& im : images) {
        widths.push_back(im.width);
        SCOPED_TRACE(std::to_string(im.width) + "×" + std::to_string(im.height));
        EXPECT_EQ(im.width, im.height);
        ASSERT_EQ(im.argb.size(), im.width * im.height * 4);
        auto box = testing_box::box_of(im.width, im.height, [&](int x, int y) { return im.alpha(x, y); });
        EXPECT_EQ(box.fault(), "");
      }
      // Every size hosts ask for is there, drawn for itself.
      for (int side : {16, 22, 24, 32, 48})
        EXPECT_NE(std::find(widths.begin(), widths.end(), side), widths.end()) << side << ": " << testing::PrintToString(widths);

      // Started as at login with a tray: the window stays closed until the
      // icon is clicked (Activate: a left click on KDE's panel).
      QTest::qWait(500);
      EXPECT_FALSE(window_shown(display.name));
      QDBusMessage activate = QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
      activate << 10 << 10;
      panel.call(activate, QDBus::Block, 5000);
      EXPECT_TRUE(QTest::qWaitFor([&] { return window_shown(display.name); }, 10000));
      // A start says nothing it does not mean.
      EXPECT_EQ(slurp(app.err).find("No Icon set"), std::string::npos) << slurp(app.err);
    }
    panel.unregisterService("org.kde.StatusNotifierWatcher");
    panel.unregisterObject("/StatusNotifierWatcher");
  }
}

TEST_F(TrayPanel, WithoutATrayTheWindowShowsAtLoginAllTheSame) {
  Started app(dir, display.name, bus.address(), "1");
  ASSERT_TRUE(app.child);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_shown(display.name); }, 30000)) << slurp(app.err);
}

// Two real starts on X11: the second, started by a launcher with a startup
// id (the desktop entry says StartupNotify=true), hands it to the first,
// which brings its window and tells the launcher the start is done.
TEST_F(TrayPanel, ASecondStartsLaunchFeedbackIsEndedByTheRunningCopy) {
  xcb_connection_t* x = xcb_connect(display.name.c_str(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(x));
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  auto* r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 23, "_NET_STARTUP_INFO_BEGIN"), nullptr);
  xcb_atom_t begin = r->atom;
  free(r);
  r = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 17, "_NET_STARTUP_INFO"), nullptr);
  xcb_atom_t more = r->atom;
  free(r);
  xcb_flush(x);

  std::vector<std::string> said;
  std::string building;
  auto read_messages = [&] {
    while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
      if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->type == begin) building.clear();
        if (m->type == begin || m->type == more) {
          for (int i = 0; i < 20; ++i) {
            char ch = char(m->data.data8[i]);
            if (ch == 0) {
              said.push_back(building);
              building.clear();
              break;
            }
            building += ch;
          }
        }
      }
      free(e);
    }
  };

  Started first(dir, display.name, bus.address(), "1");  // no tray here: its window shows
  ASSERT_TRUE(first.child);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_shown(display.name); }, 30000)) << slurp(first.err);
  AppRun second = run_app(dir, {"--library", (dir / "data").string()},
                          {{"DISPLAY", display.name}, {"DESKTOP_STARTUP_ID", "launcher-4-kavro_TIME4242"}});
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    read_messages();
    return !said.empty();
  }, 10000));
  EXPECT_EQ(said, std::vector<std::string>{"remove: ID=\"launcher-4-kavro_TIME4242\""});
  xcb_disconnect(x);
}

#include "tray_panel_test.moc"
