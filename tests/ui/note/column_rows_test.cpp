// The note column's rows offscreen, each made by the column from a NoteItem:
// headings, points, actions, warnings with the correction pop-over, the
// "What you said" bar and its turns: their geometry and what they send.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/note/column_support.h"

using namespace pane_test;
using column_test::only;
using column_test::row;
using column_test::text_lines;
using ui_test::Scene;

namespace {

// Row width for the 500-wide columns. Places measured from the right edge are worked out from it:
// a link 44 wide with an inset of 10 starts at 470 - 10 - 44 = 416.
constexpr double kR = 470;

// A column in a window-sized root, beside a stand-in for the pane's
// correction pop-over that records where it is opened.
QQuickItem* column_with_popover(Scene& s) {
  return load(s, QString(R"(Item {
    width: 600; height: 500
    NoteColumn { objectName: "column"; x: 20; y: 30; width: 500; height: 400; row_width: %1; correction_popover: pop }
    Item {
      id: pop
      objectName: "pop"
      property int opened: 0
      property real at_x: 0
      property real at_y: 0
      function open_at(x, y) { opened += 1; at_x = x; at_y = y }
    }
  })").arg(kR));
}

QQuickItem* child(QQuickItem* w, const char* name) { return find_in(w, name); }
// Reads the "item" property of the named loader. Null means that nothing is loaded or that no item
// has this name, so tests use it for both presence and absence.
QQuickItem* loaded(QQuickItem* w, const char* name) {
  QQuickItem* l = find_in(w, name);
  return l ? l->property("item").value<QQuickItem*>() : nullptr;
}

}  // namespace

TEST(ColumnRows, HeadingsLargeAndNormal) {
  column_test::Column c(500, 400, kR);
  ASSERT_TRUE(c.root);
  // The scene and the Note are taken out as references here because the loop variable below is
  // also called c and hides the column.
  Scene& s = c.s;
  Note& n = c.n;
  struct Case {
    bool large;
    float height;
    double title_y;
    bool rule;
  } cases[] = {{true, 60, 33, true}, {false, 41, 14, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.large);
    // The two ids give the keys "0|large" and "0|normal", so the second heading counts as a new
    // row and not as a change of the first.
    NoteItem r = row(0, 0, c.height, c.large ? "large" : "normal");
    r.text = "Summary";
    r.large = c.large;
    QQuickItem* w = only(s, n, r);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->size(), QSizeF(kR, c.height));
    EXPECT_EQ(child(w, "title")->y(), c.title_y);
    EXPECT_EQ(child(w, "title")->property("text").toString(), "Summary");
    QQuickItem* rule = child(w, "rule");
    // A normal heading must have no rule item at all; a hidden one would fail here.
    EXPECT_EQ(rule != nullptr, c.rule);
    if (rule) {
      EXPECT_EQ(rule->y(), 16);
    }
  }
}

TEST(ColumnRows, PointsAreLinksOnlyWithATime) {
  column_test::Column c(500, 400, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  auto window = show(s, 600, 500);
  QSignalSpy clicked(&n, &Note::item_clicked);
  // Time 0 is a real start and sends a click, while -1 means no time. An icon moves the text from
  // 10 to 34 whether the row has a time or not.
  struct Case {
    float time;
    const char* icon;
    bool current;
    double text_x;
    bool sends;
  } cases[] = {
      {-1, "", false, 10, false}, {0, "", false, 10, true}, {12.5, "star", true, 34, true}, {-1, "star", true, 34, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << " icon '" << c.icon << "'");
    // The counter gives each case its own id, so no case inherits a row from the one before.
    NoteItem r = row(1, 0, 31, QString("point:summary:%1").arg(i++));
    r.time = c.time;
    r.icon = c.icon;
    r.current = c.current;
    r.lines = text_lines(1);
    r.text_width = 300;
    QQuickItem* w = only(s, n, r);
    ASSERT_TRUE(w);
    EXPECT_EQ(child(w, "text")->x(), c.text_x);
    EXPECT_EQ(child(w, "text")->y(), 7);
    EXPECT_EQ(loaded(w, "symbol_box") != nullptr, std::string(c.icon) != "");
    EXPECT_EQ(controls_test::color_of(child(w, "highlight")), c.current ? s.theme().tint : QColor(Qt::transparent));
    // One spy serves all the cases, so it is emptied before the click to make the count belong to
    // this row alone.
    clicked.clear();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(w));
    // An assert, since clicked[0] below must not be read when the expected signal did not come.
    ASSERT_EQ(clicked.count(), c.sends ? 1 : 0);
    if (c.sends) {
      EXPECT_EQ(clicked[0][0].toString(), r.id);
    }
  }
}

TEST(ColumnRows, ActionRowPlacesItsParts) {
  column_test::Column c(500, 400, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  // Widths of 0 and -3 both mean no time link, although label and time are set in each case; the
  // link depends on side_width alone.
  struct Case {
    float side;
    const char* detail;
    int tone;
    int meta;
    bool time_link;
  } cases[] = {
      {0, "", 1, 0, false},   {44, "You", 2, 0, true}, {0, "Marc", 1, 1, false},
      {-3, "Marc", 0, 3, false}, {30.5, "", 2, 2, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " detail '" << c.detail << "' meta " << c.meta);
    NoteItem r = row(3, 0, 90, QString("a%1").arg(i++));
    r.side_width = c.side;
    r.detail = c.detail;
    r.tone = c.tone;
    r.label = "1:16";
    r.time = 76;
    r.lines = text_lines(1);
    r.meta_lines = text_lines(c.meta, 12);
    r.text_width = 300;
    QQuickItem* w = only(s, n, r);
    ASSERT_TRUE(w);
    EXPECT_EQ(child(w, "tick_area")->position(), QPointF(10, 8));
    EXPECT_EQ(child(w, "text")->position(), QPointF(36, 6));
    QQuickItem* meta = find_in(w, "meta");
    // The loader exists in every case and carries the position, so the test asks for its loaded
    // item and then reads y from the loader itself.
    EXPECT_EQ(meta->property("item").value<QQuickItem*>() != nullptr, c.meta > 0);
    if (c.meta > 0) {
      // The meta block stands on a bottom inset of 6 and counts 15 for each line: three lines
      // start at 90 - 6 - 45 = 39.
      EXPECT_EQ(meta->y(), 90 - 6 - 15 * c.meta);
    }
    QQuickItem* link = loaded(w, "time_link");
    EXPECT_EQ(link != nullptr, c.time_link);
    if (link) {
      EXPECT_EQ(pos_in(link, w), QPointF(kR - 10 - c.side, 10));
      EXPECT_EQ(link->width(), c.side);
    }
    QQuickItem* detail = loaded(w, "detail");
    EXPECT_EQ(detail != nullptr, std::string(c.detail) != "");
    if (detail) {
      // The width depends on the font, so it is read from the item and only the right edge is
      // fixed: 460 without a link, or 470 - 10 - 52 = 408 beside a link 44 wide.
      double d = detail->width();
      EXPECT_EQ(pos_in(detail, w), QPointF(kR - 10 - d - (c.side > 0 ? c.side + 8 : 0), 8));
      // Tone 2 gives the accent colour; the other tones that come with a detail here, 0 and 1,
      // both give the secondary colour.
      EXPECT_EQ(controls_test::color_of(detail), c.tone == 2 ? s.theme().accent : s.theme().secondary);
    }
  }
}

TEST(ColumnRows, ATickIsSentOnlyByAClickInsideTheBoxAndTheTimeUnchanged) {
  column_test::Column c(500, 400, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  auto window = show(s, 600, 500);
  QSignalSpy ticked(&n, &Note::action_ticked);
  QSignalSpy jumped(&n, &Note::jump);
  // The id holds the "|" used in row keys and a trailing space, and the time is negative, to show
  // that both reach the signals unaltered.
  NoteItem r = row(3, 0, 31, "a|1 ");
  r.side_width = 40;
  r.label = "0:00";
  r.time = -0.25;
  r.lines = text_lines(1);
  QQuickItem* w = only(s, n, r);
  ASSERT_TRUE(w);
  QQuickItem* box = child(w, "tick_area");
  QQuickItem* layer = child(w, "tick_layer");

  QTest::mousePress(window.get(), Qt::LeftButton, {}, centre(box));
  EXPECT_DOUBLE_EQ(layer->opacity(), 0.7);
  // The pointer leaves the box before the release, which must cancel the tick and also bring the
  // opacity back from 0.7 to 1.
  QTest::mouseMove(window.get(), at(w, 200, 15));
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at(w, 200, 15));
  EXPECT_EQ(ticked.count(), 0);
  EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);

  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(box));
  ASSERT_EQ(ticked.count(), 1);
  EXPECT_EQ(ticked[0][0].toString(), "a|1 ");
  EXPECT_FALSE(child(w, "tick_box")->property("checked").toBool());  // only the logic's row ticks it

  // A negative time still jumps here, unlike in the rows of kind 1, where it makes the row silent.
  // The link is there because side_width is above 0.
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(loaded(w, "time_link")));
  ASSERT_EQ(jumped.count(), 1);
  EXPECT_FLOAT_EQ(jumped[0][0].toFloat(), -0.25f);
}

TEST(ColumnRows, WarningBlocksAndLinks) {
  column_test::Column c(500, 400, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  // The text height is the last line's top plus 14 plus its line height, 17 at size 14 and 15 at
  // size 12. No lines count as one: 14 + 17 = 31. Three lines give 38 + 14 + 17 = 69.
  struct Case {
    bool checked;
    int lines;
    float last_size;
    float height;
    double text_height;
    double links_height;
  } cases[] = {
      {false, 0, 14, 38, 31, 38},
      {false, 1, 14, 38, 31, 38},
      {false, 3, 14, 52, 0 + 2 * 19 + 14 + 17, 38},
      {false, 2, 12, 38, 19 + 14 + 15, 38},
      {true, 1, 14, 31, 31, 15},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "checked " << c.checked << " lines " << c.lines);
    NoteItem r = row(7, 0, c.height, QString("w%1").arg(i++));
    r.checked = r.dimmed = c.checked;
    r.text = c.checked ? "Uncheck" : "Check";
    r.tag = "check:at 3.0";
    r.side_width = 61.5;
    QVariantList lines = text_lines(c.lines);
    if (c.lines > 0) {
      TextLine last = lines.last().value<TextLine>();
      // value() returns a copy, so the resized line has to be put back into the list. The tops
      // keep the spacing of size 14, which is why the second line still starts at 19.
      last.size = c.last_size;
      lines.last() = QVariant::fromValue(last);
    }
    r.lines = lines;
    QQuickItem* w = only(s, n, r);
    ASSERT_TRUE(w);
    QQuickItem* layer = child(w, "text_layer");
    EXPECT_DOUBLE_EQ(layer->height(), c.text_height);
    // The layer is centred even when it is taller than the row: 69 in a row of 52 gives y = -8.5.
    EXPECT_DOUBLE_EQ(layer->y(), (c.height - c.text_height) / 2);
    EXPECT_DOUBLE_EQ(layer->width(), kR - 22 - 61.5);
    EXPECT_DOUBLE_EQ(layer->opacity(), c.checked ? 0.6 : 1.0);
    QQuickItem* links = child(w, "links");
    EXPECT_DOUBLE_EQ(links->x(), kR - 10 - 61.5);
    // A checked row hides "Correct it", which leaves one link and shrinks the block from 38 to 15;
    // in a row of 31 it then sits at y = 8.
    EXPECT_DOUBLE_EQ(links->height(), c.links_height);
    EXPECT_DOUBLE_EQ(links->y(), (c.height - c.links_height) / 2);
    EXPECT_EQ(child(w, "correct_box")->isVisible(), !c.checked);
    QQuickItem* check = child(w, "check");
    EXPECT_EQ(check->property("text").toString(), r.text);
    EXPECT_EQ(controls_test::color_of(check), c.checked ? s.theme().secondary : s.theme().accent);
  }
}

TEST(ColumnRows, CorrectItAsksTheLogicThenOpensThePanesPopoverUnderTheLinks) {
  Scene s;
  s.install_icons();
  s.theme().setProperty("scale", 2.0);
  Note& n = note(s);
  ASSERT_TRUE(column_with_popover(s));
  auto window = show(s, 600, 500);
  QQuickItem* pop = find(s, "pop");
  QSignalSpy corrected(&n, &Note::correct);
  QSignalSpy clicked(&n, &Note::item_clicked);
  // The pop-over opens right after the logic answered.
  std::vector<int> opened_before;
  // This runs while the signal is being sent, so it reads the count before open_at raises it. Two
  // clicks give 0 and 1; a pop-over opened before the signal would give 1 and 2.
  QObject::connect(&n, &Note::correct, pop, [&] { opened_before.push_back(pop->property("opened").toInt()); });

  NoteItem r = row(7, 50, 38, "w");
  r.text = "Check";
  r.tag = "check:at 3.0";
  r.side_width = 61.5;
  QQuickItem* w = only(s, n, r);
  ASSERT_TRUE(w);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child(w, "correct")));
  ASSERT_EQ(corrected.count(), 1);
  EXPECT_EQ(corrected[0][0].toString(), "warning");
  EXPECT_EQ(corrected[0][1].toString(), "check:at 3.0");
  EXPECT_EQ(pop->property("opened").toInt(), 1);
  // Half of 61.5 snaps to 31 at scale 2: the left edge at W − 240.5, in the
  // pop-over's parent (the column at 20, 30, the row at 18, 50).
  EXPECT_DOUBLE_EQ(pop->property("at_x").toDouble(), 20 + 18 + kR - 240.5);
  // The links fill the row's 38 px, so their top is at 0 in the row and the pop-over opens at 30 +
  // 50 + 18 = 98.
  EXPECT_DOUBLE_EQ(pop->property("at_y").toDouble(), 30 + 50 + 0 + 18);

  // A second "Correct it" opens it again (the pop-over closes the shown one
  // first); "Check" only sends the key.
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child(w, "correct")));
  EXPECT_EQ(pop->property("opened").toInt(), 2);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child(w, "check")));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toString(), "check:at 3.0");
  EXPECT_EQ(corrected.count(), 2);
  EXPECT_EQ(opened_before, (std::vector<int>{0, 1}));
}

TEST(ColumnRows, SaidBarOpenClosedNarrowAndItsKey) {
  column_test::Column c(800, 400, 740);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  auto window = show(s, 900, 500);
  QSignalSpy clicked(&n, &Note::item_clicked);
  NoteItem r = row(8, 0, 41, "said");
  r.text = "Show";
  QQuickItem* w = only(s, n, r);
  ASSERT_TRUE(w);
  EXPECT_EQ(child(w, "chevron")->property("name").toString(), "chevron.right");
  EXPECT_EQ(loaded(w, "open_rule"), nullptr);
  QQuickItem* caption = child(w, "caption");
  QQuickItem* word = child(w, "word");
  EXPECT_DOUBLE_EQ(caption->width(), caption->property("natural_width").toDouble());
  // The word is placed from the right, so its right edge stays at 740 - 34 = 706 whatever the font
  // makes of its width.
  EXPECT_DOUBLE_EQ(word->x(), 740 - 20 - 14 - word->width());
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, at(w, 300, 20));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toString(), "said");

  r.checked = true;
  r.text = "Hide";
  // The widget w is used on after this change, so the row must be updated in place; a rebuilt
  // widget would leave the pointer stale.
  n.items->set_row(0, QVariant::fromValue(r));
  EXPECT_EQ(child(w, "chevron")->property("name").toString(), "chevron.down");
  ASSERT_NE(loaded(w, "open_rule"), nullptr);
  // The position is read from the loader, not from the loaded line. The rule lies at 41, just
  // below a bar 41 high.
  EXPECT_EQ(find_in(w, "open_rule")->y(), 41);

  // Narrow: the caption ends 8 px before the word, elided; too narrow, gone.
  for (double width : {300.0, 150.0}) {
    SCOPED_TRACE(width);
    // The widget is narrowed directly, without the column, so the model row stays as it was and
    // only the layout reacts.
    w->setWidth(width);
    // The room may be zero or negative in the narrower case. The caption's width is expected to
    // equal it even then, and visibility is what tells the two states apart.
    double room = word->x() - 8 - caption->x();
    EXPECT_DOUBLE_EQ(caption->width(), room);
    EXPECT_LT(caption->width(), caption->property("natural_width").toDouble());
    EXPECT_EQ(caption->isVisible(), room > 0);
    EXPECT_DOUBLE_EQ(child(w, "title")->width(), child(w, "title")->property("natural_width").toDouble());
  }
}

TEST(ColumnRows, SaidTurnPlaysFromItsTimeUnchecked) {
  column_test::Column c(500, 400, kR);
  ASSERT_TRUE(c.root);
  Scene& s = c.s;
  Note& n = c.n;
  auto window = show(s, 600, 500);
  QSignalSpy played(&n, &Note::play_turn);
  // A turn sends its time as it is, so -2 must arrive too. The ids "t41" and "t-2" keep the two
  // rows apart.
  for (float time : {41.f, -2.f}) {
    SCOPED_TRACE(time);
    NoteItem r = row(9, 0, 31, QString("t%1").arg(time));
    r.label = "0:41";
    r.side_width = 40;
    r.time = time;
    r.current = time > 0;
    r.lines = text_lines(1);
    r.text_width = 300;
    QQuickItem* w = only(s, n, r);
    ASSERT_TRUE(w);
    EXPECT_EQ(child(w, "time_link")->position(), QPointF(24, 10));
    EXPECT_EQ(child(w, "text")->position(), QPointF(88, 6));
    EXPECT_EQ(controls_test::color_of(child(w, "highlight")), r.current ? s.theme().tint : QColor(Qt::transparent));
    played.clear();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(child(w, "time_link")));
    ASSERT_EQ(played.count(), 1);
    EXPECT_FLOAT_EQ(played[0][0].toFloat(), time);
  }
}
