// The note pane's frame offscreen: what each state shows, the body's
// geometry, the size report and the split handle's forwarding.
#include <gtest/gtest.h>

#include <set>

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/note/pane_support.h"

using namespace pane_test;
using ui_test::Scene;

namespace {

// The size is written into the QML text, so the pane has its geometry from creation rather than by
// a later resize; the size report test counts on that. Callers check the result for null before
// reading properties from it.
QQuickItem* pane(Scene& s, double w = 1000, double h = 700) {
  return load(s, QString("NotePane { objectName: \"pane\"; width: %1; height: %2 }").arg(w).arg(h));
}

// Asks whether the named loader has made its item, by reading its `item` property. A name that
// finds nothing gives false just as an idle loader does, so a false answer alone does not show
// that the loader is there.
bool exists(Scene& s, const char* loader) {
  auto* l = find(s, loader);
  return l && l->property("item").value<QObject*>() != nullptr;
}

}  // namespace

// One pane is walked through all the rows, so a row also checks the change from the row before it:
// parts that no longer apply must go away. The split and transcript need state 1 without a memo,
// and the player follows can_play except in state 0, where it stays hidden even when can_play is
// true.
TEST(PaneFrame, EachStateShowsItsParts) {
  struct Case {
    int state;
    bool memo, can_play;
    bool empty, header, column, split, transcript, processing, player;
  } cases[] = {
      {0, false, true, true, false, false, false, false, false, false},
      {0, true, false, true, false, false, false, false, false, false},
      {1, false, true, false, true, true, true, true, false, true},
      {1, false, false, false, true, true, true, true, false, false},
      {1, true, true, false, true, true, false, false, false, true},
      {2, false, false, false, true, false, false, false, true, false},
      {2, true, true, false, true, false, false, false, true, true},
  };
  Scene s;
  s.install_icons();
  Note& n = note(s);
  // The processing part gets a real component to load, so that its loader can hold an item in
  // state 2.
  ASSERT_TRUE(load(s, "NotePane { width: 1000; height: 700; processing_source: \"qrc:/Kavro/Note/Lanes.qml\" }"));
  for (const Case& c : cases) {
    NOTE_SET(n, state, c.state);
    NOTE_SET(n, is_memo, c.memo);
    NOTE_SET(n, can_play, c.can_play);
    // Names the row in failure messages, since the EXPECT checks below let the loop run on after a
    // mismatch.
    SCOPED_TRACE(testing::Message() << "state " << c.state << " memo " << c.memo << " can_play " << c.can_play);
    EXPECT_EQ(exists(s, "empty_state"), c.empty);
    EXPECT_EQ(drawn(find(s, "header_group")), c.header);
    EXPECT_EQ(drawn(find(s, "header_rule")), c.header);
    EXPECT_EQ(drawn(find(s, "left_column")), c.column);
    EXPECT_EQ(exists(s, "split_host"), c.split);
    EXPECT_EQ(exists(s, "transcript_host"), c.transcript);
    EXPECT_EQ(exists(s, "processing_host"), c.processing);
    EXPECT_EQ(drawn(find(s, "player_rule")), c.player);
    EXPECT_EQ(drawn(find(s, "player")), c.player);
  }
}

// A note held back for the frame after the first draws nothing and makes
// nothing; once it comes, the pane makes its parts as for any note.
TEST(PaneFrame, AHeldNoteMakesNothingUntilItComes) {
  Scene s;
  s.install_icons();
  Note& n = note(s);
  // Set before the pane is made, so the pane's first bindings already see a held note.
  NOTE_SET(n, state, int(NoteState::Held));
  // With can_play on, a missing player below can be put down to the held state.
  NOTE_SET(n, can_play, true);
  ASSERT_TRUE(pane(s));
  for (const char* loader : {"empty_state", "header_host", "section_bar_host", "note_column", "split_host",
                             "transcript_host", "processing_host", "player"})
    EXPECT_FALSE(exists(s, loader)) << loader;
  EXPECT_FALSE(drawn(find(s, "header_rule")));
  EXPECT_FALSE(drawn(find(s, "player_rule")));

  // The checks follow the state change with no event processing asked for in between, so the
  // loaders must make their items within the change itself.
  NOTE_SET(n, state, int(NoteState::Note));
  for (const char* loader : {"header_host", "section_bar_host", "note_column", "split_host", "transcript_host", "player"})
    EXPECT_TRUE(exists(s, loader)) << loader;
  EXPECT_FALSE(exists(s, "empty_state"));
}

// Once the window has made the frame a note is held back from, the symbols
// the note's first frame draws are drawn on another thread, at the window's
// scale: looked up then, none is drawn on the window's thread.
TEST(PaneFrame, AHeldNoteHasItsSymbolsDrawnAhead) {
  Scene s;
  auto cache = s.install_icons();
  s.theme().scale = 2;
  // Writing the field notifies nobody, so the change signal is emitted by hand.
  emit s.theme().scale_changed();
  Note& n = note(s);
  NOTE_SET(n, state, int(NoteState::Held));
  auto* root = pane(s);
  ASSERT_TRUE(root);
  const QVariantList wanted = root->property("first_icons").toList();
  ASSERT_GT(wanted.size(), 5);
  // Loading the pane alone draws no symbols ahead; that waits until the window is shown.
  EXPECT_EQ(cache->drawn_ahead(), 0);
  auto win = show(s, 1000, 700);
  QTRY_VERIFY(root->property("loading").toList().size() > 0);
  // Counted after the wait, so the comparison below covers the lookups in the loop and nothing
  // earlier.
  const int before = cache->drawn_count();
  // The wanted list may name the same symbol twice, but it is drawn ahead once, so the entries are
  // counted without duplicates. The scale is left out of the key because it is 2 throughout.
  std::set<QString> keys;
  for (const QVariant& entry : wanted) {
    QVariantList one = entry.toList();
    ASSERT_EQ(one.size(), 3);
    keys.insert(QString("%1 %2 %3").arg(one[0].toString()).arg(one[1].toDouble()).arg(one[2].toInt()));
    EXPECT_FALSE(cache->symbol(one[0].toString(), one[2].toInt(), one[1].toFloat(), 2).image.isNull())
        << one[0].toString().toStdString();
  }
  EXPECT_EQ(cache->drawn_count(), before);
  EXPECT_EQ(cache->drawn_ahead(), int(keys.size()));
}

TEST(PaneFrame, BodyAndColumnsFollowTheSplitOnDevicePixels) {
  Scene s;
  s.install_icons();
  // At scale 2 a device pixel is half a unit, so half of 1001 can stay at 500.5. With the 1 wide
  // split line and the 499.5 transcript, the parts add up to 1001 again.
  s.theme().scale = 2;
  emit s.theme().scale_changed();
  Note& n = note(s);
  NOTE_SET(n, state, 1);
  NOTE_SET(n, can_play, true);
  auto* root = pane(s, 1001, 700);
  ASSERT_TRUE(root);
  double h = root->property("header_height").toDouble();
  double p = root->property("bar_height").toDouble();
  EXPECT_EQ(p, 56);  // one lane row of 15: max(15, 36) + 20
  EXPECT_EQ(root->property("column_width").toDouble(), 500.5);
  EXPECT_EQ(root->property("transcript_width").toDouble(), 499.5);
  // The header and the player bar each bring a rule 1 high, which the body gives up as well.
  EXPECT_EQ(root->property("body_height").toDouble(), 700 - (h + 1) - (p + 1));
  EXPECT_EQ(find(s, "split_host")->x(), 500.5);
  EXPECT_EQ(find(s, "transcript_host")->x(), 501.5);
  EXPECT_EQ(find(s, "transcript")->width(), 499.5);
  EXPECT_EQ(find(s, "player_rule")->y(), 700 - p - 1);
  EXPECT_EQ(find(s, "player")->y(), 700 - p);

  // Without the player the body runs to the bottom, in the pipeline too.
  NOTE_SET(n, can_play, false);
  EXPECT_EQ(root->property("body_height").toDouble(), 700 - (h + 1));
  NOTE_SET(n, state, 2);
  root->setProperty("processing_source", "qrc:/Kavro/Note/Lanes.qml");
  auto* host = find(s, "processing_host");
  EXPECT_EQ(host->y(), h + 1);
  EXPECT_EQ(host->y() + host->height(), 700);
  NOTE_SET(n, can_play, true);
  // The host ends where the player's rule starts: 700 - 56 - 1 = 643.
  EXPECT_EQ(host->y() + host->height(), 700 - p - 1);
  EXPECT_EQ(host->width(), 1001);
}

// Rows take the column less 30, capped at 750 for a memo: 1200 gives 1170 and so 750, while 700
// gives 670. Without a memo the column is half the pane, so 1200 gives 600 and rows of 570.
TEST(PaneFrame, MemoRowsAreAtMostSevenHundredFiftyWide) {
  struct Case {
    bool memo;
    double width, column, rows;
  } cases[] = {{true, 1200, 1200, 750}, {true, 700, 700, 670}, {false, 1200, 600, 570}};
  for (const Case& c : cases) {
    Scene s;
    Note& n = note(s);
    NOTE_SET(n, state, 1);
    NOTE_SET(n, is_memo, c.memo);
    auto* root = pane(s, c.width);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("column_width").toDouble(), c.column) << c.width;
    EXPECT_EQ(find(s, "left_column")->width(), c.column) << c.width;
    EXPECT_EQ(root->property("column_row_width").toDouble(), c.rows) << c.width;
    EXPECT_EQ(exists(s, "transcript_host"), !c.memo);
  }
}

TEST(PaneFrame, TabsAndScrollBarRoom) {
  Scene s;
  s.theme().scrollbar_width = 15;
  emit s.theme().scrollbar_width_changed();
  Note& n = note(s);
  NOTE_SET(n, state, 1);
  auto* root = pane(s, 1000, 700);
  ASSERT_TRUE(root);
  // No tabs: no bar and no rule, and the column still starts below their place.
  EXPECT_FALSE(drawn(find(s, "section_bar")));
  EXPECT_FALSE(drawn(find(s, "section_rule")));
  EXPECT_EQ(find(s, "note_column")->y(), 36);
  NOTE_SET(n, show_tabs, true);
  // Turning the tabs on adds the rule's 1 to the bar's 36, even before any tab is in the list.
  EXPECT_EQ(find(s, "note_column")->y(), 37);
  n.tabs->set({QVariant::fromValue(Tab{.key = "summary", .label = "Summary"})});
  EXPECT_TRUE(drawn(find(s, "section_bar")));
  // The bar draws the global's rows, not only a plain list.
  auto* tab = find(s, "tab0");
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->property("tab").value<QVariant>().isValid(), true);
  EXPECT_GT(tab->width(), 0);
  EXPECT_EQ(find(s, "section_rule")->y(), 36);
  QSignalSpy picked(&n, &Note::tab_picked);
  // The bar's signal is raised directly, so this checks the forwarding of the key to the note and
  // not the mouse handling.
  QMetaObject::invokeMethod(find(s, "section_bar"), "clicked", Q_ARG(QString, "summary"));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked[0][0].toString(), "summary");

  // The column's rows leave the scroll bar's width only when they overflow.
  double visible = root->property("body_height").toDouble() - 36 - 1;
  // One unit over the visible height makes room for the scroll bar, 500 - 15 - 30 = 455, and one
  // under gives it back.
  NOTE_SET(n, column_height, visible + 1);
  EXPECT_EQ(root->property("scrollbar_room").toDouble(), 15);
  EXPECT_EQ(root->property("column_row_width").toDouble(), 500 - 15 - 30);
  NOTE_SET(n, column_height, visible - 1);
  EXPECT_EQ(root->property("scrollbar_room").toDouble(), 0);
  // The transcript has 499 of the 1000, after the column's 500 and the split's 1. Content exactly
  // as high as its view does not count as overflow, so the rows get the full 469 rather than 454.
  double tvisible = root->property("body_height").toDouble() - 44;
  NOTE_SET(n, transcript_height, tvisible + 1);
  EXPECT_EQ(root->property("transcript_row_width").toDouble(), 499 - 30 - 15);
  NOTE_SET(n, transcript_height, tvisible);
  EXPECT_EQ(root->property("transcript_row_width").toDouble(), 499 - 30);
}

TEST(PaneFrame, ReportsItsSizeAtCreationAndOnEveryChange) {
  Scene s;
  Note& n = note(s);
  // The spy is attached before the pane exists, so a report sent during creation would be counted
  // too.
  QSignalSpy laid(&n, &Note::laid_out);
  auto* root = pane(s, 900, 600);
  ASSERT_TRUE(root);
  EXPECT_EQ(laid.count(), 0) << "reported after the step that made it";
  // The report is deferred to the event loop, so events must be processed before each count is
  // read.
  QCoreApplication::processEvents();
  ASSERT_EQ(laid.count(), 1);
  EXPECT_EQ(laid[0][0].toDouble(), 900);
  EXPECT_EQ(laid[0][1].toDouble(), 600);
  root->setHeight(650);
  QCoreApplication::processEvents();
  ASSERT_EQ(laid.count(), 2);
  EXPECT_EQ(laid[1][0].toDouble(), 900);
  EXPECT_EQ(laid[1][1].toDouble(), 650);
  root->setWidth(950);
  QCoreApplication::processEvents();
  ASSERT_EQ(laid.count(), 3);
  EXPECT_EQ(laid[2][0].toDouble(), 950);
  // Setting the height it already has changes nothing, so no report follows.
  root->setHeight(650);
  QCoreApplication::processEvents();
  EXPECT_EQ(laid.count(), 3);
  // Both at once: one report with both values.
  root->setSize(QSizeF(800, 500));
  QCoreApplication::processEvents();
  ASSERT_EQ(laid.count(), 4);
  EXPECT_EQ(laid[3][0].toDouble(), 800);
  EXPECT_EQ(laid[3][1].toDouble(), 500);
}

TEST(PaneFrame, SplitHandleForwardsDragsAndDoubleClicks) {
  Scene s;
  s.install_icons();
  Note& n = note(s);
  NOTE_SET(n, state, 1);
  NOTE_SET(n, split, 0.4);
  ASSERT_TRUE(pane(s, 1000, 600));
  auto win = show(s, 1000, 600);
  auto* handle = find(s, "split");
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->property("total_width").toDouble(), 1000);
  QSignalSpy dragged(&n, &Note::split_dragged), reset(&n, &Note::split_reset);
  // The press must land on the handle, so the point is taken from the handle's own position in the
  // shown window.
  QPoint start = at(handle, 0, 100);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, start);
  QTest::mouseMove(win.get(), start + QPoint(100, 0));
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, start + QPoint(100, 0));
  ASSERT_GE(dragged.count(), 1);
  // The 100 moved over a total width of 1000 adds 0.1 to the starting 0.4, giving 0.5. The last
  // report is read because a drag may send several.
  EXPECT_NEAR(dragged.last()[0].toDouble(), 0.4 + 100.0 / 1000, 1e-9);
  // This goes to the drag's starting point, which hits the handle as long as the split still
  // stands at 0.4.
  QTest::mouseDClick(win.get(), Qt::LeftButton, {}, start);
  EXPECT_EQ(reset.count(), 1);
}

TEST(PaneFrame, EmptyStateIsCentredAndNeverWrapped) {
  Scene s;
  Note& n = note(s);
  NOTE_SET(n, empty_title, QString("Nothing selected"));
  auto* root = pane(s, 600, 500);
  ASSERT_TRUE(root);
  auto* title = find(s, "empty_title");
  auto* text = find(s, "empty_text");
  ASSERT_TRUE(title && text);
  EXPECT_EQ(title->height(), 22);
  EXPECT_EQ(text->height(), 17);
  // Empty texts keep their rows: 22 + 8 + 17.
  EXPECT_EQ(title->y(), (500 - 47) / 2.0);
  EXPECT_EQ(text->y(), title->y() + 30);
  EXPECT_EQ(title->x(), (600 - title->width()) / 2);
  // A line wider than the pane starts at the left edge instead of being centred to a negative x,
  // and it runs past the right edge on one line.
  NOTE_SET(n, empty_text, QString(200, QChar('w')));
  EXPECT_EQ(text->x(), 0);
  EXPECT_GT(text->width(), 600);
  EXPECT_EQ(text->property("line_count").toInt(), 1);
  NOTE_SET(n, empty_text, QString("<b>x</b>"));
  EXPECT_EQ(text->property("text").toString(), "<b>x</b>");
}
