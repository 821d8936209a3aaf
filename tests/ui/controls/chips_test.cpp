#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "tests/ui/controls/support/controls.h"

using controls_test::color_of;
using controls_test::find;
using controls_test::load;
using ui_test::Scene;

TEST(Chip, WidthFromIconAndTextAndFillFromActive) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item {
    Chip { objectName: "plain"; text: "to fix" }
    Chip { objectName: "icon"; text: "to fix"; icon: "questionmark.circle.fill"; active: true }
    Chip { objectName: "calm"; text: "to fix"; icon: "questionmark.circle.fill" }
    Body { objectName: "regular"; text: "to fix"; size: 12 }
    Body { objectName: "bold"; text: "to fix"; size: 12; weight: 600 }
    Icon { objectName: "glyph"; name: "questionmark.circle.fill"; size: 10; weight: 600 }
  })qml"));
  double regular = s.num("regular", "natural_width"), bold = s.num("bold", "natural_width");
  double icon = s.num("glyph", "box_width");
  EXPECT_EQ(s.num("plain", "width"), regular + 16);
  EXPECT_EQ(s.num("plain", "height"), 19);
  EXPECT_EQ(s.num("icon", "width"), 8 + icon + 4 + bold + 8);
  EXPECT_EQ(s.num("calm", "width"), 8 + icon + 4 + regular + 8);
  EXPECT_EQ(s.num("icon", "text_x"), 8 + icon + 4);
  EXPECT_EQ(color_of(find(s, "icon")->childItems()[0]), QColor(0xf5, 0xe3, 0xb3));
  EXPECT_EQ(color_of(find(s, "calm")->childItems()[0]), QColor(0xe7, 0xdf, 0xd0));

  // Dropping the icon drops its cell and spacing.
  find(s, "icon")->setProperty("icon", "");
  EXPECT_EQ(s.num("icon", "width"), bold + 16);
}

TEST(Idea, ClickOncePressedDimsContent) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 300; height: 100
    Idea { objectName: "idea"; x: 10; y: 10; width: 60; text: "A suggestion wider than the chip" } })qml"));
  auto win = controls_test::show(s);
  auto* idea = find(s, "idea");
  EXPECT_EQ(idea->height(), 28);
  auto* label = find(s, "label");
  auto* plus = controls_test::find_in(idea, "content")->childItems()[1];
  EXPECT_EQ(label->x(), plus->property("box_width").toDouble() + 20);
  EXPECT_EQ(label->y(), 6.5);  // snap((28 - 15) / 2) at scale 2
  QSignalSpy clicks(idea, SIGNAL(clicked()));
  QPoint p = controls_test::centre(idea);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  EXPECT_EQ(find(s, "content")->opacity(), 0.7);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p);
  EXPECT_EQ(find(s, "content")->opacity(), 1.0);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks[0].size(), 0);
}

TEST(WhereTag, SizesAndColours) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item {
    WhereTag { objectName: "empty" }
    WhereTag { objectName: "on"; text: "Transcript to Claude"; active: true }
    WhereTag { objectName: "off"; text: "On this computer" }
    Body { objectName: "b"; text: "On this computer"; size: 11; weight: 600 }
  })qml"));
  EXPECT_EQ(s.num("empty", "width"), 16);
  EXPECT_EQ(s.num("empty", "height"), 14 + 4);
  EXPECT_EQ(s.num("off", "width"), s.num("b", "natural_width") + 16);
  auto* on = find(s, "on");
  EXPECT_EQ(color_of(on->childItems()[0]), QColor(0xf5, 0xe3, 0xb3));
  EXPECT_EQ(color_of(on->childItems()[1]), QColor(0x1f, 0x1b, 0x16));
  EXPECT_EQ(on->childItems()[0]->property("radius").toDouble(), 9);
  auto* off = find(s, "off");
  EXPECT_EQ(color_of(off->childItems()[0]), QColor(0xe7, 0xdf, 0xd0));
  EXPECT_EQ(color_of(off->childItems()[1]), QColor(0x56, 0x4e, 0x42));
}

TEST(Banner, HeightFollowsTheWrappedTextNotTheWidth) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item {
    Banner { objectName: "empty"; width: 512; warning: true }
    Banner { objectName: "one"; width: 512; warning: true; text: "The folder is missing." }
    Banner { objectName: "three"; width: 200; warning: true
             text: "A longer notice that wraps onto three lines or more in a narrow banner." }
  })qml"));
  // At least 17 of content plus 9 above and below; one line is the text engine's height.
  for (const char* name : {"empty", "one"}) {
    auto* text = controls_test::find_in(find(s, name), "text");
    EXPECT_EQ(s.num(name, "height"), std::max(text->height(), 17.0) + 18) << name;
    EXPECT_GE(s.num(name, "height"), 35) << name;
    EXPECT_LT(s.num(name, "height"), 37) << name;
  }
  auto* text = controls_test::find_in(find(s, "three"), "text");
  EXPECT_GE(text->property("line_count").toInt(), 3);
  EXPECT_EQ(s.num("three", "height"), text->height() + 18);
  EXPECT_EQ(s.num("three", "width"), 200);
  EXPECT_EQ(text->x() + text->width(), 200 - 12);
}

TEST(Dashes, CountAndPlacement) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { Dashes { objectName: "d"; color: Theme.border } })qml"));
  auto* d = find(s, "d");
  struct Case {
    double length;
    int count;
  } cases[] = {{0, 0}, {-5, 0}, {8.9, 0}, {9, 1}, {17.99, 1}, {18, 2}, {36, 4}, {488, 54}};
  for (auto c : cases) {
    d->setProperty("length", c.length);
    EXPECT_EQ(d->property("count").toInt(), c.count) << c.length;
  }
  d->setProperty("length", 18);
  QList<QQuickItem*> dashes;
  for (auto* c : d->childItems())
    if (c->width() > 0) dashes.append(c);
  ASSERT_EQ(dashes.size(), 2);
  EXPECT_EQ(dashes[1]->x(), 9);
  EXPECT_EQ(dashes[1]->width(), 5);
  EXPECT_EQ(dashes[1]->height(), 1.5);
  d->setProperty("vertical", true);
  EXPECT_EQ(dashes[1]->x(), 0);
  EXPECT_EQ(dashes[1]->y(), 9);
  EXPECT_EQ(dashes[1]->width(), 1.5);
  EXPECT_EQ(dashes[1]->height(), 5);
}
