// The player bar, the speaker strip and its lanes offscreen: layout by the
// clock and the lanes, the buttons' calls, seeking by release, colour palette.
#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

#include "tests/ui/note/pane_support.h"

using namespace pane_test;
using ui_test::Scene;

namespace {

// Reads the property by name, so it works for any item type that has a color; an item without one
// gives an invalid QColor, which equals none of the theme's colours.
QColor colour(QQuickItem* item) { return item->property("color").value<QColor>(); }

}  // namespace

// The numbers follow a few sums. A lane takes strip_height + 3, so four lanes at 12 make a 60 high
// strip in an 80 high bar, and four at 6 make 36 in a bar of 56. One lane or none needs 15, yet
// the bar stays at 56, with the strip centred at (56 - 15) / 2 = 20.5. The disc is centred too, 10
// from the top in a bar of 56 and 22 in one of 80. A clock 120 wide puts the strip at 78 + 120 +
// 14 = 212, while one of 80 leaves it at 188 instead of 172.
TEST(PlayerBar, StripFollowsTheClockAndTheBarTheLanes) {
  struct Case {
    double clock_width;
    int lanes;
    double strip_height, strip_x, bar, play_y, strip_y;
  } cases[] = {
      {80, 1, 12, 188, 56, 10, 20.5},
      {120, 1, 12, 212, 56, 10, 20.5},
      {80, 4, 12, 188, 80, 22, 10},
      {80, 4, 6, 188, 56, 10, 10},
      {80, 0, 12, 188, 56, 10, 20.5},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, with the global filled before loading, makes the first layout
    // the one that is measured.
    Scene s;
    s.install_icons();
    Note& n = note(s);
    NOTE_SET(n, clock_width, c.clock_width);
    NOTE_SET(n, strip_height, c.strip_height);
    n.lanes->set(lanes(c.lanes));
    ASSERT_TRUE(load(s, "PlayerBar { objectName: \"bar\"; width: 900 }"));
    SCOPED_TRACE(testing::Message() << c.clock_width << " " << c.lanes << " " << c.strip_height);
    auto* strip = find(s, "strip");
    auto* speed = find(s, "speed");
    EXPECT_EQ(strip->x(), c.strip_x);
    EXPECT_EQ(find(s, "bar")->height(), c.bar);
    EXPECT_EQ(find(s, "play")->y(), c.play_y);
    EXPECT_EQ(strip->y(), c.strip_y);
    // The strip takes what is left between the clock and the speed link.
    EXPECT_EQ(strip->width(), 900 - 28 - speed->width() - 14 - c.strip_x);
    EXPECT_EQ(find(s, "clock")->height(), 16);
    EXPECT_EQ(find(s, "clock")->x(), 78);
    EXPECT_TRUE(on_grid(find(s, "clock")->y(), 2));
    EXPECT_TRUE(on_grid(speed->y(), 2));
  }
}

// The disc plays loaded audio; dimmed over audio that did not open, a
// press still reaches the logic (which says why); with no audio it takes none.
TEST(PlayerBar, DiscPlaysLoadedAudioSaysWhyOverUnopenedAudioAndDimsWhilePressed) {
  Scene s;
  s.install_icons();
  Note& n = note(s);
  NOTE_SET(n, has_audio, true);
  ASSERT_TRUE(load(s, "Item { width: 900; height: 100; PlayerBar { objectName: \"bar\"; width: 900 } }"));
  // The clicks below go through this window, so it has to stay alive until the end of the test.
  auto win = show(s, 900, 100);
  QSignalSpy play(&n, &Note::toggle_play), rate(&n, &Note::cycle_rate);
  auto* layer = find(s, "bar_layer");
  auto* disc = find(s, "play");
  EXPECT_EQ(find(s, "play_icon")->property("name").toString(), "play.fill");
  // Audio is there but not loaded yet, which dims the layer while the click below still gets
  // through.
  EXPECT_EQ(layer->opacity(), 0.6);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(disc));
  EXPECT_EQ(play.count(), 1);
  NOTE_SET(n, has_audio, false);
  // Full opacity does not mean the disc is active: without audio the layer is undimmed, yet the
  // next click leaves the count at 1.
  EXPECT_EQ(layer->opacity(), 1);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(disc));
  EXPECT_EQ(play.count(), 1);

  // has_audio is still false from here on, so loaded alone is enough for the disc to take a click.
  NOTE_SET(n, loaded, true);
  NOTE_SET(n, playing, true);
  EXPECT_EQ(layer->opacity(), 1);
  EXPECT_EQ(find(s, "play_icon")->property("name").toString(), "pause.fill");
  // Press and release are sent apart so that the held state can be read between them. The dimming
  // sits on press_layer, and the icon's own opacity stays 1.
  QTest::mousePress(win.get(), Qt::LeftButton, {}, centre(disc));
  EXPECT_EQ(find(s, "press_layer")->opacity(), 0.6);
  EXPECT_EQ(find(s, "play_icon")->opacity(), 1);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, centre(disc));
  EXPECT_EQ(find(s, "press_layer")->opacity(), 1);
  EXPECT_EQ(play.count(), 2);

  // The speed link answers whether or not the audio is loaded.
  NOTE_SET(n, loaded, false);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "speed")));
  EXPECT_EQ(rate.count(), 1);
}

TEST(SpeakerStrip, SeeksOnTheLeftButtonsReleaseOnly) {
  Scene s;
  s.install_icons();
  Note& n = note(s);
  n.lanes->set(lanes(2));
  ASSERT_TRUE(load(s, "Item { width: 600; height: 100; SpeakerStrip { objectName: \"strip\"; x: 50; y: 20; width: 486 } }"));
  auto win = show(s, 600, 100);
  auto* seek = find(s, "seek");
  // 486 less the 86 in front of the track leaves 400, which makes the fractions below exact: 200 /
  // 400 = 0.5 and 100 / 400 = 0.25.
  ASSERT_EQ(seek->width(), 400);
  QSignalSpy seeks(&n, &Note::strip_seek);
  // The place of the press plays no part in the result. A release outside the track still seeks,
  // held to its ends: -40 gives 0 and 450 gives 1.
  struct Case {
    double press_x, release_x, fraction;
  } cases[] = {{10, -40, 0}, {10, 450, 1}, {10, 200, 0.5}, {300, 100, 0.25}};
  for (const Case& c : cases) {
    seeks.clear();
    QTest::mousePress(win.get(), Qt::LeftButton, {}, at(seek, c.press_x, 5));
    QTest::mouseMove(win.get(), at(seek, c.release_x, 5));
    EXPECT_EQ(seeks.count(), 0) << "a press or a drag seeks nothing";
    QTest::mouseRelease(win.get(), Qt::LeftButton, {}, at(seek, c.release_x, 5));
    ASSERT_EQ(seeks.count(), 1) << c.release_x;
    EXPECT_EQ(seeks[0][0].toDouble(), c.fraction) << c.release_x;
  }
  seeks.clear();
  QTest::mouseClick(win.get(), Qt::RightButton, {}, at(seek, 200, 5));
  EXPECT_EQ(seeks.count(), 0);

  // No track to divide by, or no finite place: nothing to send.
  auto* strip = find(s, "strip");
  auto fraction = [&](double x) {
    QVariant f;
    QMetaObject::invokeMethod(strip, "fraction", Q_RETURN_ARG(QVariant, f), Q_ARG(QVariant, x));
    return f.toDouble();
  };
  EXPECT_EQ(fraction(100), 0.25);
  // Infinity is not held to 1 as a place past the end would be.
  EXPECT_TRUE(std::isnan(fraction(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(fraction(std::numeric_limits<double>::quiet_NaN())));
  // 86 leaves a track of 0 and 40 one of -46, so both the zero and the negative divisor are
  // covered.
  for (double width : {86.0, 40.0}) {
    strip->setWidth(width);
    EXPECT_TRUE(std::isnan(fraction(10))) << width;
  }
}

TEST(SpeakerStrip, ReportsItsTrackWidthOnCreationAndOnWidthChanges) {
  Scene s;
  Note& n = note(s);
  // The spy has to exist before the load, or a report sent during creation would go unnoticed.
  QSignalSpy laid(&n, &Note::strip_laid_out);
  ASSERT_TRUE(load(s, "SpeakerStrip { objectName: \"strip\"; width: 300 }"));
  EXPECT_EQ(laid.count(), 0) << "reported after the step that made it";
  QCoreApplication::processEvents();
  ASSERT_EQ(laid.count(), 1);
  // The reported width is the track's, not the strip's: 300 - 86 = 214, and later 310 - 86 = 224.
  EXPECT_EQ(laid[0][0].toDouble(), 214);
  s.root()->setWidth(310);
  QCoreApplication::processEvents();
  ASSERT_EQ(laid.count(), 2);
  EXPECT_EQ(laid[1][0].toDouble(), 224);
  // More lanes and thinner rows change the strip's height but not its track width, so no further
  // report may follow.
  n.lanes->set(lanes(4));
  NOTE_SET(n, strip_height, 6.0);
  QCoreApplication::processEvents();
  EXPECT_EQ(laid.count(), 2);
  s.root()->setWidth(40);
  QCoreApplication::processEvents();
  EXPECT_EQ(laid.last()[0].toDouble(), -46);  // sent unchanged
}

TEST(SpeakerStrip, PlayPositionMarkerAndPlayedPart) {
  Scene s;
  Note& n = note(s);
  n.lanes->set(lanes(4));
  // A width of 386 leaves a track of 300, on which the positions in the table below are based.
  ASSERT_TRUE(load(s, "SpeakerStrip { objectName: \"strip\"; width: 386 }"));
  EXPECT_EQ(s.root()->height(), 60);
  // The global's bars reach both copies of the lanes as they are.
  n.bars->set({QVariant::fromValue(LaneBar{.level = 12, .lane = 0, .width = 2, .x = 30, .y = 1.5}),
               QVariant::fromValue(LaneBar{.level = 4, .lane = -1, .width = 2, .x = 33, .y = 19.5})});
  // Looked up inside "lanes" because the played part holds a second copy of the lanes. The
  // children are the two bars and the repeater, hence 3.
  auto pills = find_in(find(s, "lanes"), "bar_layer")->childItems();
  ASSERT_EQ(pills.size(), 3);
  EXPECT_EQ(pills[1]->x(), 33);
  EXPECT_EQ(pills[1]->y(), 19.5);
  EXPECT_EQ(pills[1]->height(), 4);
  // The marker's x is progress × 300 - 1.5, so 0.25 gives 73.5, and the played part is progress ×
  // 300 wide, 75. A progress of -1 shows neither. The played part also needs levels, and where it
  // is shown the lanes under it fade to 0.32.
  struct Case {
    double progress;
    bool levels;
    bool marker, overlay;
    double opacity, marker_x, overlay_width;
  } cases[] = {
      {-1, true, false, false, 1.0, 0, 0},   {0.5, false, true, false, 1.0, 148.5, 0},
      {0, true, true, true, 0.32, -1.5, 0},  {1, true, true, true, 0.32, 298.5, 300},
      {0.25, true, true, true, 0.32, 73.5, 75},
  };
  // The cases share one scene, so marker and overlay also have to come and go as the properties
  // change, not just appear on load.
  for (const Case& c : cases) {
    NOTE_SET(n, progress, c.progress);
    NOTE_SET(n, has_levels, c.levels);
    SCOPED_TRACE(testing::Message() << c.progress << " " << c.levels);
    auto* marker = find(s, "marker");
    auto* played = find(s, "played");
    // A null item means that the marker does not exist at all, as opposed to being hidden; its
    // position is therefore checked only when one is expected.
    EXPECT_EQ(marker->property("item").value<QObject*>() != nullptr, c.marker);
    EXPECT_EQ(played->property("item").value<QObject*>() != nullptr, c.overlay);
    EXPECT_EQ(find(s, "lanes")->property("bar_opacity").toDouble(), c.opacity);
    if (c.marker) {
      EXPECT_EQ(marker->x(), c.marker_x);
      EXPECT_EQ(marker->height(), 60);
    }
    if (c.overlay) {
      EXPECT_EQ(played->width(), c.overlay_width);
      EXPECT_EQ(find(s, "played_lanes")->property("bar_opacity").toDouble(), 1.0);
    }
  }
  // Heights: one row without lanes, 9 a row without levels.
  NOTE_SET(n, strip_height, 6.0);
  // Four rows of 6 + 3 give 36. With the lanes cleared, one row of 9 remains, without a label.
  EXPECT_EQ(s.root()->height(), 36);
  n.lanes->set({});
  EXPECT_EQ(s.root()->height(), 9);
  EXPECT_EQ(find(s, "label0"), nullptr);
}

TEST(SpeakerStrip, NamesEndAtTheColumnsEdgeOwnInAccent) {
  Scene s;
  Note& n = note(s);
  n.lanes->set({QVariant::fromValue(Lane{.name = "you", .mine = true}),
                QVariant::fromValue(Lane{.name = "Ann", .mine = false}),
                QVariant::fromValue(Lane{.name = "Maximilian-Alexandre de la Fontaine", .mine = false})});
  ASSERT_TRUE(load(s, "SpeakerStrip { objectName: \"strip\"; width: 400 }"));
  for (int i = 0; i < 3; ++i) {
    auto* name = find_in(find(s, QString("label%1").arg(i)), "name");
    ASSERT_TRUE(name);
    // Names are aligned to the right: a short one starts further in, a long one fills the 78 and
    // is cut short, as checked after the loop.
    EXPECT_EQ(name->x() + name->width(), 78) << i;
    EXPECT_LE(name->width(), 78);
    EXPECT_TRUE(on_grid(name->y(), 2));
    EXPECT_EQ(find(s, QString("label%1").arg(i))->y(), i * 15);
    EXPECT_EQ(colour(name), i == 0 ? s.theme().accent : s.theme().secondary) << i;
  }
  auto* long_name = find_in(find(s, "label2"), "name");
  EXPECT_EQ(long_name->width(), 78);
  EXPECT_TRUE(long_name->property("truncated").toBool());
}

TEST(Lanes, GuidesColoursAndPills) {
  Scene s;
  ASSERT_TRUE(load(s, "Lanes { objectName: \"lanes\"; width: 300; height: 60; lane_height: 12; lane_count: 3 }"));
  auto* root = s.root();
  // Guides are one row apart, lane_height + 3. The first lies at 7 for rows of 12 and at 4 for
  // rows of 6.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(find(s, QString("guide%1").arg(i))->y(), 7 + 15 * i);
  root->setProperty("lane_height", 6);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(find(s, QString("guide%1").arg(i))->y(), 4 + 9 * i);
  for (int count : {0, -2}) {
    root->setProperty("lane_count", count);
    EXPECT_EQ(find(s, "guide0"), nullptr) << count;
  }

  const QVariantList palette = s.theme().speaker_colors();
  // Lane -1 stands for the accent colour, 0 to 4 pick from the palette, and 5 lies past the last
  // colour tested and draws transparent instead of wrapping round.
  struct Case {
    int lane;
    QColor colour;
  } cases[] = {{-1, s.theme().accent},
               {0, palette[0].value<QColor>()},
               {4, palette[4].value<QColor>()},
               {5, QColor(Qt::transparent)}};
  QVariantList rows;
  for (const Case& c : cases)
    rows.push_back(QVariant::fromValue(LaneBar{.level = 12, .lane = c.lane, .width = 2, .x = 0, .y = 0}));
  rows.push_back(QVariant::fromValue(LaneBar{.level = 6, .lane = 0, .width = 40, .x = 10, .y = 1.5}));
  root->setProperty("bars", rows);
  auto* layer = find(s, "bar_layer");
  auto pills = layer->childItems();
  ASSERT_EQ(pills.size(), 6);  // five bars and the repeater
  // Stops at four because the fifth bar is there for its geometry and has no entry in cases.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(colour(pills[i]), cases[i].colour) << cases[i].lane;
  EXPECT_EQ(palette[0].value<QColor>(), s.theme().ink);
  // The radius is half the shorter side: 2 / 2 = 1 for the upright bars, and 6 / 2 = 3 for the one
  // 40 wide and 6 high.
  EXPECT_EQ(pills[0]->property("radius").toDouble(), 1);
  EXPECT_EQ(pills[4]->property("radius").toDouble(), 3);
  EXPECT_EQ(pills[4]->x(), 10);
  EXPECT_EQ(pills[4]->width(), 40);
  EXPECT_EQ(pills[4]->height(), 6);

  // A fade touches the bars, never the guides.
  root->setProperty("lane_count", 2);
  root->setProperty("bar_opacity", 0.32);
  EXPECT_EQ(layer->opacity(), 0.32);
  EXPECT_EQ(find(s, "guide0")->opacity(), 1);
  root->setProperty("bars", QVariantList{});
  // What is left is the repeater; the guides depend on lane_count and stay without bars.
  EXPECT_EQ(layer->childItems().size(), 1);
  EXPECT_NE(find(s, "guide1"), nullptr);
}
