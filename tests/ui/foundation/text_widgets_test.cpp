#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

#include <cmath>
#include <functional>

#include "app/text/text.h"
#include "app/ui/foundation/metrics.h"
#include "tests/support/scene.h"

using ui_test::Scene;

TEST(Body, HeightsAndBaselinesFromTheMetrics) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Body { objectName: "b11"; size: 11; text: "x" }
    Body { objectName: "b12"; size: 12; text: "x" }
    Body { objectName: "b13"; size: 13; text: "x" }
    Body { objectName: "b14"; text: "x" }
    Body { objectName: "b15"; size: 15; text: "x" }
    Body { objectName: "b17"; size: 17; text: "x" }
    Title { objectName: "t15"; size: 15; text: "x" }
    Title { objectName: "t17"; text: "x" }
    Title { objectName: "t22"; size: 22; text: "x" }
    Title { objectName: "t24"; size: 24; text: "x" }
    Title { objectName: "t28"; size: 28; text: "x" }
    Digits { objectName: "d13"; size: 13; text: "12:30" }
  })"));
  std::pair<const char*, double> heights[] = {{"b11", 14}, {"b12", 15}, {"b13", 16}, {"b14", 17},
                                              {"b15", 19}, {"b17", 20}, {"t15", 18}, {"t17", 21},
                                              {"t22", 28}, {"t24", 30}, {"t28", 35}, {"d13", 16}};
  for (auto [name, h] : heights) EXPECT_EQ(s.num(name, "height"), h) << name;
  EXPECT_EQ(s.num("b14", "baseline_y"), 14);
  EXPECT_EQ(s.num("b13", "baseline_y"), 13);
  EXPECT_EQ(s.find("t17")->property("weight").toInt(), 700);
}

TEST(Body, NaturalWidthIsWholePhysicalPixels) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { Body { objectName: "b"; text: "Hello, world of widths" }
                              Body { objectName: "e"; text: "" } })"));
  double w2 = s.num("b", "natural_width");
  EXPECT_EQ(std::fmod(w2 * 2, 1.0), 0.0);
  // Measured at 28 px: the shaped width at that size, rounded up.
  auto adv = text::advances(28, 0, 400, 0, false, "Hello, world of widths");
  float sum = 0;
  for (auto& [o, a] : *adv) sum += a;
  EXPECT_EQ(w2, std::ceil(sum - 0.001) / 2);
  EXPECT_EQ(s.num("e", "natural_width"), 0);
  EXPECT_EQ(s.num("e", "height"), 17);

  s.theme().scale = 1.0;
  emit s.theme().scale_changed();
  double w1 = s.num("b", "natural_width");
  EXPECT_EQ(w1, std::ceil(w1));
  EXPECT_NEAR(w1, w2, 1.0);
}

TEST(Body, ElideAndWrap) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Body { objectName: "elide"; width: 40; overflow: Text.ElideRight; text: "A long line of text that does not fit" }
    Body { objectName: "clip"; width: 40; text: "A long line of text that does not fit" }
    Body { objectName: "wrap"; width: 80; wrap: Text.WordWrap; height: text_height
           text: "A long line of text that wraps onto several lines here" }
    Body { objectName: "two"; width: 80; wrap: Text.WordWrap; max_lines: 2; height: text_height
           overflow: Text.ElideRight; text: "A long line of text that wraps onto several lines here" }
  })"));
  EXPECT_TRUE(s.prop("elide", "truncated").toBool());
  EXPECT_FALSE(s.prop("clip", "truncated").toBool());
  EXPECT_GT(s.prop("wrap", "line_count").toInt(), 2);
  double h = s.num("wrap", "height");
  EXPECT_EQ(std::fmod(h * 2, 1.0), 0.0);
  EXPECT_GT(h, 3 * 16.0);
  EXPECT_EQ(s.prop("two", "line_count").toInt(), 2);
  EXPECT_LT(s.num("two", "height"), 36);
}

TEST(Measure, ShapedWidthIsTheDrawnWidth) {
  ui_test::ensure_app();
  struct Case {
    const char* family;
    std::uint8_t face;
    int weight;
    bool tabular;
    const char* text;
  } cases[] = {{"Inter", 0, 400, false, "Decisions and actions, for everyone."},
               {"Inter", 0, 600, false, "Who was speaking? Naïve café — «fine»"},
               {"Inter Tabular", 0, 500, true, "12:30 · 1:04:59"},
               {"Familjen Grotesk", 1, 700, false, "My actions"}};
  for (const auto& c : cases) {
    for (int scale : {1, 2}) {
      QFont f(c.family);
      f.setPixelSize(14 * scale);
      f.setWeight(QFont::Weight(c.weight));
      QFontMetricsF fm(f);
      auto adv = text::advances(14 * scale, 0, c.weight, c.face, c.tabular, c.text);
      float sum = 0;
      for (auto& [o, a] : *adv) sum += a;
      // The toolkit keeps each glyph's advance in 64ths of a pixel.
      EXPECT_NEAR(sum, fm.horizontalAdvance(QString::fromUtf8(c.text)), adv->size() / 64.0)
          << c.family << " " << c.weight << " at scale " << scale;
    }
  }
}

// Beside a fixed item in a row layout each text widget takes the rest of the
// row; a parent that wants the natural width turns the stretch off.
TEST(Body, TextWidgetsFillTheRestOfARow) {
  const char* widgets[] = {"Body", "Title", "Digits", "Paragraph", "Hint"};
  for (const char* w : widgets) {
    Scene s;
    ASSERT_TRUE(s.load(QStringLiteral(R"(import QtQuick.Layouts
    Item {
      RowLayout { width: 300; spacing: 0
        Item { Layout.minimumWidth: 100; Layout.maximumWidth: 100; height: 10 }
        %1 { objectName: "filled"; text: "12 ab" } }
      RowLayout { y: 40; width: 300; spacing: 0
        Item { Layout.minimumWidth: 100; Layout.maximumWidth: 100; height: 10 }
        %1 { objectName: "natural"; text: "12 ab"; Layout.fillWidth: false } }
    })").arg(QLatin1String(w))))
        << w;
    EXPECT_EQ(s.num("filled", "x"), 100) << w;
    EXPECT_EQ(s.num("filled", "width"), 200) << w;
    double natural = s.num("natural", "natural_width");
    EXPECT_GT(natural, 10) << w;
    EXPECT_LT(natural, 100) << w;
    EXPECT_EQ(s.num("natural", "width"), natural) << w;
  }
}

TEST(Body, InALayoutElideShrinksAndClipPushes) {
  Scene s;
  ASSERT_TRUE(s.load(R"(import QtQuick.Layouts
  Item {
    RowLayout { width: 60; spacing: 0
      Body { objectName: "clip"; text: "A clipping body keeps its width" } }
    RowLayout { y: 30; width: 60; spacing: 0
      Body { objectName: "elide"; overflow: Text.ElideRight; text: "An eliding body gives way" } }
  })"));
  // A stretching item's width is rounded to a whole pixel by the layout.
  EXPECT_GE(s.num("clip", "width"), s.num("clip", "natural_width"));
  EXPECT_LT(s.num("clip", "width"), s.num("clip", "natural_width") + 1);
  EXPECT_GT(s.num("clip", "width"), 60);
  EXPECT_EQ(s.num("elide", "width"), 60);
  EXPECT_TRUE(s.prop("elide", "truncated").toBool());
}

// The widths and line counts the widgets read from Metrics are those a Text
// item in the same font lays out, to the bit, so no widget needs a hidden copy
// of its text to measure it.
TEST(Metrics, WidthsAndLineCountsAreThoseOfALaidOutText) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { Text { objectName: "t"; textFormat: Text.PlainText } })"));
  auto* t = s.find("t");
  ASSERT_TRUE(t);
  const char* texts[] = {"",
                         "Summary",
                         "Decisions and actions, for everyone.",
                         "Who was speaking? Naïve café — «fine»",
                         "12:30 · 1:04:59",
                         "FOLDERS · STRASSE",
                         "Trailing space ",
                         "  lead and\ttab",
                         "Two\nlines of text",
                         "Recordings land here only when you put them here yourself, one by one."};
  struct Font {
    const char* family;
    int weight;
    double spacing;
  } fonts[] = {{"Inter", 400, 0},           {"Inter", 600, 0.7 * 2},  {"Inter", 460, 0},
               {"Familjen Grotesk", 700, -0.02 * 28 * 2}, {"system-ui", 460, 0.5 * 2},
               {"Inter Tabular", 500, 0}};
  int compared = 0;
  for (const auto& f : fonts)
    for (int px : {11, 13, 14, 22, 26, 28, 56}) {
      t->setProperty("wrapMode", 0);  // Text.NoWrap
      t->setProperty("width", QVariant());
      QFont font(f.family);
      font.setPixelSize(px);
      font.setWeight(QFont::Weight(f.weight));
      font.setLetterSpacing(QFont::AbsoluteSpacing, f.spacing);
      t->setProperty("font", font);
      for (const char* text : texts) {
        t->setProperty("text", QString::fromUtf8(text));
        t->resetWidth();
        EXPECT_EQ(Metrics::text_width(QString::fromUtf8(text), f.family, px, f.weight, f.spacing), t->implicitWidth())
            << f.family << " " << f.weight << " " << px << " px: " << text;
        ++compared;
      }
      if (f.spacing != 0) continue;
      // Wrapped at word boundaries to widths that fall inside and between words.
      t->setProperty("wrapMode", 1);  // Text.WordWrap
      for (const char* text : texts)
        for (double width : {0.0, 20.0, 57.5, 80.0, 121.25, 200.0, 333.0, 1000.0}) {
          t->setProperty("text", QString::fromUtf8(text));
          t->setWidth(width);
          EXPECT_EQ(Metrics::line_count(QString::fromUtf8(text), f.family, px, f.weight, width),
                    std::max(t->property("lineCount").toInt(), 1))
              << f.family << " " << f.weight << " " << px << " px at " << width << ": " << text;
          ++compared;
        }
    }
  EXPECT_GT(compared, 1000);
}

// Each text widget lays its text out once: the one Text it draws.
TEST(Metrics, TextWidgetsHoldOneTextEach) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Body { objectName: "Body"; text: "Body" }
    Title { objectName: "Title"; text: "Title" }
    Digits { objectName: "Digits"; text: "12:30" }
    SectionLabel { objectName: "SectionLabel"; text: "Folders" }
    Paragraph { objectName: "Paragraph"; width: 60; text: "A paragraph over a few lines" }
    Hint { objectName: "Hint"; width: 60; text: "A hint over a few lines" }
    PageTitle { objectName: "PageTitle"; lead: "My "; accent: "actions" }
  })"));
  std::function<int(QQuickItem*)> texts = [&](QQuickItem* item) {
    int n = QString(item->metaObject()->className()).startsWith("QQuickText") ? 1 : 0;
    for (auto* child : item->childItems()) n += texts(child);
    return n;
  };
  for (const char* name : {"Body", "Title", "Digits", "SectionLabel", "Paragraph", "Hint", "PageTitle"}) {
    ASSERT_TRUE(s.find(name)) << name;
    EXPECT_EQ(texts(s.find(name)), 1) << name;
    EXPECT_GT(s.num(name, "width"), 0) << name;
  }
}
