// My actions offscreen: the header, the empty and list states, the show-done
// round trip, the blocks' gaps and heights, the lines' layout and what the
// lines send, with MyActions filled from C++ as the presenter fills it.
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/my_actions.h"
#include "tests/ui/controls/support/controls.h"
#include "tests/support/scene.h"

// Loads the My actions pane into a scene and checks its geometry, colours and signals. Data goes
// in through the MyActions singleton: a test sets the lines, the open count or the show-done flag,
// and the pane's bindings follow. Clicks come back as signals on the same object, and nothing here
// acts on them, so a test sets the new state itself when it wants the pane to change. The plugin
// imports link in static QML modules, which the import in SetUp and the singleton lookup need.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ActionsPlugin)

using controls_test::at;
using controls_test::centre;
using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;

namespace {

// A heading has no key, so put() identifies it by its recording and a bare slash, as in "r1/".
ActionLine head(const QString& recording, const QString& title, const QString& when = "Today · 09:30") {
  return ActionLine{.meta = when, .recording = recording, .text = title, .head = true};
}

// An action line; owner and time text empty for none.
ActionLine action(const QString& recording, const QString& key, const QString& text, const QString& owner = "You",
                  const QString& time = "", float at = -1, const QString& meta = "", bool done = false) {
  return ActionLine{.meta = meta,
                    .key = key,
                    .tag = owner,
                    .recording = recording,
                    .text = text,
                    .time = time,
                    .at = at,
                    .done = done,
                    .mine = true};
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before the pane loads, so the icons are there when its items are created.
    s.install_icons();
    QQuickItem* root = s.load(QString("import Kavro.Actions\nMyActionsPane { width: %1; height: 700 }").arg(width()));
    ASSERT_TRUE(root);
    // Taken from the scene's own engine, so it is the instance the pane is bound to. A failed
    // ASSERT in SetUp skips the test body, which is why the tests use m without checking it.
    m = s.engine().singletonInstance<MyActions*>(qmlTypeId("Kavro.Window", 1, 0, "MyActions"));
    ASSERT_TRUE(m);
  }
  // SetUp calls this, not a constructor, so an override in a derived fixture would take effect.
  virtual double width() const { return 1000; }

  // Sets the lines as the presenter does, row by row.
  void put(std::vector<ActionLine> lines) {
    QVariantList rows;
    for (const auto& l : lines) rows.push_back(QVariant::fromValue(l));
    // The function gives each row its identity, for example "r1/a1". The last test relies on it:
    // rows that keep their identity and content keep their items across an update.
    m->lines->update(rows, [](const QVariant& v) {
      auto l = v.value<ActionLine>();
      return l.recording + '/' + l.key;
    });
  }
  void set_show_done(bool on) {
    // A plain member, so assigning it tells QML nothing. The signal has to come after the
    // assignment, or the bindings would read the old value again; set_count() works the same way.
    m->show_done = on;
    emit m->show_done_changed();
  }
  void set_count(int n) {
    m->open_count = n;
    emit m->open_count_changed();
  }

  // Reads the item property that a QML Loader has. Null means that nothing is loaded or no such
  // loader was found, and the tests use it to tell the empty state from the list.
  QQuickItem* loaded(const char* name) {
    QQuickItem* l = find(s, name);
    return l ? l->property("item").value<QQuickItem*>() : nullptr;
  }
  // The blocks of the list, in order of their place.
  std::vector<QQuickItem*> blocks() {
    std::vector<QQuickItem*> out;
    QQuickItem* list = loaded("list_host");
    if (!list) return out;
    // The gap property marks the blocks among the content item's children. The order of children
    // need not be the order on screen, hence the sort by y.
    for (QQuickItem* c : list->property("contentItem").value<QQuickItem*>()->childItems())
      if (c->property("gap").isValid() && c->isVisible()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return out;
  }
  QQuickItem* row_of(QQuickItem* block) { return find_in(block, "line")->property("item").value<QQuickItem*>(); }

  ui_test::Scene s;
  MyActions* m = nullptr;
};

}  // namespace

TEST_F(Screen, EmptyAndListStatesWithTheHeader) {
  QQuickItem* title = find(s, "title");
  EXPECT_EQ(title->position(), QPointF(28, 22));
  QQuickItem* count = find(s, "count");
  // The title's width depends on the font, so it is read from the item instead of being written as
  // a number.
  EXPECT_EQ(count->position(), QPointF(28 + title->width() + 8, 36));
  QQuickItem* rule = find(s, "rule");
  EXPECT_EQ(rule->y(), 22 + title->height() + 16);
  EXPECT_EQ(rule->width(), 1000);
  QQuickItem* show_done = find(s, "show_done");
  // Placed from the right: its right edge stays 28 short of the pane's 1000.
  EXPECT_EQ(show_done->x(), 1000 - 28 - show_done->width());
  EXPECT_EQ(show_done->y(), 37);

  // Lines and count are set independently, 12 with a single action and 3 with none. The header
  // shows the number it is given, and the choice between empty state and list follows the lines
  // alone.
  struct Case {
    std::vector<ActionLine> lines;
    int count;
    bool done;
  } cases[] = {
      {{}, 0, false},
      {{}, 0, true},  // nothing to show even with done ones on
      {{head("r1", "Standup"), action("r1", "a1", "Send the notes")}, 12, false},
      {{}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines.size() << " lines, count " << c.count);
    put(c.lines);
    set_count(c.count);
    set_show_done(c.done);
    EXPECT_EQ(count->property("text").toString(), QString("\u00b7 %1 open").arg(c.count));
    EXPECT_EQ(find_in(show_done, "box")->property("checked").toBool(), c.done);
    // Looked up again in each round, because the previous case may have had the other one loaded.
    QQuickItem* empty = loaded("empty");
    QQuickItem* list = loaded("list_host");
    EXPECT_EQ(empty != nullptr, c.lines.empty());
    EXPECT_EQ(list != nullptr, !c.lines.empty());
    if (empty) {
      // 1 for the rule and 28 for the margin below it.
      EXPECT_EQ(find(s, "empty")->position(), QPointF(28, rule->y() + 1 + 28));
      EXPECT_EQ(find_in(empty, "heading_title")->property("text").toString(), "Nothing waiting on you.");
      EXPECT_EQ(find_in(empty, "explanation")->width(), 1000 - 56);
    }
    if (list) {
      EXPECT_EQ(find(s, "list_host")->y(), rule->y() + 1);
    }
  }
}

TEST_F(Screen, ShowDoneRoundTripGoesThroughTheLogic) {
  // Mouse events are delivered through a window, so the scene needs one before the first click.
  auto window = controls_test::show(s, 1000, 700);
  QSignalSpy toggled(m, &MyActions::toggle_show_done);
  QQuickItem* row = find(s, "show_done");
  QQuickItem* box = find_in(row, "box");
  QQuickItem* group = find_in(row, "group");

  // The hover tint covers the whole row, grown by its inset.
  QQuickItem* hover = find_in(row, "hover");
  EXPECT_EQ(hover->size(), row->size());

  for (QQuickItem* target : {box, find_in(row, "label")}) {
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(target));
    EXPECT_FALSE(box->property("checked").toBool());  // only MyActions.show_done ticks it
  }
  EXPECT_EQ(toggled.count(), 2);
  // Stands in for the logic that would answer the signal; now the box follows.
  set_show_done(true);
  EXPECT_TRUE(box->property("checked").toBool());

  QTest::mousePress(window.get(), Qt::LeftButton, {}, centre(box));
  EXPECT_DOUBLE_EQ(group->opacity(), 0.7);
  // The point at x = -100 lies left of the row, so the release there cancels the press: the
  // opacity returns to 1 and the count stays at 2.
  QTest::mouseMove(window.get(), at(row, -100, 40));
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at(row, -100, 40));
  EXPECT_DOUBLE_EQ(group->opacity(), 1.0);
  EXPECT_EQ(toggled.count(), 2);
}

TEST_F(Screen, BlocksGapsHeightsAndTheLinesLayout) {
  put({head("r1", "Standup"), action("r1", "a1", "Send the notes"),
       action("r1", "a2", "Finish the build", "You", "1:02:05", 3725),
       action("r1", "a3", "Book the room", "", "0:41", 41, "due Friday"),
       head("r2", "A memo", ""),
       action("r2", "a4", "A long action text that wraps onto a second line in the column of My actions for sure, "
                          "and then onto a third one as well when the column is not wide enough for it", "", "", -1)});
  auto b = blocks();
  ASSERT_EQ(b.size(), 6u);
  // The pane is 1000 wide, but the column stops at 820, less 18 on each side: 784.
  const double column = 820 - 36;
  double y = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i]->x(), 18);
    EXPECT_EQ(b[i]->width(), column);
    EXPECT_DOUBLE_EQ(b[i]->y(), y);  // stacked with nothing between
    y += b[i]->height();
  }
  // Heads: none above the first, 26 above a later one; lines: 2 above.
  EXPECT_EQ(b[0]->height(), 22);
  // 26 + 22 = 48. The gap is part of the block's own height, which is why the running sum above
  // needs no extra term.
  EXPECT_EQ(b[4]->height(), 26 + 22);
  struct Case {
    std::size_t block;
    bool owner, time, details;
  } cases[] = {
      {1, true, false, false},
      {2, true, true, false},
      {3, false, true, true},
      {5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "block " << c.block);
    QQuickItem* row = row_of(b[c.block]);
    ASSERT_TRUE(row);
    QQuickItem* text = find_in(row, "text");
    QQuickItem* details = find_in(row, "details");
    QQuickItem* owner = find_in(row, "owner");
    QQuickItem* link = find_in(row, "time_link");
    EXPECT_EQ(owner->isVisible(), c.owner);
    EXPECT_EQ(link->isVisible(), c.time);
    EXPECT_EQ(details->isVisible(), c.details);
    double o = c.owner ? owner->width() : 0;
    double l = c.time ? link->width() : 0;
    // The width taken up on the right. An owner of 20 and a time of 40 give 20 + 8 + 40 = 68; the
    // 8 between them counts only when both are shown.
    double side = (c.owner ? o + (c.time ? 8 : 0) : 0) + l;
    double nudge = !c.time ? 0 : c.owner ? 2 : 1.74;
    // How much the text, with the details below it, outgrows 14 px.
    double a = text->height() - 14 + (c.details ? details->height() + 2 : 0);
    // The larger need wins. With a text 17 high, an owner and a time, a is 3 and the time needs 2
    // + 3 = 5, so the row is 31 high.
    double expected = 26 + std::max(a, c.time ? nudge + 3 : 4);
    EXPECT_DOUBLE_EQ(row->height(), expected);
    EXPECT_DOUBLE_EQ(b[c.block]->height(), 2 + expected);
    EXPECT_EQ(pos_in(row, b[c.block]), QPointF(0, 2));
    EXPECT_DOUBLE_EQ(text->x(), 36);
    // 56 is 36 on the left, 10 at the right edge and 10 before the owner or time. With a side of
    // 68 the text gets 784 - 56 - 68 = 660.
    EXPECT_DOUBLE_EQ(text->width(), column - 56 - side);
    if (c.owner) {
      EXPECT_DOUBLE_EQ(owner->x(), column - 10 - side);
    }
    if (c.time) {
      EXPECT_DOUBLE_EQ(link->x(), column - 10 - l);
    }
  }
  // One line of 14 px without details or time: 26 + max(17 − 14, 4).
  EXPECT_DOUBLE_EQ(row_of(b[1])->height(), 30);
  // Taller than two lines of 17, so the text did wrap onto a third.
  EXPECT_GT(find_in(row_of(b[5]), "text")->height(), 17 * 2);
}

TEST_F(Screen, ANarrowPaneKeepsTheColumnWidthRule) {
  // Below, at and above the limit: 500 gives 464, while 820 and 1400 both give 784.
  for (double w : {500.0, 820.0, 1400.0}) {
    SCOPED_TRACE(w);
    s.root()->setWidth(w);
    put({head("r1", "Standup"), action("r1", "a1", "Send the notes")});
    auto b = blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1]->width(), std::min(w, 820.0) - 36);
  }
}

TEST_F(Screen, LinesSendTheirKeysAndTimesAndChangeNothingThemselves) {
  auto window = controls_test::show(s, 1000, 700);
  QSignalSpy ticked(m, &MyActions::tick);
  QSignalSpy opened(m, &MyActions::open_recording);
  put({head("r 1", "Standup"), action("r 1", "a|1", "Send the notes", "You", "0:00", -0.5f),
       action("r 1", "a2", "Done already", "You", "", -1, "", true)});
  auto b = blocks();
  ASSERT_EQ(b.size(), 3u);
  QQuickItem* first = row_of(b[1]);
  QQuickItem* done = row_of(b[2]);

  // Done lines are muted; the own open one's owner is in the accent.
  EXPECT_EQ(color_of(find_in(first, "owner")), s.theme().accent);
  EXPECT_EQ(color_of(find_in(done, "owner")), s.theme().secondary);
  EXPECT_EQ(color_of(find_in(done, "text")), s.theme().secondary);
  EXPECT_EQ(color_of(find_in(first, "text")), s.theme().ink);
  EXPECT_TRUE(find_in(done, "tick_box")->property("checked").toBool());

  QQuickItem* box = find_in(first, "tick_area");
  QTest::mousePress(window.get(), Qt::LeftButton, {}, centre(box));
  EXPECT_DOUBLE_EQ(find_in(first, "tick_layer")->opacity(), 0.7);
  // Leaving the tick area before the release cancels the tick, as with the header's box.
  QTest::mouseMove(window.get(), at(first, 300, 10));
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at(first, 300, 10));
  EXPECT_EQ(ticked.count(), 0);

  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(box));
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(find_in(done, "tick_area")));
  ASSERT_EQ(ticked.count(), 2);
  // The last argument is the state asked for: true for the open line, false for the done one. The
  // space in "r 1" and the bar in "a|1" must arrive unchanged.
  EXPECT_EQ(ticked[0], (QList<QVariant>{"r 1", "a|1", true}));
  EXPECT_EQ(ticked[1], (QList<QVariant>{"r 1", "a2", false}));
  // The click asked for a tick, but the box waits until the line itself says done.
  EXPECT_FALSE(find_in(first, "tick_box")->property("checked").toBool());

  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(find_in(first, "time_link")));
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(find_in(b[0], "click")));
  ASSERT_EQ(opened.count(), 2);
  EXPECT_EQ(opened[0][0].toString(), "r 1");
  // A negative time other than -1 is passed on as it is. -0.5 is exact in a float, so it compares
  // equal after widening to double.
  EXPECT_DOUBLE_EQ(opened[0][1].toDouble(), -0.5);
  EXPECT_EQ(opened[1][0].toString(), "r 1");
  // A heading points to no moment in the recording and sends -1.
  EXPECT_DOUBLE_EQ(opened[1][1].toDouble(), -1);

  // A refresh that changes one line keeps the other blocks.
  put({head("r 1", "Standup"), action("r 1", "a|1", "Send the notes", "You", "0:00", -0.5f, "", true),
       action("r 1", "a2", "Done already", "You", "", -1, "", true)});
  auto again = blocks();
  ASSERT_EQ(again.size(), 3u);
  // Compares pointers: the same items must survive, not new ones that look alike, as a rebuilt
  // list would give.
  EXPECT_EQ(again[0], b[0]);
  EXPECT_EQ(again[2], b[2]);
  // Reached through the new blocks, because the test makes no claim that the changed line kept its
  // item.
  EXPECT_TRUE(find_in(row_of(again[1]), "tick_box")->property("checked").toBool());
}
