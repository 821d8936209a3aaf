// The list's rows area offscreen over App.rows updated by key: delegates kept
// through refreshes, the selection by id, presses sending ids, and a pressed
// row kept while a refresh drops it.
#include <set>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/window/global_support.h"
#include "app/ui/window/kinds.h"
#include "app/ui/window/note.h"
#include "tests/ui/sidebar/support/sidebar.h"

using controls_test::find;
using ui_test::Scene;

namespace {

// Rows written as "#Heading id id:Title ..."; an id's title is the id.
void show_rows(App& app, const QString& text) {
  std::vector<QString> keys;
  QVariantList made;
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    ListRow r;
    if (word.startsWith('#')) {
      r = ListRow{.title = word.mid(1), .heading = true, .height = 26};
      keys.push_back("h:" + r.title);
    } else {
      qsizetype colon = word.indexOf(':');
      r = ListRow{.details = "08:00 · 15 min",
                  .id = colon < 0 ? word : word.left(colon),
                  .title = colon < 0 ? word : word.mid(colon + 1),
                  .height = 53};
      keys.push_back(r.id);
    }
    made.push_back(QVariant::fromValue(r));
  }
  app.rows->update_made(std::move(keys), [made](int i) { return made.at(i); });
}

void rows_under(QQuickItem* item, std::map<QString, QQuickItem*>& out) {
  if (item->objectName() == "recording_row") out[item->property("row_id").toString()] = item;
  for (QQuickItem* child : item->childItems()) rows_under(child, out);
}

}  // namespace

class Rows : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    ASSERT_TRUE(sidebar_test::load(s, R"qml(Item { width: 340; height: 600; RecordingList { objectName: "list"; width: 340; height: 600 } })qml"));
    app = sidebar_test::app_of(s);
    ASSERT_TRUE(app);
    show_rows(*app, "#Today a b c");
    win = controls_test::show(s, 340, 600);
    QTest::qWait(20);
  }
  std::map<QString, QQuickItem*> made() {
    QTest::qWait(0);
    std::map<QString, QQuickItem*> out;
    rows_under(find(s, "rows_view"), out);
    return out;
  }
  Scene s;
  App* app = nullptr;
  std::unique_ptr<QQuickWindow> win;
};

TEST_F(Rows, RefreshesKeepTheDelegatesOfRowsThatStay) {
  auto before = made();
  ASSERT_EQ(before.size(), 3u);
  struct Step {
    const char* rows;
    const char* kept;  // ids whose delegate is the one made first
  } steps[] = {
      {"#Today a b c", "a b c"},
      {"#Today a b:Renamed c", "a b c"},
      {"#Today a x b:Renamed c", "a b c"},
      {"#Today a c", "a c"},
      {"#Today #Yesterday a c", "a c"},
  };
  for (const Step& step : steps) {
    show_rows(*app, step.rows);
    auto now = made();
    for (const QString& id : QString(step.kept).split(' '))
      EXPECT_EQ(now[id], before[id]) << step.rows << ": " << id.toStdString();
    if (QString(step.rows).contains("b:Renamed")) {
      EXPECT_EQ(now["b"]->property("row").toMap()["title"].toString(), "Renamed");
    }
  }
}

TEST_F(Rows, SelectionByIdAndPressesSendIds) {
  struct Case {
    const char* selected;
    const char* marked;
  } cases[] = {{"b", "b"}, {"", ""}, {"zzz", ""}, {"c", "c"}};
  for (const Case& c : cases) {
    PUT(app, selected_id, QString(c.selected));
    for (auto [id, row] : made()) EXPECT_EQ(row->property("selected").toBool(), id == c.marked) << c.selected;
  }
  QSignalSpy picked(app, &App::recording_picked);
  auto rows = made();
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(rows["b"]));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toString(), "b");
  // A heading sends nothing.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(find(s, "section_heading"), 20, 13));
  EXPECT_EQ(picked.count(), 1);
}

TEST_F(Rows, APressedRowStaysWhileARefreshDropsIt) {
  auto rows = made();
  QQuickItem* b = rows["b"];
  QPoint p = controls_test::centre(b);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  show_rows(*app, "#Today a c");
  QTest::qWait(20);
  EXPECT_TRUE(made().contains("b"));
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p);
  QTest::qWait(20);
  EXPECT_FALSE(made().contains("b"));
  EXPECT_EQ(app->rows->count(), 3);
}

TEST_F(Rows, HeadingsOnly) {
  show_rows(*app, "#Today #Yesterday #Monday");
  PUT(app, rows_height, qreal(3 * 26));
  auto* view = find(s, "rows_view");
  EXPECT_EQ(view->property("content_height").toDouble(), 26 * 3 + 4 * 2 + 14);
  QTest::qWait(0);
  auto* slot = controls_test::find_in(view, "row_slot");
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->height(), 26);
  EXPECT_EQ(slot->x(), 10);
}

TEST_F(Rows, ARowWithItsMenuOpenStaysWhileARefreshDropsIt) {
  QQuickItem* b = made()["b"];
  QPoint p = controls_test::centre(b);
  QTest::mousePress(win.get(), Qt::RightButton, {}, p);
  QTest::mouseRelease(win.get(), Qt::RightButton, {}, p);
  auto* menu = controls_test::find_in(b, "row_menu");
  ASSERT_TRUE(menu->property("opened").toBool());
  show_rows(*app, "#Today a c");
  QTest::qWait(20);
  EXPECT_TRUE(made().contains("b"));
  QMetaObject::invokeMethod(menu->property("current").value<QObject*>(), "close");
  QTest::qWait(20);
  EXPECT_FALSE(made().contains("b"));
}

// The rows' view stays, hidden, while a search finds nothing, and holds no
// delegate once that frame is drawn; shown again, with a frame between or
// not, it holds the new rows alone, from the top, and the empty state is
// gone.
TEST_F(Rows, RowsShownAgainAfterAnEmptyListAreTheNewOnesFromTheTop) {
  QString many = "#Today";
  for (int i = 0; i < 30; ++i) many += QString(" r%1").arg(i);
  auto* view = find(s, "rows_view");
  struct Step {
    const char* rows;  // "many": 30 rows, scrolled down
    const char* ids;   // the delegates made, in no order
    bool drawn;        // a frame drawn before the next step
  } steps[] = {{"many", "", true},  {"", "", true},      {"#Yesterday x y:Why z", "x y z", true},
               {"many", "", true},  {"", "", false},     {"#Today a", "a", true},
               {"", "", true},      {"", "", true},      {"#Today b c", "b c", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.rows);
    const bool scrolled = QString(step.rows) == "many";
    show_rows(*app, scrolled ? many : QString(step.rows));
    std::set<QString> wanted;
    for (const QString& id : QString(step.ids).split(' ', Qt::SkipEmptyParts)) wanted.insert(id);
    PUT(app, rows_height, qreal(scrolled ? 26 + 30 * 53 : wanted.empty() ? 0 : 26 + 53 * int(wanted.size())));
    const bool empty = wanted.empty() && !scrolled;
    EXPECT_EQ(find(s, "list_empty") != nullptr, empty);
    EXPECT_EQ(view->isVisible(), !empty);
    if (scrolled) {
      view->setProperty("contentY", 900);
      QTest::qWait(20);
      ASSERT_TRUE(made().contains("r20"));
    } else if (!empty) {
      EXPECT_DOUBLE_EQ(view->property("contentY").toDouble(), view->property("originY").toDouble());
    }
    if (step.drawn) {
      QSignalSpy swapped(win.get(), &QQuickWindow::frameSwapped);
      win->update();
      ASSERT_TRUE(swapped.wait(2000));
    }
    if (scrolled) continue;
    std::set<QString> ids;
    for (auto& [id, row] : made()) ids.insert(id);
    // Hidden: once drawn, no delegate is left.
    if (!empty || step.drawn) { EXPECT_EQ(ids, wanted); }
    if (wanted.contains("y")) { EXPECT_EQ(made()["y"]->property("row").toMap()["title"].toString(), "Why"); }
  }
}

// The rows below the visible ones (the view's 320 px ahead) are made only
// once no note is held back for the next frame, after the frame that
// follows: the frames before make only the rows they show, and the rows
// made ahead are the list's own, in order; a rows view made later has them
// at once.
TEST(RowsAhead, TheRowsBelowTheViewComeOnlyAfterTheHeldNoteIsDrawn) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(sidebar_test::load(s, R"qml(Item { width: 340; height: 300; RecordingList { objectName: "list"; width: 340; height: 300 } })qml"));
  App* app = sidebar_test::app_of(s);
  ASSERT_TRUE(app);
  Note* note = s.engine().singletonInstance<Note*>(qmlTypeId("Kavro.Window", 1, 0, "Note"));
  ASSERT_TRUE(note);
  PUT(note, state, int(NoteState::Held));
  QString text = "#Today";
  for (int i = 0; i < 30; ++i) text += QString(" r%1").arg(i, 2, 10, QChar('0'));
  show_rows(*app, text);
  auto made = [&s] {
    std::map<QString, QQuickItem*> out;
    rows_under(find(s, "rows_view"), out);
    std::vector<QString> ids;
    for (const auto& [id, row] : out) ids.push_back(id);
    return ids;
  };
  auto first = [](int n) {
    std::vector<QString> out;
    for (int i = 0; i < n; ++i) out.push_back(QString("r%1").arg(i, 2, 10, QChar('0')));
    return out;
  };
  auto* view = find(s, "rows_view");
  ASSERT_TRUE(view);
  // 26 px of heading, then rows of 53 + 4: those that meet [0, height + ahead).
  auto within = [&](double ahead) {
    double reach = view->height() + ahead;
    int n = 0;
    while (n < 30 && 26 + 4 + n * 57.0 < reach) ++n;
    return first(n);
  };
  auto win = controls_test::show(s, 340, 300);
  QTest::qWait(50);
  // Frames drawn while the note is held: the rows shown alone.
  EXPECT_EQ(view->property("cacheBuffer").toInt(), 0);
  EXPECT_EQ(made(), within(0));
  PUT(note, state, int(NoteState::Note));
  QTest::qWait(0);
  EXPECT_EQ(made(), within(0)) << "the note's own frame makes no row ahead";
  win->update();
  QTRY_COMPARE(view->property("cacheBuffer").toInt(), 320);
  QTRY_COMPARE(made(), within(320));

  // The rows back after a search that found none come with their rows
  // ahead, not with none until a frame of their own.
  show_rows(*app, "");
  QTest::qWait(20);
  show_rows(*app, text);
  ASSERT_EQ(find(s, "rows_view"), view);
  EXPECT_EQ(view->property("cacheBuffer").toInt(), 320);
  QTRY_COMPARE(made(), within(320));
}
