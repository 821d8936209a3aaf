// The pill button, offscreen: its size, its looks under the pointer, its label's place.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/controls/support/controls.h"

using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using ui_test::Scene;

TEST(PillButton, AsWideAsItsLabelPlusTwentyEight) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item {
    PillButton { objectName: "empty" }
    PillButton { objectName: "short"; label: "Cancel" }
    PillButton { objectName: "long"; label: "A label long enough to be wider than any sheet would make it" }
    Body { objectName: "m_short"; text: "Cancel"; size: 13; weight: 600 }
    Body { objectName: "m_long"; text: "A label long enough to be wider than any sheet would make it"; size: 13; weight: 600 }
  })qml"));
  EXPECT_EQ(find(s, "empty")->width(), 28);
  EXPECT_EQ(find(s, "empty")->height(), 32);
  for (const char* name : {"short", "long"}) {
    auto* b = find(s, name);
    double l = s.num(QString("m_") + name, "natural_width");
    EXPECT_GT(l, 0);
    EXPECT_EQ(b->width(), l + 28) << name;
    EXPECT_EQ(b->height(), 32);
    auto* label = find_in(b, "label");
    EXPECT_EQ(label->x(), 14);
    EXPECT_EQ(label->width(), l);
    EXPECT_FALSE(label->property("truncated").toBool());
  }
}

TEST(PillButton, LooksAtRestUnderThePointerAndPressed) {
  struct Case {
    bool primary;
    QColor rest, active, label;
    int border;
  };
  const Case cases[] = {
      {true, QColor(0x1f, 0x3f, 0xb5), QColor(0x16, 0x2e, 0x86), QColor(0xff, 0xff, 0xff), 0},
      {false, QColor(0xfb, 0xf8, 0xf2), QColor(0xe7, 0xdf, 0xd0), QColor(0x1f, 0x1b, 0x16), 1},
  };
  for (const auto& c : cases) {
    Scene s;
    ASSERT_TRUE(load(s, QString(R"qml(Item { width: 300; height: 100
      PillButton { objectName: "b"; x: 20; y: 20; label: "Understood · Record"; primary: %1 } })qml")
                            .arg(c.primary ? "true" : "false")));
    auto win = controls_test::show(s, 300, 100);
    auto* b = find(s, "b");
    auto* face = find_in(b, "face");
    QSignalSpy clicked(b, SIGNAL(clicked()));
    auto look = [&](const char* when, const QColor& fill) {
      EXPECT_EQ(color_of(face), fill) << c.primary << " " << when;
      EXPECT_EQ(face->property("border").value<QObject*>()->property("width").toInt(), c.border) << when;
      EXPECT_EQ(color_of(find_in(b, "label")), c.label) << when;
    };
    look("rest", c.rest);
    EXPECT_EQ(face->property("radius").toDouble(), 16);
    QTest::mouseMove(win.get(), controls_test::centre(b));
    QTest::qWait(20);
    look("hover", c.active);
    QTest::mousePress(win.get(), Qt::LeftButton, {}, controls_test::centre(b));
    look("pressed", c.active);
    QTest::mouseRelease(win.get(), Qt::LeftButton, {}, controls_test::centre(b));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseMove(win.get(), QPoint(290, 90));
    QTest::qWait(20);
    look("left", c.rest);
  }
}

TEST(PillButton, LabelSnapsToTheScale) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { PillButton { objectName: "b"; label: "Stop" } })qml"));
  auto* label = find_in(find(s, "b"), "label");
  double h = label->height();
  for (double scale : {1.0, 2.0, 3.0}) {
    s.theme().scale = scale;
    emit s.theme().scale_changed();
    EXPECT_DOUBLE_EQ(label->y(), std::floor((32 - h) * 0.5 * scale + 0.5) / scale) << scale;
    EXPECT_TRUE(controls_test::on_grid(label->y(), scale));
  }
}
