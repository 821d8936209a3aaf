// The live recording panel, offscreen, over a test Calls global.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/calls/support/calls.h"

using calls_test::calls;
using controls_test::find_in;
using controls_test::pos_in;
using ui_test::Scene;

namespace {

// The 212 wide panel keeps 12 free on either side, which gives the 188 the tests below expect for
// rows at full width. It starts 300 down the window so that the microphone menu has room to open
// above it.
const char* kPanel = R"qml(Item { width: 400; height: 600
  Item { x: 40; y: 300; width: 212; LivePanel { objectName: "live" } } })qml";

// Shown loads the scene before the two pointers are copied from it, so they are only shorter names
// for the base's members. Within the initializer calls means that inherited member, not the
// function named by the using declaration. Every test asserts panel first, because the pointer is
// followed right away.
struct Panel : calls_test::Shown {
  Panel() : Shown(kPanel, "live", 400, 600), panel(item), g(calls) {}
  QQuickItem* panel;
  Calls* g;
};

}  // namespace

TEST(LivePanel, ThreeLooksOfARecording) {
  struct Case {
    int state;
    const char* status;
    bool time;
    bool breathing;
    double opacity;
    int stops;
  };
  const Case cases[] = {
      {1, "Starting…", false, false, 0.5, 0},
      {2, "Recording", true, true, 1.0, 1},
      {3, "Saving…", false, false, 0.5, 0},
  };
  // Each state gets a scene of its own, so neither the click nor the look of the last case can
  // leak into the next.
  for (const auto& c : cases) {
    Panel p;
    ASSERT_TRUE(p.panel);
    QSignalSpy stop(p.g, &Calls::stop);
    calls_test::recording(*p.g, c.state);
    EXPECT_EQ(p.at("status")->property("text").toString(), QString::fromUtf8(c.status));
    auto* time = p.at("time");
    EXPECT_EQ(time != nullptr, c.time) << c.state;
    auto* bars = p.at("bars");
    EXPECT_EQ(bars->property("animated").toBool(), c.breathing);
    // Only state 2 feeds the bars. Their 0.7 is the larger of the two levels the fixture gives,
    // 0.2 and 0.7.
    EXPECT_DOUBLE_EQ(bars->property("level").toDouble(), c.state == 2 ? 0.7 : 0);
    EXPECT_DOUBLE_EQ(p.at("stop")->opacity(), c.opacity);
    // The click is sent in every state. While starting and saving the half faded button is still
    // there, but must emit nothing.
    p.click("stop");
    EXPECT_EQ(stop.count(), c.stops) << c.state;
    if (time) {
      // The time at the right end of the inner width; the status stays at 24.6 + 8.
      EXPECT_DOUBLE_EQ(pos_in(time, p.at("status_row")).x() + time->width(), 212 - 24);
      EXPECT_DOUBLE_EQ(p.at("status")->x(), 24.6 + 8);
    }
  }
}

TEST(LivePanel, MetersAndBarsFollowTheLevels) {
  Panel p;
  ASSERT_TRUE(p.panel);
  calls_test::recording(*p.g, 2);
  // The fills are compared exactly further down, so the event loop gets time to run before
  // anything is measured.
  QTest::qWait(150);
  auto* you = p.at("you");
  auto* mac = p.at("mac");
  EXPECT_EQ(you->width(), 188);
  EXPECT_EQ(you->x(), 12);
  EXPECT_EQ(find_in(you, "label")->property("text").toString(), "You");
  EXPECT_EQ(find_in(mac, "label")->property("text").toString(), "Computer");
  // Both tracks start 8 after the wider label, "Computer", which is wider than 30.
  double label = find_in(mac, "label")->property("natural_width").toDouble();
  EXPECT_GT(label, 30);
  for (auto* meter : {you, mac}) {
    EXPECT_DOUBLE_EQ(find_in(meter, "label")->width(), label);
    EXPECT_DOUBLE_EQ(find_in(meter, "track")->x(), label + 8);
  }
  // The track takes what the label and its gap of 8 leave of the 188. A label 60 wide would leave
  // 120, with fills of 24 and 84.
  double track = 188 - label - 8;
  EXPECT_DOUBLE_EQ(find_in(you, "fill")->width(), 0.2 * track);
  EXPECT_DOUBLE_EQ(find_in(mac, "fill")->width(), 0.7 * track);
  EXPECT_DOUBLE_EQ(p.at("bars")->property("level").toDouble(), 0.7);
  // The microphone now passes the computer's 0.7, so the bars must switch to it: they show the
  // louder side, not a fixed one. No wait comes before the check, so the level has to follow at
  // once.
  PUT(p.g, mic_level, 0.9);
  EXPECT_DOUBLE_EQ(p.at("bars")->property("level").toDouble(), 0.9);
}

TEST(LivePanel, RowsAndTheWarningSetItsHeight) {
  Panel p;
  ASSERT_TRUE(p.panel);
  calls_test::recording(*p.g, 2);
  // 12 + status 16 + 10 + 14 + 10 + 14 + 10 + picker + 10 + stop (16 + 14) + 12.
  double picker = p.at("picker")->height();
  // The picker's height is measured, not fixed, and the sums below build on it; this only guards
  // against a collapsed row.
  EXPECT_GE(picker, 14);
  // All but the picker adds up to 138, so a picker 14 high would give a panel of 152.
  double without = 12 + 16 + 10 + 14 + 10 + 14 + 10 + picker + 10 + 30 + 12;
  EXPECT_DOUBLE_EQ(p.panel->height(), without);
  EXPECT_DOUBLE_EQ(p.panel->implicitHeight(), without);
  EXPECT_EQ(p.at("stop")->height(), 30);
  EXPECT_FALSE(p.at("warning"));

  PUT(p.g, warning, QString("Your microphone isn't being recorded. Check the microphone in the menu."));
  auto* warning = p.at("warning");
  ASSERT_TRUE(warning);
  auto* text = p.at("warning_text");
  // The message is long enough to wrap at this width of 166, which proves that the height follows
  // the text and not a single line.
  EXPECT_EQ(text->width(), 212 - 46);
  EXPECT_GE(text->property("lines").toInt(), 2);
  EXPECT_DOUBLE_EQ(warning->height(), text->height());
  // The warning brings its own height and one more gap of 10. The next two checks place it between
  // the picker and the stop button.
  EXPECT_DOUBLE_EQ(p.panel->height(), without + text->height() + 10);
  EXPECT_DOUBLE_EQ(pos_in(warning, p.panel).y(), pos_in(p.at("picker"), p.panel).y() + picker + 10);
  EXPECT_DOUBLE_EQ(pos_in(p.at("stop"), p.panel).y(), pos_in(warning, p.panel).y() + warning->height() + 10);

  PUT(p.g, warning, QString());
  // An empty text removes the item altogether, so its gap goes too and the panel returns to the
  // height it had before.
  EXPECT_FALSE(p.at("warning"));
  EXPECT_DOUBLE_EQ(p.panel->height(), without);
}

TEST(LivePanel, ALongMicrophoneNameIsCutAndTheChevronStays) {
  Panel p;
  ASSERT_TRUE(p.panel);
  calls_test::recording(*p.g, 2);
  // The width with the fixture's short name is the yardstick for the empty name at the end, which
  // must come out narrower still.
  double short_width = p.at("picker")->width();
  EXPECT_LT(short_width, 188);
  PUT(p.g, mic_name, QString("A microphone with a name far too long for the sidebar's panel to show whole"));
  auto* picker = p.at("picker");
  auto* chevron = p.at("chevron");
  EXPECT_EQ(picker->width(), 188);
  EXPECT_TRUE(p.at("mic_name")->property("truncated").toBool());
  // At least 5 stay free to the right of the chevron; the tiny allowance covers rounding in the
  // sum of fractional widths.
  EXPECT_LE(chevron->x() + chevron->width() + 5, picker->width() + 1e-9);
  EXPECT_GT(chevron->width(), 0);
  // An empty name leaves the two symbols.
  PUT(p.g, mic_name, QString());
  EXPECT_LT(p.at("picker")->width(), short_width);
}

TEST(LivePanel, ThePickerOpensTheMenuAboveThePanel) {
  Panel p;
  ASSERT_TRUE(p.panel);
  calls_test::recording(*p.g, 2);
  QSignalSpy list(p.g, &Calls::list_mics);
  // The lambda runs inside the emit, so the rows are in place before the panel goes on to build
  // its menu from them.
  QObject::connect(p.g, &Calls::list_mics, [&] { p.g->mics->set(calls_test::mic_rows()); });
  QStringList picked;
  int open_at_pick = -1;
  QObject::connect(p.g, &Calls::mic_picked, [&](const QString& k) {
    picked << k;
    // Counting within the signal shows the order: 0 means the menu had closed before the pick was
    // reported, while -1 would mean no pick came.
    open_at_pick = calls_test::open_menus(p.win.get());
  });
  p.click("chevron");
  EXPECT_EQ(list.count(), 1);
  auto* panel = p.anywhere("panel");
  ASSERT_TRUE(panel);
  QPointF at = pos_in(panel, p.panel);
  EXPECT_DOUBLE_EQ(at.x(), 12);
  // Measured from the panel's top, so the menu's lower edge ends 4 above it.
  EXPECT_DOUBLE_EQ(at.y(), -4 - panel->height());
  p.click("mic_name");
  QTest::qWait(10);
  // Clicking the name while the menu is open asks for the list again and replaces the menu, so one
  // stays open and not two.
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(calls_test::open_menus(p.win.get()), 1);
  p.click(find_in(p.anywhere("panel"), "row2"));
  EXPECT_EQ(picked, QStringList{"mic=alsa_input.usb"});
  EXPECT_EQ(open_at_pick, 0);
}

TEST(LivePanel, AnswersAMenuRequestWithoutRefreshingTheList) {
  Panel p;
  ASSERT_TRUE(p.panel);
  calls_test::recording(*p.g, 2);
  // The rows go in before the spy exists. The request has to open the menu from them as they
  // stand, without emitting list_mics.
  p.g->mics->set(calls_test::mic_rows());
  QSignalSpy list(p.g, &Calls::list_mics);
  p.request_menu();
  EXPECT_FALSE(p.g->mic_menu_requested);
  EXPECT_EQ(calls_test::open_menus(p.win.get()), 1);
  EXPECT_EQ(list.count(), 0);
}

TEST(LivePanel, ARequestStandingAtCreationWaitsForTheNextChange) {
  Scene s;
  s.install_icons();
  auto& g = calls(s);
  // The flag is set before the scene is loaded, so the panel sees no change to it. Shown loads in
  // its constructor, which is too early for this, hence the scene built by hand.
  g.mic_menu_requested = true;
  ASSERT_TRUE(calls_test::load(s, kPanel));
  auto win = controls_test::show(s, 400, 600);
  EXPECT_TRUE(g.mic_menu_requested);
  EXPECT_EQ(calls_test::open_menus(win.get()), 0);
}
