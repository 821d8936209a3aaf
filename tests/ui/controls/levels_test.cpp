// The level bars and the level meter, offscreen.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <vector>

#include "app/ui/foundation/motion.h"
#include "tests/ui/controls/support/controls.h"

using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using ui_test::Scene;

namespace {

// Looks the bars up by the names bar0 to bar7, so an index in the result is the bar's number and
// not its place among the children.
std::vector<double> heights(QQuickItem* bars) {
  std::vector<double> h;
  for (int i = 0; i < 8; ++i) h.push_back(find_in(bars, QString("bar%1").arg(i))->height());
  return h;
}

// A singleton belongs to its engine, so a change made through this pointer reaches just this scene
// and not those of other tests.
Motion* motion(Scene& s) { return s.engine().singletonInstance<Motion*>(qmlTypeId("Kavro.Foundation", 1, 0, "Motion")); }

}  // namespace

TEST(LevelBars, StaticHeightsFollowTheLevel) {
  struct Case {
    double level;
    std::vector<double> heights;
  };
  // Full heights at the size of 12. Bar 2 is the tallest and fills the size exactly.
  const std::vector<double> full{3.5, 7.5, 12, 6.5, 10, 5, 8.5, 3.5};
  // A negative level draws the same full shape as level 1. From 0 to 1 the factor runs from 0.4 to
  // 1: at 0.5 it is 0.7, so bar 2 is 12 * 0.7 = 8.4 high. At 0, bar 0 would be 3.5 * 0.4 = 1.4 and
  // is raised to the width of 2.2.
  const Case cases[] = {
      {-1, full},
      {-0.25, full},
      {1, full},
      // 40 % of the shape; bars shorter than their width are dots of the width.
      {0, {2.2, 3.0, 4.8, 2.6, 4.0, 2.2, 3.4, 2.2}},
      {0.5, {2.45, 5.25, 8.4, 4.55, 7.0, 3.5, 5.95, 2.45}},
  };
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { LevelBars { objectName: "bars" } })qml"));
  auto* bars = find(s, "bars");
  for (const auto& c : cases) {
    bars->setProperty("level", c.level);
    auto h = heights(bars);
    for (int i = 0; i < 8; ++i) {
      EXPECT_NEAR(h[i], c.heights[i], 1e-9) << "level " << c.level << " bar " << i;
      auto* bar = find_in(bars, QString("bar%1").arg(i));
      // Bars are centred in the height of 12: one of 2.2 starts at y 4.9.
      EXPECT_NEAR(bar->y(), (12 - h[i]) / 2, 1e-9);
      EXPECT_NEAR(bar->x(), i * 3.2, 1e-9);
      EXPECT_NEAR(bar->width(), 2.2, 1e-9);
      EXPECT_NEAR(bar->property("radius").toDouble(), 1.1, 1e-9);
    }
  }
}

TEST(LevelBars, SizeSetsEveryMeasure) {
  struct Case {
    double size, width, bar, pitch;
  };
  // Bar width and pitch grow with the size, as 44/240 and 64/240 of it. The total width ends with
  // the last bar and has no trailing gap: at 18 that is 7 * 4.8 + 3.3 = 36.9.
  const Case cases[] = {{12, 24.6, 2.2, 3.2}, {22, 45.1, 22 * 44 / 240.0, 22 * 64 / 240.0}, {18, 36.9, 3.3, 4.8}};
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { LevelBars { objectName: "bars"; color: Theme.border } })qml"));
  auto* bars = find(s, "bars");
  for (const auto& c : cases) {
    bars->setProperty("size", c.size);
    EXPECT_NEAR(bars->width(), c.width, 1e-9) << c.size;
    EXPECT_EQ(bars->height(), c.size);
    EXPECT_NEAR(find_in(bars, "bar1")->width(), c.bar, 1e-9);
    EXPECT_NEAR(find_in(bars, "bar7")->x(), 7 * c.pitch, 1e-9);
    EXPECT_EQ(find_in(bars, "bar2")->height(), c.size);
    EXPECT_EQ(controls_test::color_of(find_in(bars, "bar0")), QColor(0xc9, 0xbe, 0xa9));
  }
}

TEST(LevelBars, BreathingStaysInsideTheElementAndSettlesWhenStopped) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 60; height: 30; LevelBars { objectName: "bars"; level: 1; animated: true } })qml"));
  auto* bars = find(s, "bars");
  // Over many clock values the tallest bar moves between 45 % and 100 % of the size.
  double low = 12, high = 0;
  // The clock is set by hand from 0 to 19.99 before a window is shown, so this part does not
  // depend on real time.
  for (int k = 0; k < 2000; ++k) {
    bars->setProperty("clock", k * 0.01);
    auto h = heights(bars);
    // Bar 2 is the one to track because its full height equals the size, which makes its range a
    // direct share of 12.
    low = std::min(low, h[2]);
    high = std::max(high, h[2]);
    for (int i = 0; i < 8; ++i) {
      ASSERT_LE(h[i], 12 + 1e-9);
      ASSERT_GE(h[i], 2.2 - 1e-9);
    }
  }
  EXPECT_GE(low, 0.45 * 12 - 1e-9);
  // The samples need not hit the extremes, so low may lie between 5.4 and 6, and high has to pass
  // 11.64.
  EXPECT_LT(low, 0.5 * 12);
  EXPECT_GT(high, 0.97 * 12);
  // Neighbours breathe out of step.
  bars->setProperty("clock", 0.4);
  auto h = heights(bars);
  // Bars 0 and 7 have the same full height of 3.5, so a difference here can come only from their
  // phase.
  EXPECT_NE(h[0], h[7]);

  // The frame clock drives it in a shown window.
  auto win = controls_test::show(s, 60, 30);
  double before = bars->property("clock").toDouble();
  // Waiting this way keeps the event loop running, which the window needs to deliver frames.
  QTest::qWait(200);
  EXPECT_NE(bars->property("clock").toDouble(), before);

  bars->setProperty("animated", false);
  // Compared exactly and without another wait: stopping has to restore the static shape at once,
  // wherever the clock stands.
  EXPECT_EQ(heights(bars), (std::vector<double>{3.5, 7.5, 12, 6.5, 10, 5, 8.5, 3.5}));
}

TEST(LevelMeter, FillFollowsTheClampedLevel) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { LevelMeter { objectName: "meter"; width: 176; label: "You" } })qml"));
  // With reduced motion the fill takes its width at once, so the loop below can read it straight
  // after setting the level.
  motion(s)->reduced = true;
  // The member is written directly, so the signal has to be emitted by hand for bindings to
  // notice.
  emit motion(s)->reduced_changed();
  auto* meter = find(s, "meter");
  auto* track = find_in(meter, "track");
  auto* fill = find_in(meter, "fill");
  auto* label = find_in(meter, "label");
  EXPECT_EQ(meter->height(), 14);  // the 11 px label line
  EXPECT_EQ(label->height(), 14);
  EXPECT_EQ(label->width(), 30);
  // The label's 30 and a gap of 8 put the track at 38, which leaves 176 - 38 = 138. The track is
  // centred: (14 - 5) / 2 = 4.5.
  EXPECT_EQ(track->x(), 38);
  EXPECT_EQ(track->width(), 138);
  EXPECT_EQ(track->height(), 5);
  EXPECT_EQ(track->y(), 4.5);
  QColor track_colour = controls_test::color_of(track);
  EXPECT_EQ(track_colour.rgb() & 0xffffff, 0xfbf8f2u);
  // The tolerance leaves room for alpha being rounded to steps of 1/255.
  EXPECT_NEAR(track_colour.alphaF(), 0.18, 0.003);
  EXPECT_NEAR(controls_test::color_of(label).alphaF(), 0.75, 0.003);
  // Levels outside 0 to 1 are clamped: -0.5 gives an empty fill and 3 gives the full 138.
  const std::pair<double, double> cases[] = {{-0.5, 0}, {0, 0}, {0.2, 0.2 * 138}, {0.7, 0.7 * 138}, {1, 138}, {3, 138}};
  for (auto [level, width] : cases) {
    meter->setProperty("level", level);
    EXPECT_NEAR(fill->width(), width, 1e-9) << level;
  }
}

TEST(LevelMeter, FillSlidesOverSeventyMilliseconds) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 200; height: 20; LevelMeter { objectName: "meter"; width: 138; label: "Computer" } })qml"));
  auto win = controls_test::show(s, 200, 20);
  auto* fill = find_in(find(s, "meter"), "fill");
  find(s, "meter")->setProperty("level", 1);
  // Read before the event loop runs again, so a fill that jumped to its end would fail here. The
  // end is 100 because label and gap take 38 of the 138, as they do with the shorter label above.
  EXPECT_LT(fill->width(), 100);
  QTest::qWait(200);
  EXPECT_EQ(fill->width(), 100);
}
