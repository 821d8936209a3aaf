// The progress line, offscreen, at a clock the test sets.
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QQuickItem>
#include <QRectF>
#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/ui/controls/support/controls.h"

using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using ui_test::Scene;

namespace {

const double kShape[22] = {0.35, 0.6, 0.95, 0.55, 0.8, 0.4, 0.7, 1.0, 0.6, 0.35, 0.8,
                           0.5,  0.95, 0.4, 0.6,  0.8, 0.35, 0.7, 0.5, 0.9, 0.4, 0.6};

double sway(int i, double t) { return 0.725 + 0.275 * std::sin(6.5 * t + 1.9 * i) * std::cos(2.3 * t + 0.7 * i); }

QQuickItem* bars_of(QQuickItem* line) { return find_in(line, "bars"); }

// Bar i's box, its colour and whether it is done, as the line draws them.
QRectF bar(QQuickItem* line, int i) {
  QRectF box;
  QMetaObject::invokeMethod(bars_of(line), "bar", Q_RETURN_ARG(QRectF, box), Q_ARG(int, i));
  return box;
}
bool is_done(QQuickItem* line, int i) {
  bool done = false;
  QMetaObject::invokeMethod(bars_of(line), "bar_done", Q_RETURN_ARG(bool, done), Q_ARG(int, i));
  return done;
}
QColor colour(QQuickItem* line, int i) {
  QColor c;
  QMetaObject::invokeMethod(bars_of(line), "bar_color", Q_RETURN_ARG(QColor, c), Q_ARG(int, i));
  return c;
}

int bars(QQuickItem* line) { return bars_of(line)->property("count").toInt(); }

int done(QQuickItem* line) {
  int n = 0;
  for (int i = 0, count = bars(line); i < count; ++i) n += is_done(line, i);
  return n;
}

struct Line {
  Scene s;
  QQuickItem* line = nullptr;
  explicit Line(const char* props = "") {
    load(s, QString(R"qml(Item { width: 800; height: 40; ProgressLine { objectName: "line"; %1 } })qml").arg(props));
    line = find(s, "line");
  }
};

}  // namespace

TEST(ProgressLine, WidthSetsTheBarsAndTheirPlaces) {
  struct Case {
    double width;
    int count;
  };
  // Under 8 px there are still two bars; under 3 px the second starts left of the first.
  const Case cases[] = {{0, 2}, {2, 2}, {7.9, 2}, {8, 2}, {13, 3}, {100, 20}, {200, 40}, {328, 66}, {560, 112}, {1103, 221}};
  Line l("progress: 0.5; animated: false");
  ASSERT_TRUE(l.line);
  EXPECT_EQ(l.line->height(), 14);
  for (const auto& c : cases) {
    l.line->setWidth(c.width);
    ASSERT_EQ(bars(l.line), c.count) << c.width;
    for (int i = 0; i < c.count; ++i) {
      QRectF b = bar(l.line, i);
      ASSERT_NEAR(b.x(), i * (c.width - 3) / (c.count - 1), 1e-9) << c.width << " bar " << i;
      ASSERT_EQ(b.width(), 3);
      ASSERT_NEAR(b.y(), (14 - b.height()) / 2, 1e-9);
    }
    // The last bar ends at the right edge.
    EXPECT_NEAR(bar(l.line, c.count - 1).x(), c.width - 3, 1e-9) << c.width;
  }
}

TEST(ProgressLine, DoneBarsRunFromTheLeftAndRoundHalvesUp) {
  struct Case {
    double width, progress;
    int done;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {23, 0.5, 3},   {23, 0.49, 2}, {23, 0, 0},     {23, -0.2, 0},  {23, 1, 5},
      {23, 1.7, 5},   {23, nan, 5},  {100, 0.25, 5}, {200, 0.25, 10}, {560, 0.001, 0},
      {560, 0.005, 1}, {328, 0.5, 33},
  };
  Line l("animated: false");
  for (const auto& c : cases) {
    l.line->setWidth(c.width);
    l.line->setProperty("progress", c.progress);
    ASSERT_EQ(done(l.line), c.done) << c.width << " at " << c.progress;
    for (int i = 0, n = bars(l.line); i < n; ++i) {
      bool is_done = i < c.done;
      EXPECT_EQ(::is_done(l.line, i), is_done) << i;
      EXPECT_EQ(colour(l.line, i), is_done ? l.s.theme().accent : l.s.theme().border) << i;
    }
  }
}

TEST(ProgressLine, StillBarsKeepTheirBaseHeights) {
  Line l("width: 200; progress: 0.6; animated: false; clock: 1.3");
  for (int i = 0; i < 40; ++i)
    EXPECT_NEAR(bar(l.line, i).height(), std::max(14 * kShape[i % 22], 3.0), 1e-9) << i;
  // The pattern repeats every 22 bars: 22 is bar 0's 4.9 px, 7 and 29 the tallest.
  EXPECT_NEAR(bar(l.line, 22).height(), 4.9, 1e-9);
  EXPECT_EQ(bar(l.line, 7).height(), 14);
  EXPECT_EQ(bar(l.line, 29).height(), 14);
}

TEST(ProgressLine, DoneBarsSwayAtTheClockAndNeverDipUnderThree) {
  Line l("width: 200; progress: 0.5; animated: true");
  for (int k = 0; k < 400; ++k) {
    double t = k * 0.037;
    l.line->setProperty("clock", t);
    for (int i = 0; i < 40; ++i) {
      double base = 14 * kShape[i % 22];
      double want = i < 20 ? std::max(base * sway(i, t), 3.0) : base;
      double h = bar(l.line, i).height();
      ASSERT_NEAR(h, want, 1e-9) << "t " << t << " bar " << i;
      ASSERT_GE(h, 3 - 1e-9);
      ASSERT_LE(h, base + 1e-9);
      if (i < 20) {
        ASSERT_GE(h, std::max(0.45 * base, 3.0) - 1e-9);
      }
    }
  }
  // Bar 0 (4.9 px) dips to 3 px, not to 2.2.
  l.line->setProperty("clock", 0.0);
  double low = 14;
  for (int k = 0; k < 2000; ++k) {
    l.line->setProperty("clock", k * 0.005);
    low = std::min(low, bar(l.line, 0).height());
  }
  EXPECT_EQ(low, 3);
}

TEST(ProgressLine, MoreBarsShowTheSameFraction) {
  Line l("width: 100; progress: 0.35; animated: false");
  EXPECT_EQ(bars(l.line), 20);
  EXPECT_EQ(done(l.line), 7);
  l.line->setWidth(200);
  EXPECT_EQ(bars(l.line), 40);
  EXPECT_EQ(done(l.line), 14);
}

TEST(ProgressLine, AsksForFramesOnlyWhileDoneBarsSway) {
  struct Case {
    double progress;
    bool animated;
    bool frames;
  };
  const Case cases[] = {{0, true, false}, {0.5, false, false}, {0.5, true, true}, {0.01, true, false}, {1, true, true}};
  ui_test::ensure_app();
  for (const auto& c : cases) {
    Scene s;
    load(s, R"qml(Item { width: 120; height: 20; ProgressLine { objectName: "line"; width: 100 } })qml");
    auto* line = find(s, "line");
    line->setProperty("progress", c.progress);
    line->setProperty("animated", c.animated);
    auto win = controls_test::show(s, 120, 20);
    QTest::qWait(120);
    EXPECT_EQ(line->property("framing").toBool(), c.frames) << c.progress << " " << c.animated;
    // The clock moves in a shown window only while something sways.
    EXPECT_EQ(line->property("clock").toDouble() != 0, c.frames) << c.progress << " " << c.animated;
  }
}
