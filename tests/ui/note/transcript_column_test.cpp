// The transcript column offscreen: heading, follow status and link, empty
// message, the list's size, the scroll request's sequence rule, which moves
// are reported, and delegates kept across row-level updates.
#include <gtest/gtest.h>

#include <algorithm>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "tests/ui/note/transcript_support.h"

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_NotePlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CorrectionPlugin)

using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;
using transcript_test::note_of;
using transcript_test::turn;
using transcript_test::turn_items;
using ui_test::Scene;

namespace {

// The title and the link beside the column are yardsticks: tests compare the column's heading and
// follow link with their widths, so no font metrics are written down. Of the height of 444, the
// heading takes 44 and the list 400.
const char* kColumn = R"qml(Item { width: 500; height: 444
  Transcript { objectName: "column"; width: 500; height: 444 }
  Title { objectName: "t15"; text: "Transcript"; size: 15 }
  LinkButton { objectName: "link"; text: "Follow the audio" }
})qml";

// Fifty turns of three lines, 87 px apart: 4,332 px of content.
std::vector<TurnRow> many(int from = 0, int to = 50) {
  // Time, speaker and y come from i itself and not from its distance to `from`. Overlapping ranges
  // such as 0 to 20 and 10 to 30 therefore hold equal rows for the turns they share, which the
  // delegate test relies on.
  std::vector<TurnRow> out;
  for (int i = from; i < to; ++i) out.push_back(turn("S" + QString::number(i % 3 + 1), float(i) * 5, float(i) * 87, 3));
  return out;
}

// The content height is a property of its own and is not worked out from the rows, so the caller
// has to pass one that fits them.
void fill(Note& n, float height) {
  PUT(&n, transcript_height, qreal(height));
  transcript_test::show_turns(n, many());
}

// Empty pixels with an angle of 120 stand for a mouse notch, both values together for a trackpad.
// The event is sent and not posted, so it has been handled when this returns and the offset can be
// read at once.
void wheel(QQuickWindow* w, QQuickItem* over, QPoint pixels, QPoint angle) {
  QPointF at = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
  QWheelEvent e(at, w->mapToGlobal(at.toPoint()), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(w, &e);
}

double offset(QQuickItem* list) { return list->property("contentY").toDouble(); }

}  // namespace

TEST(TranscriptColumn, HeadingStatusAndFollowLinkByFollowing) {
  struct Case {
    bool following;
    const char* follow_text;
  };
  for (const Case& c : {Case{false, "follows the audio"}, Case{true, "paused following"}}) {
    SCOPED_TRACE(c.follow_text);
    Scene s;
    s.install_icons();
    Note& n = note_of(s);
    PUT(&n, following, c.following);
    PUT(&n, follow_text, QString(c.follow_text));
    ASSERT_TRUE(transcript_test::load(s, kColumn));
    auto win = controls_test::show(s, 500, 444);
    auto* column = find(s, "column");
    ASSERT_TRUE(column);
    auto* heading = find_in(column, "heading");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->x(), 22);
    EXPECT_EQ(heading->y(), 18);
    EXPECT_EQ(heading->width(), s.num("t15", "natural_width"));
    auto* status = find_in(column, "status");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->property("text").toString(), QString("\u00b7 ") + c.follow_text);
    EXPECT_EQ(status->x(), 22 + heading->width() + 6);
    EXPECT_EQ(status->y(), 19);
    EXPECT_EQ(controls_test::color_of(status), s.theme().secondary);

    auto* link = find_in(column, "follow");
    ASSERT_TRUE(link);
    // The link exists while `following` is true and is absent, not merely hidden, while it is
    // false.
    EXPECT_EQ(link->property("item").value<QQuickItem*>() != nullptr, c.following);
    if (!c.following) continue;
    EXPECT_EQ(link->width(), s.num("link", "width"));
    // The link is placed from the right, with its right edge 28 from the column's, so its x
    // depends on its own width.
    EXPECT_EQ(link->x(), 500 - 28 - link->width());
    EXPECT_EQ(link->y(), 20);
    QSignalSpy follow(&n, &Note::follow);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(link));
    EXPECT_EQ(follow.count(), 1);
    // The logic resumes following: the link goes.
    PUT(&n, following, false);
    EXPECT_EQ(link->property("item").value<QQuickItem*>(), nullptr);
  }
}

TEST(TranscriptColumn, EmptyMessageAndAListThatDoesNotScroll) {
  Scene s;
  s.install_icons();
  Note& n = note_of(s);
  PUT(&n, transcript_empty_text, QString("No transcript."));
  PUT(&n, transcript_height, qreal(18));
  ASSERT_TRUE(transcript_test::load(s, kColumn));
  auto win = controls_test::show(s, 500, 444);
  auto* column = find(s, "column");
  auto* empty = find_in(column, "empty");
  auto* message = empty->property("item").value<QQuickItem*>();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->property("text").toString(), "No transcript.");
  EXPECT_EQ(pos_in(message, column), QPointF(22, 44));
  EXPECT_EQ(controls_test::color_of(message), s.theme().secondary);

  auto* list = find_in(column, "list");
  EXPECT_EQ(pos_in(list, column), QPointF(0, 44));
  EXPECT_EQ(list->height(), 400);
  ASSERT_TRUE(transcript_test::band_full(column));
  // The content is set to 18 but held to the list's 400, which leaves the wheel step below nothing
  // to scroll and nothing to report.
  EXPECT_EQ(list->property("contentHeight").toDouble(), 400);  // never less than the list
  EXPECT_TRUE(turn_items(list).empty());
  QSignalSpy scrolled(&n, &Note::right_scrolled);
  wheel(win.get(), list, {}, {0, -120});
  EXPECT_EQ(offset(list), 0);
  EXPECT_EQ(scrolled.count(), 0);

  // Rows arriving with the message still set draw both (the rows over it).
  // Only the turns within a list's height of the visible part are made.
  fill(n, 4350);
  // At offset 0 the range runs from 0 - 400 to 400 + 400, one list height beyond the visible part
  // on both sides.
  EXPECT_EQ(transcript_test::tops_of(turn_items(list)), transcript_test::tops_within(many(), -400, 800));
  EXPECT_TRUE(empty->property("item").value<QQuickItem*>());
  EXPECT_EQ(list->property("contentHeight").toDouble(), 4350);
  PUT(&n, transcript_empty_text, QString());
  EXPECT_EQ(empty->property("item").value<QQuickItem*>(), nullptr);
}

TEST(TranscriptColumn, RowsSitWhereTheirRowsSayAndLeaveTheScrollBarFree) {
  struct Case {
    qreal content;
    qreal scrollbar;
    qreal row_width;
  };
  // The list is 400 high: content of 400 does not overflow, 401 does.
  for (const Case& c : {Case{400, 15, 470}, Case{401, 15, 455}, Case{4350, 0, 470}}) {
    SCOPED_TRACE(c.content);
    Scene s;
    s.install_icons();
    s.theme().scrollbar_width = c.scrollbar;
    Note& n = note_of(s);
    transcript_test::show_turns(n, many(0, 3));
    PUT(&n, transcript_height, c.content);
    ASSERT_TRUE(transcript_test::load(s, kColumn));
    auto* column = find(s, "column");
    EXPECT_EQ(column->property("row_width").toDouble(), c.row_width);
    auto turns = turn_items(find_in(column, "list"));
    ASSERT_EQ(turns.size(), 3u);
    for (std::size_t i = 0; i < turns.size(); ++i) {
      EXPECT_EQ(turns[i]->x(), 12);
      EXPECT_EQ(turns[i]->y(), double(i) * 87);
      EXPECT_EQ(turns[i]->width(), c.row_width);
      // Three lines of 19, less 2, plus 30 make 85, so turns 87 apart leave a gap of 2.
      EXPECT_EQ(turns[i]->height(), 3 * 19 - 2 + 30);
    }
  }
}

TEST(TranscriptColumn, MovesOnlyWhenTheSequenceNumberChangesAndNeverReportsItsOwnMoves) {
  Scene s;
  s.install_icons();
  Note& n = note_of(s);
  fill(n, 4350);
  // Target and number are set before the column exists, so that a column made with a request
  // already in place can be seen to ignore it.
  PUT(&n, transcript_scroll, qreal(600));
  PUT(&n, transcript_scroll_seq, 5);
  ASSERT_TRUE(transcript_test::load(s, kColumn));
  auto win = controls_test::show(s, 500, 444);
  auto* list = find_in(find(s, "column"), "list");
  QSignalSpy scrolled(&n, &Note::right_scrolled);
  EXPECT_EQ(offset(list), 0);  // a new column starts at the top

  struct Step {
    const char* what;
    qreal target;
    int seq;
    double at;
  };
  // The number is compared for being different, not for being higher: going from 6 to 2 moves the
  // list. A target that came with an unchanged number is skipped, but it is picked up by the next
  // change, as 1200 is here.
  const Step steps[] = {
      {"a new target alone", 900, 5, 0},
      {"a higher number", 900, 6, 900},
      {"the same number again", 1200, 6, 900},
      {"a lower number", 1200, 2, 1200},
      {"back to the top", 0, 3, 0},
      {"a new number with the same target", 0, 4, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    // The target has to be set first. The change of number is what moves the list, so in the other
    // order it would jump to the old target.
    PUT(&n, transcript_scroll, st.target);
    PUT(&n, transcript_scroll_seq, st.seq);
    EXPECT_EQ(offset(list), st.at);
  }
  EXPECT_EQ(scrolled.count(), 0);

  // The user's wheel step after a request is reported from the top.
  PUT(&n, transcript_scroll, qreal(1200));
  PUT(&n, transcript_scroll_seq, 9);
  // With pixels given, the angle is ignored: the list moves by exactly 30, from 1200 to 1230.
  wheel(win.get(), list, {0, -30}, {0, -90});
  ASSERT_EQ(scrolled.count(), 1);
  EXPECT_EQ(scrolled[0][0].toDouble(), 1230);
  EXPECT_EQ(offset(list), 1230);
}

TEST(TranscriptColumn, ReportsWheelAndDragButNotAClampWhenTheContentShrinks) {
  Scene s;
  s.install_icons();
  Note& n = note_of(s);
  fill(n, 4350);
  ASSERT_TRUE(transcript_test::load(s, kColumn));
  auto win = controls_test::show(s, 500, 444);
  auto* list = find_in(find(s, "column"), "list");
  QSignalSpy scrolled(&n, &Note::right_scrolled);

  struct Wheel {
    const char* what;
    QPoint pixels;
    QPoint angle;
    double at;
  };
  // The length of a notch is read from the component, so the table holds no copy of that number.
  const double step = list->parentItem()->property("wheel_step").toDouble();
  ASSERT_GT(step, 0);
  // The rows build on one another, as each wheel event starts where the last one ended. The end is
  // 4350 - 400 = 3950.
  const Wheel wheels[] = {
      {"a notch down", {}, {0, -120}, step},
      {"a trackpad move", {0, -45}, {0, -135}, step + 45},
      {"up past the top stops at 0", {0, 500}, {0, 1500}, 0},
      {"up at the top moves nothing", {}, {0, 120}, 0},
      {"down past the end stops there", {0, -9000}, {0, -27000}, 3950},
  };
  int reports = 0;
  for (const Wheel& w : wheels) {
    SCOPED_TRACE(w.what);
    // Worked out before the event, because afterwards the offset equals the target in either case.
    // A step that moves nothing, like the notch up at the top, must not add a report.
    bool moves = offset(list) != w.at;
    wheel(win.get(), list, w.pixels, w.angle);
    EXPECT_EQ(offset(list), w.at);
    if (moves) ++reports;
    ASSERT_EQ(scrolled.count(), reports);
    if (moves) {
      EXPECT_EQ(scrolled.back()[0].toDouble(), w.at);
    }
  }

  // The content shrinks under the list: the clamp is not the user's.
  PUT(&n, transcript_height, qreal(1000));
  QTest::qWait(20);
  // The offset was 3950, and content of 1000 in a list of 400 allows at most 1000 - 400 = 600.
  EXPECT_EQ(offset(list), 600);
  EXPECT_EQ(scrolled.count(), reports);

  // A drag upwards scrolls down; each move is reported with the offset.
  PUT(&n, transcript_scroll, qreal(0));
  // Counted up from the current value, since a repeated number would leave the list where it is.
  PUT(&n, transcript_scroll_seq, n.transcript_scroll_seq + 1);
  EXPECT_EQ(offset(list), 0);
  QPoint p = controls_test::centre(list);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  // The 120 px are covered in ten small timed moves, so that they arrive as a drag and not as one
  // jump.
  for (int i = 1; i <= 10; ++i) QTest::mouseMove(win.get(), p - QPoint(0, 12 * i), 16);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p - QPoint(0, 120), 16);
  QTest::qWait(50);
  // The number of reports during a drag is left open; what counts is that the last one agrees with
  // where the list came to rest.
  ASSERT_GT(scrolled.count(), reports);
  EXPECT_GT(offset(list), 0);
  EXPECT_EQ(scrolled.back()[0].toDouble(), offset(list));
}

TEST(TranscriptColumn, OnlyTheTurnsNearTheViewAreMadeWhereverItIs) {
  // Two hundred turns of one to six lines.
  std::vector<TurnRow> turns;
  float y = 0;
  for (int i = 0; i < 200; ++i) {
    // i * 7 % 6 runs through 0 to 5, so the turns have 1 to 6 lines in turn and their edges do not
    // fall on an even grid.
    turns.push_back(turn("S" + QString::number(i), float(i) * 5, y, 1 + i * 7 % 6));
    // The next top is built from the row's own height plus a gap of 6, so content, taken from y
    // after the loop, includes a gap after the last turn.
    y += turns.back().height + 6;
  }
  const double content = y;
  // The edge case puts the top of turn 120 exactly at the lower end of the 400 high list, where an
  // error of one turn would show.
  struct Place {
    const char* what;
    double jump;
    int wheel;      // wheel notches down
    double height;  // the column's
  } places[] = {
      {"top", 0, 0, 444},
      {"middle", content / 2, 0, 444},
      {"a turn's edge", double(turns[120].y) - 400, 0, 444},
      {"bottom", content - 400, 0, 444},
      {"wheel from the middle", content / 2, 4, 444},
      {"taller", content / 2, 0, 900},
      {"shorter", content / 2, 0, 160},
  };
  // -1 keeps the column's own `ahead`, expected to equal the list's height, such as 900 - 44 =
  // 856. 0 is written to the column and leaves just the turns in view.
  for (double ahead : {-1.0, 0.0}) {
    for (const Place& p : places) {
      SCOPED_TRACE(testing::Message() << p.what << (ahead < 0 ? "" : ", nothing made ahead"));
      Scene s;
      s.install_icons();
      Note& n = note_of(s);
      PUT(&n, transcript_height, qreal(content));
      transcript_test::show_turns(n, turns);
      ASSERT_TRUE(transcript_test::load(s, kColumn));
      // The window is 1000 high so that the 900 high column fits into it.
      auto win = controls_test::show(s, 500, 1000);
      auto* column = find(s, "column");
      auto* list = find_in(column, "list");
      column->setHeight(p.height);
      ASSERT_TRUE(transcript_test::band_full(column));
      if (ahead >= 0) column->setProperty("ahead", ahead);
      PUT(&n, transcript_scroll, qreal(p.jump));
      PUT(&n, transcript_scroll_seq, n.transcript_scroll_seq + 1);
      for (int i = 0; i < p.wheel; ++i) wheel(win.get(), list, {}, {0, -120});
      // The range is worked out from the offset actually reached, as the wheel case fixes no exact
      // distance.
      const double at = offset(list);
      if (p.wheel) EXPECT_GT(at, p.jump);
      else EXPECT_EQ(at, p.jump);
      const double band = column->property("ahead").toDouble();
      EXPECT_EQ(band, ahead < 0 ? p.height - 44 : ahead);

      auto made = turn_items(list);
      EXPECT_EQ(transcript_test::tops_of(made),
                transcript_test::tops_within(turns, at - band, at + list->height() + band));
      EXPECT_FALSE(made.empty());
      // Each made turn is the logic's turn at its place, with its speaker and height.
      for (QQuickItem* t : made) {
        // Tops are matched exactly, so a turn drawn at a rounded y would not be found.
        auto it = std::find_if(turns.begin(), turns.end(), [&](const TurnRow& r) { return r.y == t->y(); });
        ASSERT_NE(it, turns.end());
        EXPECT_EQ(t->height(), it->height);
        EXPECT_EQ(find_in(t, "speaker")->property("text").toString(), it->speaker);
      }
    }
  }
}

TEST(TranscriptColumn, EqualTurnsKeepTheirDelegatesWhenTheWindowMoves) {
  Scene s;
  s.install_icons();
  Note& n = note_of(s);
  PUT(&n, transcript_height, qreal(4350));
  transcript_test::show_turns(n, many(0, 20));
  ASSERT_TRUE(transcript_test::load(s, kColumn));
  auto win = controls_test::show(s, 500, 1000);
  ASSERT_TRUE(transcript_test::band_full(find(s, "column")));
  auto* list = find_in(find(s, "column"), "list");
  // The list moves down by ten turns: the turns from the fifth are within
  // its height of the view.
  PUT(&n, transcript_scroll, qreal(870));
  PUT(&n, transcript_scroll_seq, n.transcript_scroll_seq + 1);
  auto before = turn_items(list);
  ASSERT_EQ(transcript_test::tops_of(before), transcript_test::tops_within(many(0, 20), 470, 1670));
  ASSERT_EQ(before.size(), 15u);

  // The logic's rows follow by ten turns and the fifteenth becomes the marked one.
  std::vector<TurnRow> next = many(10, 30);
  // Turn 14 keeps its time and top but changes its speaker, from S3 to S2, and becomes marked, so
  // a row that differs must be updated in place too.
  next[4] = turn("S2", 70, 14 * 87, 3, 2);
  transcript_test::show_turns(n, next);
  auto after = turn_items(list);
  ASSERT_EQ(transcript_test::tops_of(after), transcript_test::tops_within(next, 470, 1670));
  ASSERT_EQ(after.size(), 10u);
  // Compares the item pointers: turn 10 was sixth before and is first now, hence the shift of 5.
  // Equal content in a newly made item would fail.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i) + 5]) << i;
  EXPECT_EQ(after[4]->property("marked").toBool(), true);
  // The marked turn is 1.5 higher than a plain one, 86.5 instead of 85.
  EXPECT_EQ(after[4]->height(), 3 * 19 - 2 + 30 + 1.5);
}
