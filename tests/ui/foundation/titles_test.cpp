#include <gtest/gtest.h>

#include "tests/support/scene.h"

using ui_test::Scene;

TEST(WavyTitle, WaveUnderTheAccentWordsWhileItFits) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    WavyTitle { objectName: "t"; width: 600; lead: "Weekly"; accent: "planning call"; wave_x: 90; wave_width: 150 }
    WavyTitle { objectName: "solo"; width: 600; accent: "Planning"; wave_width: 100 }
    WavyTitle { objectName: "narrow"; width: 100; lead: "A much longer"; accent: "title than fits"; wave_x: 150; wave_width: 150 }
  })"));
  EXPECT_EQ(s.num("t", "height"), 37);
  EXPECT_TRUE(s.prop("t", "wave_shown").toBool());
  auto* wave = s.find("t")->findChild<QQuickItem*>("wave");
  EXPECT_EQ(wave->x(), 90);
  EXPECT_EQ(wave->y(), 23);
  EXPECT_NEAR(wave->property("mid").toDouble(), 9.3, 1e-9);
  EXPECT_EQ(s.prop("solo", "title_text").toString(), "Planning");
  EXPECT_EQ(s.prop("t", "title_text").toString(), "Weekly planning call");
  EXPECT_FALSE(s.prop("narrow", "wave_shown").toBool());
  auto* title = s.find("narrow")->findChild<QQuickItem*>("title");
  EXPECT_EQ(title->width(), 100);
  // Up to one pixel past the edge still shows.
  s.find("narrow")->setProperty("wave_x", 0);
  s.find("narrow")->setProperty("wave_width", 101);
  EXPECT_TRUE(s.prop("narrow", "wave_shown").toBool());
  s.find("narrow")->setProperty("wave_width", 101.5);
  EXPECT_FALSE(s.prop("narrow", "wave_shown").toBool());
}

TEST(PageTitle, MeasuresBothPartsAndAlwaysWaves) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    PageTitle { objectName: "mine"; lead: "My "; accent: "actions" }
    PageTitle { objectName: "bare"; accent: "recordings"; size: 24 }
  })"));
  double lead = s.num("mine", "lead_width"), full = s.num("mine", "full_width");
  EXPECT_GT(lead, 0);
  EXPECT_GT(full, lead);
  EXPECT_EQ(s.num("mine", "width"), full);
  EXPECT_EQ(s.num("mine", "height"), 37);
  auto* wave = s.find("mine")->findChild<QQuickItem*>("wave");
  EXPECT_EQ(wave->x(), lead - 1.25);
  EXPECT_DOUBLE_EQ(wave->width(), full - lead + 2.5);
  // Centre line 55 % of the descender below the baseline.
  EXPECT_NEAR(wave->y() + 1.25 + 6, 32.465, 1e-9);

  EXPECT_EQ(s.num("bare", "height"), 32);
  auto* bare = s.find("bare")->findChild<QQuickItem*>("wave");
  EXPECT_EQ(bare->x(), -1.25);
  EXPECT_NEAR(bare->y() + 1.25 + 6, 27.97, 1e-9);
}

// At scale 2 the measure at the physical size can come out narrower than the
// text lays itself out: a title with room to spare is never elided.
TEST(WavyTitle, ATitleWithRoomIsNeverElided) {
  Scene s;
  s.theme().scale = 2;
  ASSERT_TRUE(s.load(R"(Item {
    WavyTitle { objectName: "t"; width: 700; lead: "Planning the spring"; accent: "release"; wave_width: 100 }
  })"));
  auto* title = s.find("t")->findChild<QQuickItem*>("title");
  ASSERT_TRUE(title);
  EXPECT_FALSE(title->property("truncated").toBool());
  EXPECT_LE(title->width(), 700);
}
