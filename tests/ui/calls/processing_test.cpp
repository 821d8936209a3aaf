// The processing pane and its step lines, offscreen, over a test ProcessingData global.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "tests/ui/calls/support/calls.h"

using calls_test::button;
using calls_test::processing;
using calls_test::rows;
using calls_test::step;
using controls_test::centre;
using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;
using ui_test::Scene;

namespace {

// Hosts a ProcessingPane that fills a window of the given size. The pane pointer stays null if
// loading fails, so tests assert it before anything else. They change the global through g and
// then read the laid out items back through at.
struct Pane {
  Scene s;
  std::unique_ptr<QQuickWindow> win;
  QQuickItem* pane = nullptr;
  ProcessingData* g = nullptr;

  Pane(int w = 800, int h = 600) {
    s.install_icons();
    g = &processing(s);
    if (!calls_test::load(s, QString(R"qml(Item { width: %1; height: %2
      ProcessingPane { objectName: "pane"; width: %1; height: %2 } })qml").arg(w).arg(h)))
      return;
    win = controls_test::show(s, w, h);
    pane = find(s, "pane");
  }
  // The lines and buttons are laid out before the next frame is drawn: draw one.
  QQuickItem* at(const QString& name) const {
    (void)win->grabWindow();
    // An item that does not exist comes back as null, which the tests use to check that a section
    // is absent.
    return find_in(pane, name);
  }
  // Measured within the column, so scrolling does not change the result. The named item must
  // exist, as the pointer is followed unchecked.
  double y(const QString& name) const { return pos_in(at(name), at("column")).y(); }
  double content_height() const { return at("scroll")->property("contentHeight").toDouble(); }
  double content_width() const { return at("scroll")->property("contentWidth").toDouble(); }
  // The heading's height depends on the font, so the tests state positions as this height plus
  // fixed distances.
  double heading() const { return at("heading")->height(); }
};

}  // namespace

TEST(ProcessingPane, NeverFilledShowsTheHeadingAlone) {
  Pane p;
  ASSERT_TRUE(p.pane);
  double t = p.heading();
  EXPECT_GT(t, 0);
  EXPECT_EQ(p.at("title")->property("text").toString(), "Processing");
  // The separator stands even when there are no facts to follow it.
  EXPECT_EQ(p.at("facts")->property("text").toString(), QString::fromUtf8("\u00b7 "));
  EXPECT_DOUBLE_EQ(p.at("facts")->x(), p.at("title")->property("natural_width").toDouble() + 6);
  EXPECT_EQ(p.at("facts")->y(), 1);
  // The 88 is 26 above the heading, 18 below it, 18 between the empty steps and the empty button
  // row, and 26 at the bottom. Both empty sections thus keep their gaps, which is why later
  // sections add so little.
  EXPECT_DOUBLE_EQ(p.content_height(), t + 88);
  EXPECT_FALSE(p.at("error"));
  EXPECT_FALSE(p.at("message"));
  EXPECT_FALSE(p.at("show_log"));
  EXPECT_FALSE(p.at("step0"));
  EXPECT_FALSE(p.at("button0"));
}

TEST(ProcessingPane, TheRunningExampleAt800By600) {
  Pane p;
  ASSERT_TRUE(p.pane);
  p.g->steps->set(calls_test::six_steps(2, 0.5f));
  PUT(p.g, message, QString("Runs go one at a time; this one has the machine to itself."));
  p.g->buttons->set(rows({button("Stop"), button("Delete…")}));
  PUT(p.g, has_log, true);
  double t = p.heading();
  double m = p.at("message")->height();
  EXPECT_GT(m, 0);
  // The column is the 640 of the sections plus 28 on either side.
  EXPECT_EQ(p.at("column")->width(), 696);
  EXPECT_EQ(p.at("steps")->width(), 640);
  EXPECT_EQ(p.at("steps")->x(), 28);
  // Five lines of 34 and the running one of 54 make 224, and five gaps of 2 bring it to 234.
  EXPECT_EQ(p.at("steps")->height(), 234);
  EXPECT_DOUBLE_EQ(p.y("heading"), 26);
  EXPECT_DOUBLE_EQ(p.y("steps"), t + 44);
  // The steps start at t + 44, are 234 high and are followed by a gap of 18. The buttons come
  // after the message and another 18, at t + m + 314.
  EXPECT_DOUBLE_EQ(p.y("message"), t + 296);
  EXPECT_DOUBLE_EQ(p.y("buttons"), t + m + 314);
  // The button row of 32 and the bottom margin of 26 follow the buttons' top at t + m + 314.
  EXPECT_DOUBLE_EQ(p.content_height(), t + m + 372);
  EXPECT_EQ(p.content_width(), 800);
  EXPECT_EQ(p.at("message")->width(), 640);
  // The buttons from the left, 10 apart, then the link 6 into its cell.
  auto* b0 = p.at("button0");
  auto* b1 = p.at("button1");
  EXPECT_EQ(b0->x(), 0);
  EXPECT_EQ(b1->x(), b0->width() + 10);
  auto* link = p.at("show_log");
  EXPECT_DOUBLE_EQ(pos_in(link, p.at("buttons")).x(), b1->x() + b1->width() + 10 + 6);
  // The link is lower than the buttons and sits in the middle of their 32: one 18 high would start
  // at 7.
  EXPECT_DOUBLE_EQ(pos_in(link, p.at("buttons")).y(), (32 - link->height()) / 2);
}

TEST(ProcessingPane, SectionsComeAndGoWithTheirConditions) {
  Pane p;
  ASSERT_TRUE(p.pane);
  double t = p.heading();
  double empty = t + 88;
  // An error of one space still shows the banner, right under the heading.
  PUT(p.g, error, QString(" "));
  ASSERT_TRUE(p.at("error"));
  double banner = p.at("error")->height();
  // A short text counts as at least 17 high, so with the 18 around it the banner is never lower
  // than 35.
  EXPECT_EQ(banner, std::max(find_in(p.at("error"), "text")->height(), 17.0) + 18);
  EXPECT_DOUBLE_EQ(p.y("error"), 26 + t + 18);
  // The banner brings its own height and one gap; with the text cleared both go again.
  EXPECT_DOUBLE_EQ(p.content_height(), empty + banner + 18);
  EXPECT_EQ(p.at("error")->property("warning").toBool(), true);
  PUT(p.g, error, QString());
  EXPECT_FALSE(p.at("error"));
  EXPECT_DOUBLE_EQ(p.content_height(), empty);

  // Without a card to show the Claude slot takes no place.
  PUT(p.g, needs_claude, true);
  EXPECT_DOUBLE_EQ(p.content_height(), empty);
  PUT(p.g, needs_claude, false);

  // The link alone: the first cell, 6 from the row's left edge, the row as high as the link.
  PUT(p.g, has_log, true);
  auto* link = p.at("show_log");
  ASSERT_TRUE(link);
  EXPECT_DOUBLE_EQ(pos_in(link, p.at("buttons")).x(), 6);
  // Only the link's height is added, since the empty row and its gap are already part of the 88.
  EXPECT_DOUBLE_EQ(p.content_height(), empty + link->height());
  PUT(p.g, has_log, false);
  EXPECT_FALSE(p.at("show_log"));
}

TEST(ProcessingPane, TheClaudeCardSitsAfterTheMessageWhileNeeded) {
  // The card states only its height, so the width of 640 checked below must come from the pane.
  calls_test::Shown p(R"qml(Item { width: 800; height: 600
    ProcessingPane { objectName: "pane"; width: 800; height: 600
      claude_card: Component { Rectangle { objectName: "card"; implicitHeight: 120; color: Theme.tint } } } })qml",
                      "pane", 800, 600);
  ASSERT_TRUE(p.item);
  (void)p.win->grabWindow();
  auto* column = p.at("column");
  // Taken before anything is filled in, so that the final sum shows exactly what the message and
  // the card add.
  double empty = column->property("preferred_height").toDouble();
  PUT(p.processing, message, QString("Naming the speakers and writing the note need Claude."));
  PUT(p.processing, needs_claude, true);
  (void)p.win->grabWindow();
  auto* card = p.at("card");
  ASSERT_TRUE(card);
  auto* message = p.at("message");
  EXPECT_EQ(card->width(), 640);
  EXPECT_EQ(card->height(), 120);
  EXPECT_DOUBLE_EQ(pos_in(card, column).y(), pos_in(message, column).y() + message->height() + 18);
  EXPECT_DOUBLE_EQ(pos_in(p.at("buttons"), column).y(), pos_in(card, column).y() + 120 + 18);
  // The message and the card each bring their height and one gap of 18.
  EXPECT_DOUBLE_EQ(column->property("preferred_height").toDouble(), empty + message->height() + 18 + 120 + 18);
  // The flag alone removes it.
  PUT(p.processing, needs_claude, false);
  EXPECT_FALSE(p.at("card"));
}

TEST(ProcessingPane, ClicksReportTheLabelUnchanged) {
  Pane p;
  ASSERT_TRUE(p.pane);
  // Two buttons share a label on purpose. The signal carries only the label, so both must report
  // and neither may be altered or merged.
  p.g->buttons->set(rows({button("Process Now", true), button("Delete…"), button("Delete…")}));
  PUT(p.g, has_log, true);
  QSignalSpy pressed(p.g, &ProcessingData::button);
  QSignalSpy log(p.g, &ProcessingData::show_log);
  // Each button is looked up just before its click, which also draws a frame, so the click goes to
  // where the button is by then.
  for (int i = 0; i < 3; ++i) QTest::mouseClick(p.win.get(), Qt::LeftButton, {}, centre(p.at(QString("button%1").arg(i))));
  // The checks below index into the recorded signals, so a wrong count has to stop the test here.
  ASSERT_EQ(pressed.count(), 3);
  EXPECT_EQ(pressed[0][0].toString(), "Process Now");
  EXPECT_EQ(pressed[1][0].toString(), QString::fromUtf8("Delete\u2026"));
  EXPECT_EQ(pressed[2][0].toString(), QString::fromUtf8("Delete\u2026"));
  EXPECT_TRUE(p.at("button0")->property("primary").toBool());
  EXPECT_FALSE(p.at("button1")->property("primary").toBool());
  EXPECT_EQ(log.count(), 0);
  QTest::mouseClick(p.win.get(), Qt::LeftButton, {}, centre(p.at("show_log")));
  EXPECT_EQ(log.count(), 1);
  // The link has a signal of its own and must not also count as a button.
  EXPECT_EQ(pressed.count(), 3);
}

TEST(ProcessingPane, WidthsOfWideAndNarrowPanes) {
  {
    // The block destroys the wide scene before the narrow one is built. Sections stop growing at
    // 640 and stay at the left, so the rest of the width is left empty.
    Pane wide(1200, 600);
    ASSERT_TRUE(wide.pane);
    EXPECT_EQ(wide.at("steps")->width(), 640);
    EXPECT_EQ(wide.at("steps")->x(), 28);
    EXPECT_EQ(wide.content_width(), 1200);
    // A long status line is not wrapped and never widens the content.
    PUT(wide.g, facts, QString(400, 'x'));
    EXPECT_EQ(wide.content_width(), 1200);
  }
  Pane narrow(300, 400);
  ASSERT_TRUE(narrow.pane);
  // Below the limit the sections take the pane's width less the two margins, 300 - 56.
  EXPECT_EQ(narrow.at("steps")->width(), 244);
  narrow.g->buttons->set(rows({button("Process Now", true), button("Don't Process"), button("Delete…")}));
  double row = narrow.at("button2")->x() + narrow.at("button2")->width();
  EXPECT_GT(row, 244);
  // Buttons neither wrap nor shrink. A row wider than the sections widens the scrolled content
  // instead: a row of 330 would give 386.
  EXPECT_DOUBLE_EQ(narrow.content_width(), row + 56);
}

TEST(ProcessingPane, AReplacedStepListMovesTheSectionsBelowIt) {
  // A pane only 150 high makes the content taller than the view, so there is something to scroll.
  Pane p(800, 150);
  ASSERT_TRUE(p.pane);
  // A progress of -1 means unknown: the running line has no bar and is 40 high instead of 54.
  p.g->steps->set(calls_test::six_steps(2, -1));
  PUT(p.g, message, QString("Waiting."));
  double before = p.y("message");
  EXPECT_EQ(p.at("steps")->height(), 5 * 34 + 40 + 5 * 2);
  // The scroll position stays while the pane is refilled.
  auto* scroll = p.at("scroll");
  scroll->setProperty("contentY", 20);
  p.g->steps->set(rows({step("Converting audio", "", 2, 0.25f)}));
  EXPECT_EQ(p.at("steps")->height(), 54);
  // The old list was 220 high and the new one is 54, so the message moves up by 166.
  EXPECT_DOUBLE_EQ(p.y("message"), before - (5 * 34 + 40 + 5 * 2) + 54);
  EXPECT_FALSE(p.at("step1"));
  // The refilled content is the heading and the message plus 160 high, still enough to scroll by
  // 20 in this view. A jump would therefore come from the refill and not from a shorter range.
  EXPECT_EQ(scroll->property("contentY").toDouble(), 20);
}

TEST(StepLine, LookOfEachState) {
  struct Case {
    const char* what;
    RunStep step;
    double height, band_top;
    bool highlight, spinner, bar;
    QColor text;
    int weight;
    QColor symbol;
    double symbol_size;
  };
  const QColor ink(0x1f, 0x1b, 0x16), secondary(0x56, 0x4e, 0x42), border(0xc9, 0xbe, 0xa9);
  // Only state 2 is highlighted, bold and taller, and only there does a progress of 0 or more add
  // a bar, which takes 14 more height. State 7 looks like state 1. An empty symbol name brings the
  // spinner in any state, as the pending case shows, and the size depends on the exact name.
  const Case cases[] = {
      {"pending", step("Filing", "circle", 0), 34, 7, false, false, false, secondary, 400, border, 15},
      {"pending with a progress", step("Filing", "circle", 0, 0.5f), 34, 7, false, false, false, secondary, 400, border, 15},
      {"done", step("Transcribing", "checkmark.circle.fill", 1, -1, "2:04"), 34, 7, false, false, false, ink, 400, ink, 16},
      {"another state", step("Transcribing", "checkmark.circle.fill", 7, 0.5f), 34, 7, false, false, false, ink, 400, ink, 16},
      {"running, progress unknown", step("Finding speakers", "", 2), 40, 10, true, true, false, ink, 600, {}, 0},
      {"running at 0", step("Finding speakers", "", 2, 0), 54, 10, true, true, true, ink, 600, {}, 0},
      {"paused", step("Naming speakers", "pause.circle.fill", 2, 0.4f), 54, 10, true, false, true, ink, 600, ink, 16},
      {"failed", step("Writing", "exclamationmark.triangle.fill", 2), 40, 10, true, false, false, ink, 600, ink, 15},
      {"pending without a symbol", step("Filing", "", 0), 34, 7, false, true, false, secondary, 400, {}, 0},
      {"a name that is nearly the check", step("Filing", "checkmark.circle", 1), 34, 7, false, false, false, ink, 400, ink, 15},
  };
  Scene s;
  s.install_icons();
  ASSERT_TRUE(calls_test::load(s, R"qml(Item { StepLine { objectName: "line"; width: 500 } })qml"));
  // One line serves all cases in turn, so each also checks that nothing of the previous look is
  // left over.
  auto* line = find(s, "line");
  for (const auto& c : cases) {
    line->setProperty("step", QVariant::fromValue(c.step));
    EXPECT_EQ(line->height(), c.height) << c.what;
    auto* highlight = find_in(line, "highlight");
    // The highlight item exists in every state and is only transparent when not wanted, so its
    // colour is tested and not its presence.
    EXPECT_EQ(color_of(highlight).alpha(), c.highlight ? 255 : 0) << c.what;
    if (c.highlight) {
      EXPECT_EQ(color_of(highlight), QColor(0xe7, 0xdf, 0xd0));
    }
    EXPECT_EQ(find_in(line, "spinner") != nullptr, c.spinner) << c.what;
    auto* symbol = find_in(line, "symbol");
    EXPECT_EQ(symbol != nullptr, !c.spinner) << c.what;
    // Spinner and symbol take the same place. The tops of 7 and 10 centre 20 in a band of 34 or
    // 40, and a bar below does not move them.
    auto* box = find_in(line, c.spinner ? "spinner_box" : "symbol_box");
    EXPECT_EQ(box->x(), 10);
    EXPECT_EQ(box->y(), c.band_top) << c.what;
    if (symbol) {
      EXPECT_EQ(color_of(symbol), c.symbol) << c.what;
      EXPECT_EQ(symbol->property("size").toDouble(), c.symbol_size) << c.what;
      // The width stays at 20 for symbols of 15 and 16 alike, so titles line up from step to step.
      EXPECT_EQ(symbol->width(), 20);
    }
    EXPECT_EQ(find_in(line, "track") != nullptr, c.bar) << c.what;
    auto* title = find_in(line, "title");
    auto* detail = find_in(line, "detail");
    EXPECT_EQ(color_of(title), c.text) << c.what;
    EXPECT_EQ(color_of(detail), c.text) << c.what;
    EXPECT_EQ(title->property("weight").toInt(), c.weight) << c.what;
    EXPECT_EQ(detail->property("weight").toInt(), c.weight) << c.what;
    EXPECT_EQ(title->x(), 42);
    EXPECT_EQ(detail->y(), title->y() + 1);
    // The detail ends 10 before the right edge in every case, even when its text is empty.
    EXPECT_DOUBLE_EQ(detail->x() + detail->width(), 500 - 10) << c.what;
  }
}

TEST(StepLine, TitleSnapsAndTheBarFillsItsShare) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(calls_test::load(s, R"qml(Item { StepLine { objectName: "line"; width: 500 } })qml"));
  auto* line = find(s, "line");
  auto* title = find_in(line, "title");
  struct Case {
    double scale;
    int state;
    double y;
  };
  // Half a unit is a whole device pixel at scale 2 but not at scale 1, where 11.5 becomes 12 and
  // 8.5 becomes 9. State 2 sits 3 lower because its band is 40 high and not 34.
  const Case cases[] = {{2, 2, 11.5}, {2, 0, 8.5}, {1, 2, 12}, {1, 1, 9}};
  for (const auto& c : cases) {
    s.theme().scale = c.scale;
    // The scale is assigned directly, so the signal has to be sent by hand for the line to take
    // notice.
    emit s.theme().scale_changed();
    line->setProperty("step", QVariant::fromValue(step("Transcribing", "circle", c.state)));
    EXPECT_EQ(title->y(), c.y) << c.scale << " " << c.state;
  }
  line->setProperty("step", QVariant::fromValue(step("Transcribing", "", 2, 0.5f)));
  auto* bar = find_in(line, "bar");
  EXPECT_EQ(bar->x(), 42);
  EXPECT_EQ(bar->y(), 38);
  // The bar runs from the title's left edge at 42 to 10 before the right edge of 500. Half
  // progress fills 224 of it.
  EXPECT_EQ(bar->width(), 448);
  EXPECT_EQ(find_in(line, "progress")->width(), 224);
  EXPECT_EQ(color_of(find_in(line, "progress")), QColor(0x1f, 0x3f, 0xb5));
  EXPECT_EQ(color_of(find_in(line, "track")), QColor(0xc9, 0xbe, 0xa9));
}

TEST(StepLine, SixLinesStackTwoApart) {
  Pane p(556, 600);  // sections 500 wide
  ASSERT_TRUE(p.pane);
  p.g->steps->set(calls_test::six_steps(2, 0.5f));
  // Each top is the one before plus that line's height and 2. The third line is 54 high, so the
  // fourth starts at 72 + 54 + 2 = 128.
  const double tops[] = {0, 36, 72, 128, 164, 200};
  for (int i = 0; i < 6; ++i) {
    auto* line = p.at(QString("step%1").arg(i));
    EXPECT_EQ(pos_in(line, p.at("steps")).y(), tops[i]) << i;
    EXPECT_EQ(line->width(), 500);
  }
  EXPECT_EQ(p.at("steps")->height(), 234);
  // A step that finishes shrinks its line and moves the ones below at once.
  p.g->steps->set_row(2, QVariant::fromValue(step("Finding speakers", "checkmark.circle.fill", 1)));
  // The finished line drops from 54 to 34, so the next one moves up from 128 to 108. Only one row
  // was replaced, not the list.
  EXPECT_EQ(pos_in(p.at("step3"), p.at("steps")).y(), 108);
  EXPECT_FALSE(find_in(p.at("step2"), "track"));
}
