#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include <QColor>
#include <QFont>
#include <QVariantMap>

#include "tests/support/scene.h"

using ui_test::Scene;

namespace {
// A run's box holds its text, then the part made only for an icon or a mark:
// the icon (0) and the strike line (1), each in a loader, or none.
QQuickItem* text_of(QQuickItem* box) { return box->childItems().value(0); }
QQuickItem* extra(QQuickItem* box, int k) {
  QQuickItem* made = box->childItems().value(1)->childItems().value(0);
  return made ? made->childItems().value(k)->childItems().value(0) : nullptr;
}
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
  EXPECT_EQ(boxes[0]->x(), 0);
  EXPECT_EQ(text_of(boxes[0])->y(), 14 - 14 * 0.96875);
  EXPECT_EQ(boxes[1]->x(), 40);
  EXPECT_EQ(text_of(boxes[1])->y(), 14 - 12 * 0.96875);
  EXPECT_EQ(text_of(boxes[1])->property("color").value<QColor>(), QColor(0x1f, 0x3f, 0xb5));
  EXPECT_EQ(text_of(boxes[3])->property("color").value<QColor>(), QColor(0x56, 0x4e, 0x42));
  // The icon run draws the icon alone, its baseline on the line's.
  EXPECT_FALSE(text_of(boxes[2])->isVisible());
  EXPECT_EQ(text_of(boxes[2])->property("text").toString(), "");
  EXPECT_EQ(extra(boxes[2], 1), nullptr);
  EXPECT_EQ(extra(boxes[0], 0), nullptr);
  QQuickItem* glyph = extra(boxes[2], 0);
  ASSERT_TRUE(glyph);
  double ascent = glyph->property("baseline_y").toDouble();
  EXPECT_EQ(glyph->y(), std::floor((14 - ascent) * 2 + 0.5) / 2);
  // The strike line of a marked run: 0.29 × size above the baseline.
  EXPECT_EQ(extra(boxes[3], 0), nullptr);
  QQuickItem* strike = extra(boxes[3], 1);
  ASSERT_TRUE(strike);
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
  EXPECT_EQ(rows[1]->y(), 21);
  EXPECT_EQ(rows[1]->height(), 15);
  EXPECT_EQ(rows[1]->width(), 300);
}

// Per line size: the line's height, its baseline, and where a run of each
// size draws its own baseline and its strike line (scale 2).
TEST(RunLine, HeightsBaselinesAndStrikeLinesPerSize) {
  struct Case {
    double size;
    double height;
    double baseline;
  };
  const Case cases[] = {{11, 14, 11}, {12, 15, 12}, {13, 16, 13}, {14, 17, 14}, {15, 19, 15}, {16, 20, 16}};
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    property var runs: []
    property real size: 14
    RunLine { objectName: "line"; runs: parent.runs; size: parent.size }
  })"));
  s.theme().scale = 2;
  for (const Case& line : cases) {
    for (auto [run_size, tabular] : {std::pair{11.0, false}, {13.0, true}, {16.0, false}, {18.0, true}}) {
      SCOPED_TRACE(testing::Message() << "line " << line.size << ", run " << run_size << (tabular ? " tabular" : ""));
      QVariantMap marked = run(tabular ? "0:42 / 1:05" : "Strike", 0, 60, run_size);
      marked["marked"] = true;
      marked["tabular"] = tabular;
      s.root()->setProperty("size", line.size);
      s.root()->setProperty("runs", QVariantList{marked});
      EXPECT_EQ(s.num("line", "height"), line.height);
      EXPECT_EQ(s.num("line", "baseline_y"), line.baseline);

      QQuickItem* box = s.find("line")->childItems().value(0);
      ASSERT_TRUE(box);
      QQuickItem* text = text_of(box);
      ASSERT_TRUE(text);
      EXPECT_EQ(text->y(), line.baseline - run_size * 0.96875);
      // Where the font puts its baseline in the text element, not only its top.
      EXPECT_NEAR(text->y() + text->property("baselineOffset").toDouble(), line.baseline, 0.02);
      QFont font = text->property("font").value<QFont>();
      EXPECT_EQ(font.pixelSize(), int(run_size));
      EXPECT_EQ(font.family(), tabular ? "Inter Tabular" : "Inter");

      QQuickItem* strike = extra(box, 1);
      ASSERT_TRUE(strike);
      EXPECT_EQ(strike->y(), std::floor((line.baseline - 0.29 * run_size) * 2 + 0.5) / 2);
      EXPECT_EQ(strike->height(), 1);
      EXPECT_EQ(strike->width(), 60);
    }
  }
  // Clearing the mark removes the strike line.
  QVariantMap plain = run("Strike", 0, 60);
  s.root()->setProperty("runs", QVariantList{plain});
  QQuickItem* box = s.find("line")->childItems().value(0);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->childItems()[1]->childItems().size(), 0);
}
