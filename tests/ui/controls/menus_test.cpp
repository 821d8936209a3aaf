/*
 * Checks the menu panel on its own and the pop-up that opens one. Entries reach a panel through
 * one property, either as an inline QML list or as a C++ list model, and become rows named row0,
 * row1 and so on. A click on a selectable row emits its key, which the pop-up reports in turn
 * before its menu is gone. Icons and context properties are set up before the QML loads, and a
 * window is shown before mouse events are sent. After a menu closes, the event loop has to run
 * before its panel leaves the item tree.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

#include "app/ui/foundation/row_list.h"
#include "app/ui/foundation/rows.h"
#include "tests/ui/controls/support/controls.h"

using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using ui_test::Scene;

namespace {

// One row of each kind: row0 is a heading, as it has a title but no key, row1 an entry with an
// icon, row2 a separator and row3 an entry without an icon. The second panel has no entries.
const char* kMenu = R"qml(Item { width: 500; height: 300
  MenuPanel { objectName: "panel"; x: 10; y: 10; width: implicitWidth; height: implicitHeight; icon_column: true
    entries: [{ key: "", icon: "star", title: "Calendar", separator: false },
              { key: "title", icon: "checkmark", title: "Title", separator: false },
              { key: "", icon: "", title: "ignored", separator: true },
              { key: "people", icon: "", title: "A rather long title for people", separator: false }] }
  MenuPanel { objectName: "empty"; x: 300; y: 10; width: implicitWidth; height: implicitHeight }
})qml";
}  // namespace

TEST(MenuPanel, SizesRowsAndLabelPlacement) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, kMenu));
  auto* panel = find(s, "panel");
  // Padding of 5 at both ends, 24 for headings and entries and 11 for the separator: 93 in all.
  EXPECT_EQ(panel->height(), 5 + 24 + 24 + 11 + 24 + 5);
  EXPECT_EQ(s.num("empty", "height"), 10);
  // With no entries the padding still gives a height of 10, but the width falls to 0.
  EXPECT_EQ(s.num("empty", "width"), 0);
  auto* long_title = find_in(find_in(panel, "row3"), "title");
  // The widest title sets the width, here that of row3: 40 before the text with the icon column,
  // 24 after it.
  EXPECT_EQ(panel->width(), 40 + long_title->property("measured_width").toDouble() + 24);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(find_in(panel, QString("row%1").arg(i))->width(), panel->width());

  auto* heading = find_in(find_in(panel, "row0"), "title");
  EXPECT_EQ(heading->x(), 14);
  EXPECT_EQ(heading->property("size").toDouble(), 11);
  EXPECT_EQ(heading->property("weight").toInt(), 700);
  EXPECT_EQ(color_of(heading), QColor(0x56, 0x4e, 0x42));
  auto* hicon = find_in(find_in(panel, "row0"), "icon");
  ASSERT_TRUE(hicon);
  EXPECT_EQ(hicon->x(), 9);
  EXPECT_EQ(hicon->width(), 26);
  EXPECT_EQ(color_of(hicon), QColor(0, 0, 0, 0xd9));
  // The separator is given a title on purpose, which must not show.
  EXPECT_FALSE(find_in(find_in(panel, "row2"), "title")->isVisible());
  auto* entry = find_in(find_in(panel, "row1"), "title");
  EXPECT_EQ(entry->x(), 40);
  EXPECT_EQ(entry->height(), 15);

  // An entry's label of 15 in a row of 24 is centred at 4.5. That is a valid half pixel at scale 2
  // but goes up to 5 at scale 1; the heading goes from 5.5 to 6 likewise.
  struct Case {
    double scale, entry_y, heading_y;
  } cases[] = {{2, 4.5, 5.5}, {1, 5, 6}};
  for (auto c : cases) {
    s.theme().scale = c.scale;
    // Bindings do not see the direct write to the scale, so without this signal the labels would
    // keep their old places.
    emit s.theme().scale_changed();
    EXPECT_EQ(entry->y(), c.entry_y) << c.scale;
    EXPECT_EQ(heading->y(), c.heading_y) << c.scale;
  }
  // Without the icon column entries start at 14.
  panel->setProperty("icon_column", false);
  EXPECT_EQ(entry->x(), 14);
  // The text now starts at 14 in place of 40, so the panel becomes narrower by the same 26.
  EXPECT_EQ(panel->width(), 14 + long_title->property("measured_width").toDouble() + 24);
}

// The globals hand their menus over as list models of entries.
TEST(MenuPanel, DrawsAListModelOfEntries) {
  Scene s;
  s.install_icons();
  RowList menu(&MenuEntry::staticMetaObject);
  // Fields that are not named keep their defaults. The first entry thus has no key, which makes it
  // a heading.
  menu.set({QVariant::fromValue(MenuEntry{.title = "Calendar"}),
            QVariant::fromValue(MenuEntry{.key = "title", .icon = "checkmark", .title = "Title"}),
            QVariant::fromValue(MenuEntry{.separator = true})});
  // Has to come before the load, so that the name menu resolves when the QML binding is first
  // evaluated.
  s.engine().rootContext()->setContextProperty("menu", &menu);
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 300
    MenuPanel { objectName: "panel"; width: implicitWidth; height: implicitHeight; icon_column: true; entries: menu } })qml"));
  auto win = controls_test::show(s);
  auto* panel = find(s, "panel");
  EXPECT_EQ(panel->height(), 5 + 24 + 24 + 11 + 5);
  auto* title = find_in(find_in(panel, "row1"), "title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->property("text").toString(), "Title");
  auto* heading = find_in(find_in(panel, "row0"), "title");
  // Measures on each call, because the titles change later on. The heading counts towards the
  // width too.
  auto widest = [&] {
    return 40 + std::max(heading->property("measured_width").toDouble(), title->property("measured_width").toDouble()) + 24;
  };
  EXPECT_EQ(panel->width(), widest());
  EXPECT_TRUE(find_in(find_in(panel, "row1"), "icon"));
  EXPECT_FALSE(find_in(find_in(panel, "row2"), "title")->isVisible());
  QSignalSpy picks(panel, SIGNAL(picked(QString)));
  // The click on the heading must report nothing, so the single pick below comes from row1.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(panel, "row0")));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(panel, "row1")));
  ASSERT_EQ(picks.count(), 1);
  EXPECT_EQ(picks[0][0].toString(), "title");

  // A changed entry updates its row; a new list rebuilds the rows.
  menu.set_row(1, QVariant::fromValue(MenuEntry{.key = "title", .title = "Title of the event"}));
  // Reads through the pointer taken before the change, which shows that the row was updated in
  // place and not rebuilt.
  EXPECT_EQ(title->property("text").toString(), "Title of the event");
  EXPECT_FALSE(find_in(find_in(panel, "row1"), "icon"));
  EXPECT_EQ(panel->width(), widest());
  // Makes sure the new title really is the wider one, so the width check above covers a width that
  // had to change.
  EXPECT_GT(title->property("measured_width").toDouble(), heading->property("measured_width").toDouble());
  menu.set({});
  EXPECT_EQ(panel->height(), 10);
  // An empty model gives 0, not the 40 + 24 of a panel with an empty title.
  EXPECT_EQ(panel->width(), 0);
}

TEST(MenuPanel, OnlyEntriesReactAndReportTheirKey) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, kMenu));
  auto win = controls_test::show(s);
  auto* panel = find(s, "panel");
  QSignalSpy picks(panel, SIGNAL(picked(QString)));
  // The heading and the separator: neither may light up or report a pick.
  for (int i : {0, 2}) {
    auto* row = find_in(panel, QString("row%1").arg(i));
    QTest::mouseMove(win.get(), controls_test::centre(row));
    EXPECT_EQ(find_in(row, "highlight"), nullptr);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(row));
  }
  EXPECT_EQ(picks.count(), 0);
  auto* row = find_in(panel, "row1");
  QTest::mouseMove(win.get(), controls_test::centre(row));
  // The highlight exists only while the pointer is over the row, so it can be looked up only after
  // the move.
  auto* lit = find_in(row, "highlight");
  ASSERT_TRUE(lit);
  EXPECT_EQ(color_of(lit), QColor(0x2e, 0x7c, 0xf6));
  EXPECT_EQ(lit->x(), 5);
  // Inset by 5 at either side of the row.
  EXPECT_EQ(lit->width(), row->width() - 10);
  EXPECT_EQ(color_of(find_in(row, "title")), QColor(0xff, 0xff, 0xff));
  EXPECT_EQ(color_of(find_in(row, "icon")), QColor(0xff, 0xff, 0xff));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(row));
  ASSERT_EQ(picks.count(), 1);
  EXPECT_EQ(picks[0][0].toString(), "title");
  QTest::mouseMove(win.get(), QPoint(490, 290));
  // After the pointer has left, the item is gone and lit must not be used any more.
  EXPECT_EQ(find_in(row, "highlight"), nullptr);
}

TEST(PopUp, SizeOpensBelowAndPicksClose) {
  Scene s;
  s.install_icons();
  // The three Body texts serve as rulers: they give the natural widths that the pop-up's width is
  // compared with.
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 300
    PopUp { objectName: "empty"; x: 10; y: 200 }
    PopUp { objectName: "pop"; x: 100; y: 20; text: "is"; sizing_text: "is not"
      entries: [{ key: "", icon: "", title: "Operators", separator: false },
                { key: "is", icon: "checkmark", title: "is", separator: false },
                { key: "not", icon: "", title: "is not", separator: false }] }
    Body { objectName: "is"; text: "is"; size: 13 }
    Body { objectName: "not"; text: "is not"; size: 13 }
    Body { objectName: "wider"; text: "a label wider than the rest"; size: 13 }
  })qml"));
  auto win = controls_test::show(s);
  EXPECT_EQ(s.num("empty", "width"), 46);
  EXPECT_EQ(s.num("empty", "height"), 24);
  auto* pop = find(s, "pop");
  // The width follows the wider of text and sizing_text, plus 46. Here that is "is not", although
  // "is" is shown; the longer text set next takes over.
  EXPECT_EQ(pop->width(), s.num("not", "natural_width") + 46);
  pop->setProperty("text", "a label wider than the rest");
  EXPECT_EQ(pop->width(), s.num("wider", "natural_width") + 46);
  pop->setProperty("text", "is");
  auto* label = find_in(pop, "label");
  EXPECT_EQ(label->x(), 12);
  EXPECT_EQ(label->y(), 4);
  auto* chevron = find_in(pop, "chevron");
  EXPECT_EQ(chevron->x() + chevron->width(), pop->width() - 12);

  QSignalSpy picks(pop, SIGNAL(picked(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(pop));
  // Searched from the window's content item, because the open panel is not found beneath the
  // pop-up itself.
  auto* panel = find_in(win->contentItem(), "panel");
  ASSERT_TRUE(panel);
  // The menu opens 26 below the pop-up's top, level with its left edge.
  EXPECT_EQ(controls_test::pos_in(panel, pop), QPointF(0, 26));
  EXPECT_EQ(panel->property("icon_column").toBool(), true);
  EXPECT_EQ(panel->width(), panel->property("implicitWidth").toDouble());
  // The menu reads the opener's globals: its rows follow the window's scale.
  auto* entry = find_in(find_in(panel, "row1"), "title");
  EXPECT_EQ(entry->y(), 4.5);
  s.theme().scale = 1;
  emit s.theme().scale_changed();
  EXPECT_EQ(entry->y(), 5);
  s.theme().scale = 2;
  emit s.theme().scale_changed();

  // A second click closes the open menu before the new one shows: one at a time.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(pop));
  // Gives a closing menu time to leave the item tree before the panels are counted.
  QTest::qWait(10);
  int panels = 0;
  // A std::function, since the lambda has to call itself to walk the tree.
  std::function<void(QQuickItem*)> count = [&](QQuickItem* i) {
    if (i->objectName() == "panel" && i->isVisible()) ++panels;
    for (auto* c : i->childItems()) count(c);
  };
  count(win->contentItem());
  // Both outcomes of the second click are accepted, a closed menu or a new one. The next step
  // opens it again if needed, so the test goes on from one state.
  EXPECT_LE(panels, 1);
  if (!find_in(win->contentItem(), "panel"))
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(pop));
  panel = find_in(win->contentItem(), "panel");
  ASSERT_TRUE(panel);

  // A heading keeps it open; an entry closes it and reports its key.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(panel, "row0")));
  EXPECT_EQ(picks.count(), 0);
  // The property holds an object while a menu is open and null otherwise.
  EXPECT_TRUE(pop->property("open_menu").value<QObject*>());
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(panel, "row2")));
  ASSERT_EQ(picks.count(), 1);
  EXPECT_EQ(picks[0][0].toString(), "not");
  // The property is cleared at once, while the panel itself is looked for only after the event
  // loop has run.
  EXPECT_FALSE(pop->property("open_menu").value<QObject*>());
  QTest::qWait(10);
  EXPECT_EQ(find_in(win->contentItem(), "panel"), nullptr);

  // A click outside closes it too.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(pop));
  ASSERT_TRUE(find_in(win->contentItem(), "panel"));
  // The point is inside the window but clear of the pop-up and its menu.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(480, 280));
  QTest::qWait(10);
  EXPECT_EQ(find_in(win->contentItem(), "panel"), nullptr);
  // Still the one pick from before: closing by a click outside reports no key.
  EXPECT_EQ(picks.count(), 1);
}
