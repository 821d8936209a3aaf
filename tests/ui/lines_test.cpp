/*
 * Loads small QML scenes with a RunLine or a LineStack, feeds them lists of maps and checks where
 * the resulting items land. run() builds the map for one run, and the tests set the list on a root
 * property that the component is bound to. Results are read through childItems() by index, so the
 * order of children inside the components matters.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QVariantMap>

#include "tests/ui/support/scene.h"

using ui_test::Scene;

namespace {
QVariantMap run(QString text, double x, double width, double size = 14, int tone = 0) {
  return {{"icon", ""},     {"text", text},   {"size", size},  {"icon_size", 0.0},
          {"icon_weight", 0}, {"tone", tone}, {"weight", 400}, {"width", width},
          {"x", x},         {"marked", false}, {"tabular", false}};
}
}  // namespace

TEST(RunLine, PlacesRunsOnOneBaseline) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(s.load(R"(Item {
    property var runs: []
    RunLine { objectName: "line"; runs: parent.runs }
    RunLine { objectName: "empty"; size: 16 }
  })"));
  EXPECT_EQ(s.num("empty", "height"), 20);
  // No runs are set yet, so the height comes from the line's size alone.
  EXPECT_EQ(s.num("line", "height"), 17);

  QVariantMap icon = run("", 60, 15);
  icon["icon"] = "plus";
  icon["icon_size"] = 12.0;
  icon["icon_weight"] = 600;
  icon["text"] = "ignored";
  QVariantMap marked = run("done", 80, 30, 14, 1);
  marked["marked"] = true;
  s.root()->setProperty("runs", QVariantList{run("Hello", 0, 40), run("small", 40, 20, 12, 2), icon, marked});

  auto boxes = s.find("line")->childItems();
  ASSERT_EQ(boxes.size(), 5);  // four runs and the repeater
  // The first child of a box hosts the text. value(0) gives null when that host is empty, which
  // the icon run below depends on.
  auto text_of = [](QQuickItem* box) { return box->childItems()[0]->childItems().value(0); };
  EXPECT_EQ(boxes[0]->x(), 0);
  EXPECT_EQ(text_of(boxes[0])->y(), 14 - 14 * 0.96875);
  EXPECT_EQ(boxes[1]->x(), 40);
  // The baseline is at 14 and the ascent is 0.96875 of the size, so size 12 starts at 14 - 11.625
  // = 2.375 and size 14 at 0.4375.
  EXPECT_EQ(text_of(boxes[1])->y(), 14 - 12 * 0.96875);
  EXPECT_EQ(text_of(boxes[1])->property("color").value<QColor>(), QColor(0x1f, 0x3f, 0xb5));
  EXPECT_EQ(text_of(boxes[3])->property("color").value<QColor>(), QColor(0x56, 0x4e, 0x42));
  // The icon run draws the icon alone, its baseline on the line's.
  EXPECT_EQ(text_of(boxes[2]), nullptr);
  QQuickItem* glyph = boxes[2]->childItems()[1]->childItems().value(0);
  ASSERT_TRUE(glyph);
  double ascent = glyph->property("baseline_y").toDouble();
  // Rounded to the nearest half pixel: an ascent of 9.3 leaves 4.7, which becomes 4.5.
  EXPECT_EQ(glyph->y(), std::floor((14 - ascent) * 2 + 0.5) / 2);
  // The strike line of a marked run: 0.29 × size above the baseline.
  QQuickItem* strike = boxes[3]->childItems()[2]->childItems().value(0);
  ASSERT_TRUE(strike);
  // 14 - 0.29 × 14 is 9.94, which rounds to 10.
  EXPECT_EQ(strike->y(), 10);
  EXPECT_EQ(strike->width(), 30);
}

TEST(LineStack, EachLineAtItsOwnY) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    property var lines: []
    LineStack { objectName: "stack"; width: 300; lines: parent.lines }
  })"));
  EXPECT_EQ(s.find("stack")->childItems().size(), 1);  // the repeater alone
  QVariantMap a{{"runs", QVariantList{run("First", 0, 30)}}, {"size", 14.0}, {"y", 0.0}};
  QVariantMap b{{"runs", QVariantList{run("second", 0, 30, 12)}}, {"size", 12.0}, {"y", 21.0}};
  s.root()->setProperty("lines", QVariantList{a, b});
  auto rows = s.find("stack")->childItems();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]->y(), 0);
  EXPECT_EQ(rows[0]->height(), 17);
  // Taken from the map, not stacked: the first row is only 17 high.
  EXPECT_EQ(rows[1]->y(), 21);
  EXPECT_EQ(rows[1]->height(), 15);
  EXPECT_EQ(rows[1]->width(), 300);
}
