// "Show in Files" as a desktop answers it: a file manager on the session bus
// (a stand-in of the test's own on a private bus) shows the recording's
// folder selected; without one, xdg-open (a stand-in script) opens the
// library; when that fails too, the caller is told.
#include <QCoreApplication>
#include <QDBusContext>
#include <QDBusError>
#include <QTest>
#include <gtest/gtest.h>

#include "app/show_in_files.h"
#include "platform/desktop_open.h"
#include "app/ui/window/row_menu.h"
#include "app/ui/window/toast.h"
#include "tests/app/support/app_fixture.h"
#include "tests/support/notification_bus.h"

namespace fs = std::filesystem;

namespace {

class FakeFileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  QStringList asked;
  bool refuse = false;

 public slots:
  void ShowItems(const QStringList& uris, const QString&) {
    asked += uris;
    if (refuse) sendErrorReply(QDBusError::Failed, "cannot show that");
  }
};

}  // namespace

TEST(ShowInFiles, TheFileManagerShowsTheFolderElseXdgOpenOpensTheLibraryElseItIsSaid) {
  ensure_app();
  struct Case {
    const char* name;
    bool manager, refuses;
    const char* xdg;  // the stand-in's body; nullptr: none there
    bool manager_asked, xdg_ran;
    std::string failure;  // after "Could not open <library> in Files: no file manager answered, and "
  };
  const Case cases[] = {
      {"a file manager answers", true, false, "exit 0", true, false, ""},
      {"it refuses", true, true, "exit 0", true, true, ""},
      {"none on the bus", false, false, "exit 0", false, true, ""},
      {"xdg-open finds no opener", false, false, "exit 3", false, true, "xdg-open failed (exit status 3)."},
      {"no xdg-open", false, false, nullptr, false, false, "xdg-open could not be started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testing_bus::Bus bus;
    QDBusConnection manager_side = bus.connect("manager");
    FakeFileManager manager;
    manager.refuse = c.refuses;
    if (c.manager) {
      ASSERT_TRUE(manager_side.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
      ASSERT_TRUE(manager_side.registerService("org.freedesktop.FileManager1"));
    }
    fs::path library = dir / "my library";
    fs::path item = library / "20260105-093000 call #1";
    fs::create_directories(item);
    fs::path opened = dir / "opened";
    show_in_files::Ask ask{item, library, (dir / "xdg-open").string()};
    if (c.xdg) {
      dir.write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.string() + "'\n" + c.xdg + "\n");
      fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    }
    std::vector<std::string> said;
    bool done = false;
    show_in_files::show(bus.connect("app"), ask, [&](const std::string& why) { said.push_back(why); });
    // Done once the manager was asked (and answered), the stand-in ran, or it was said.
    done = QTest::qWaitFor([&] {
      bool asked = !manager.asked.isEmpty() && !c.refuses;
      return asked || fs::exists(opened) || !said.empty();
    }, 10000);
    ASSERT_TRUE(done);
    QTest::qWait(300);  // anything after that (a failure's toast) has come too
    EXPECT_EQ(!manager.asked.isEmpty(), c.manager_asked);
    if (c.manager_asked) {
      EXPECT_EQ(manager.asked, QStringList{QString::fromStdString(platform::file_uri(item))});
    }
    EXPECT_EQ(fs::exists(opened), c.xdg_ran);
    if (c.xdg_ran) {
      EXPECT_EQ(slurp(opened), library.string());
    }
    if (c.failure.empty()) {
      EXPECT_TRUE(said.empty()) << said.front();
    } else {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_TRUE(said[0].starts_with("Could not open " + library.string() +
                                      " in Files: no file manager answered, and " + c.failure))
          << said[0];
    }
  }
}

TEST(ShowInFiles, TheFolderIsNamedByItsFileUri) {
  EXPECT_EQ(platform::file_uri("/home/u/my library/20260105-093000 #1"),
            "file:///home/u/my%20library/20260105-093000%20%231");
  EXPECT_EQ(platform::file_uri("/d/é,%?"), "file:///d/%C3%A9%2C%25%3F");
}

// The row menu's "Show in Files" (and the recording menu's, which goes to it)
// in the real presenter: the session's file manager is asked for the
// recording's own folder.
TEST(ShowInFiles, TheRowMenuAsksTheSessionsFileManagerForTheRecordingsFolder) {
  testing_bus::Bus bus;
  // This process's session bus from its first use, which is the menu's.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString().c_str(), 1);
  ensure_app();
  QDBusConnection manager_side = bus.connect("manager");
  FakeFileManager manager;
  ASSERT_TRUE(manager_side.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(manager_side.registerService("org.freedesktop.FileManager1"));
  Shell s;
  emit s.g().find<RowMenu>()->picked(kMeeting, "finder");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.asked.isEmpty(); }, 10000));
  EXPECT_EQ(manager.asked, QStringList{QString::fromStdString(platform::file_uri(s.library() / kMeeting))});
  EXPECT_EQ(s.g().find<Toast>()->text, "");
}

#include "show_in_files_test.moc"
