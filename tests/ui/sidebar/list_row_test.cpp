// A recording row offscreen: its height and status line by tone, presses of
// the two buttons, the 8 px drag threshold, and its menu against a stub
// RowMenu filled from C++.
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/foundation/rows.h"
#include "app/ui/window/drags.h"
#include "app/ui/window/row_menu.h"
#include "tests/ui/sidebar/support/sidebar.h"

using controls_test::find;
using controls_test::find_in;
using ui_test::Scene;

namespace {

QQuickItem* load_row(Scene& s, const QString& row) {
  return sidebar_test::load(s, "Item { width: 400; height: 200\n"
                                "RecordingRow { objectName: \"row\"; x: 20; y: 20; width: 340; height: implicitHeight; "
                                "row: " + row + " } }");
}

QVariant entry(const char* title, const char* key) {
  return QVariant::fromValue(MenuEntry{.key = key, .title = title});
}

}  // namespace

// One line of title: 53 with no status line, 73 with a text or an icon
// label, 77 with a chip; a title too long for one line adds 17.
TEST(RecordingRow, HeightAndStatusLineByTone) {
  const char* longer = "Planning the spring release with the whole team and everyone who asked to join in";
  struct Case {
    const char* title;
    int tone;
    const char* icon;
    double height;
    const char* shown;  // the status variant, or "" for none
  } cases[] = {
      {"Weekly sync", 0, "clock", 53, ""},
      {"Weekly sync", 1, "", 73, "status_text"},
      {"Weekly sync", 2, "", 73, "status_text"},
      {"Weekly sync", 1, "clock", 73, "status_label"},
      {"Weekly sync", 2, "hourglass", 73, "status_label"},
      {"Weekly sync", 3, "", 77, "status_chip"},
      {"Weekly sync", 3, "exclamationmark.triangle.fill", 77, "status_chip"},
      {"Weekly sync", 5, "clock", 53, ""},
      {longer, 0, "", 70, ""},
      {longer, 1, "clock", 90, "status_label"},
      {longer, 3, "", 94, "status_chip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.title << ", tone " << c.tone << ", icon '" << c.icon << "'");
    Scene s;
    s.install_icons();
    ASSERT_TRUE(load_row(s, QString("({ id: \"r1\", title: \"%1\", details: \"08:00 · 15 min · from a file\", "
                                    "status: \"Waiting · next in line\", status_icon: \"%2\", tone: %3 })")
                                .arg(c.title, c.icon)
                                .arg(c.tone)));
    EXPECT_EQ(s.num("row", "implicitHeight"), c.height);
    EXPECT_EQ(s.num("title_text", "height"), c.height == 70 || c.height == 90 || c.height == 94 ? 34 : 17);
    for (const char* variant : {"status_text", "status_label", "status_chip"})
      EXPECT_EQ(find(s, variant) != nullptr, QString(variant) == c.shown) << variant;
    if (QString(c.shown) == "status_label") {
      EXPECT_EQ(s.num("status_label", "weight"), c.tone == 2 ? 600 : 400);
    }
  }
  // A height given with the row decides the title's lines.
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load_row(s, "({ id: \"r1\", title: \"Weekly sync\", tone: 0, height: 70 })"));
  EXPECT_EQ(s.num("title_text", "height"), 34);
}

// A primary press clicks, also before a drag; a secondary press opens the
// menu and clicks nothing; moving 8 px keeps the press a click.
TEST(RecordingRow, PressesMenuAndDragThreshold) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load_row(s, "({ id: \"r1\", title: \"Weekly sync\", details: \"08:00\", tone: 0 })"));
  auto* menu = s.engine().singletonInstance<RowMenu*>(qmlTypeId("Kavro.Window", 1, 0, "RowMenu"));
  QStringList asked;
  menu->on_kind = [&](const QString& id) { return asked << "kind " + id, entry("Move to Memos", ""); };
  menu->on_delete_entry = [&](const QString& id) { return asked << "delete " + id, entry("Delete Conversation…", "delete"); };
  menu->on_folders = [&](const QString& id) {
    asked << "folders " + id;
    return QVariantList{entry("✓ Work", "folder=Work"), entry("<b>Home</b>", "folder=<b>Home</b>"), entry("No Folder", "none")};
  };
  menu->on_entries = [&](const QString& id) {
    asked << "entries " + id;
    return QVariantList{entry("Show in Files", "finder")};
  };
  auto win = controls_test::show(s, 400, 200);
  auto* row = find(s, "row");
  QSignalSpy clicked(row, SIGNAL(clicked()));
  QSignalSpy picked(menu, &RowMenu::picked);
  QPoint p = controls_test::centre(row);

  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  EXPECT_EQ(clicked.count(), 1);
  QTest::mouseMove(win.get(), p + QPoint(8, 0));
  QTest::mouseMove(win.get(), p + QPoint(8, 8));
  EXPECT_FALSE(find(s, "row_press_area")->property("drag").value<QObject*>()->property("active").toBool());
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p + QPoint(8, 8));
  EXPECT_EQ(clicked.count(), 1);

  QTest::mousePress(win.get(), Qt::RightButton, {}, p);
  QTest::mouseRelease(win.get(), Qt::RightButton, {}, p);
  EXPECT_EQ(clicked.count(), 1);
  auto* row_menu = find(s, "row_menu");
  ASSERT_TRUE(row_menu->property("opened").toBool());
  EXPECT_EQ(asked, (QStringList{"kind r1", "delete r1", "folders r1", "entries r1"}));
  auto* popup = row_menu->property("current").value<QObject*>();
  ASSERT_TRUE(popup);
  // Kind, the folder sub-menu, the row's entries, a separator, delete.
  auto item_at = [](QObject* menu, int i) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
    return item;
  };
  QStringList titles;
  QList<bool> enabled;
  int count = popup->property("count").toInt();
  for (int i = 0; i < count; ++i) {
    titles << item_at(popup, i)->property("text").toString();
    enabled << item_at(popup, i)->property("enabled").toBool();
  }
  EXPECT_EQ(titles, (QStringList{"Move to Memos", "Move to Folder", "Show in Files", "", "Delete Conversation…"}));
  EXPECT_EQ(enabled, (QList<bool>{false, true, true, true, true}));
  // The folder sub-menu: its names as plain text, each reporting its key.
  auto* sub = item_at(popup, 1)->property("subMenu").value<QObject*>();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->property("count").toInt(), 3);
  QQuickItem* home = item_at(sub, 1);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->property("text").toString(), "<b>Home</b>");
  auto* label = home->property("contentItem").value<QObject*>();
  EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
  QMetaObject::invokeMethod(home, "triggered");
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toString(), "r1");
  EXPECT_EQ(picked.at(0).at(1).toString(), "folder=<b>Home</b>");
}

// Past 8 px a press becomes a drag of the row's payload; an empty payload
// starts none. The press clicked first either way.
TEST(RecordingRow, DragStartsPastTheThresholdWithAPayload) {
  for (const char* payload : {"kavro-recording:r1", ""}) {
    SCOPED_TRACE(testing::Message() << "payload '" << payload << "'");
    Scene s;
    s.install_icons();
    ASSERT_TRUE(load_row(s, "({ id: \"r1\", title: \"Weekly sync\", details: \"08:00\", tone: 0 })"));
    auto* drags = s.engine().singletonInstance<Drags*>(qmlTypeId("Kavro.Window", 1, 0, "Drags"));
    drags->on_payload = [payload](const QString&) { return QVariant(QString(payload)); };
    auto win = controls_test::show(s, 400, 200);
    auto* row = find(s, "row");
    auto* drag = find(s, "row_press_area")->property("drag").value<QObject*>();
    QSignalSpy clicked(row, SIGNAL(clicked()));
    QPoint p = controls_test::centre(row);
    QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(row->property("payload").toString(), payload);
    for (int d = 2; d <= 20; d += 2) QTest::mouseMove(win.get(), p + QPoint(d, d));
    EXPECT_EQ(drag->property("active").toBool(), *payload != 0);
    // A drag keeps the row through a refresh.
    EXPECT_TRUE(row->property("busy").toBool());
    QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p + QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 1);
  }
}
