/*
 * Lays out small pieces of markup and checks the height, the line breaks and the text that a
 * paragraph ends up with. Each test builds its own Scene, finds items by objectName and reads
 * their properties back, so no test depends on another. Some tests then change a width or the
 * scale on the live items and read again, relying on the bindings to follow. The word functions
 * are checked apart from any layout, and their results are the ones expected of a paragraph that
 * moves its last two words.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/scene.h"
#include "app/ui/foundation/words.h"

using ui_test::Scene;

namespace {
// Finds the widget's visible text (the last child Text).
QQuickItem* shown_text(QQuickItem* item) { return item->childItems().last(); }
}  // namespace

TEST(Paragraph, HeightIsWholeLinesOfTheLineHeight) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Paragraph { objectName: "empty"; width: 200 }
    Paragraph { objectName: "one"; width: 200; text: "Short." }
    Paragraph { objectName: "three"; width: 120; text: "This text takes three lines here for sure" }
    Paragraph { objectName: "gap"; width: 120; spacing: 4; text: "This text takes three lines here for sure" }
    Paragraph { objectName: "small"; width: 300; size: 12; text: "One line." }
  })"));
  // Empty text still takes one line, so a paragraph does not collapse while it has nothing to
  // show.
  EXPECT_EQ(s.num("empty", "height"), 17);
  EXPECT_EQ(s.num("one", "height"), 17);
  EXPECT_EQ(s.prop("three", "lines").toInt(), 3);
  EXPECT_EQ(s.num("three", "height"), 51);
  // Spacing counts between lines only: 3 × 17 + 2 × 4 = 59.
  EXPECT_EQ(s.num("gap", "height"), 59);
  EXPECT_EQ(s.num("small", "height"), 15);
}

TEST(Paragraph, LastWordNeverAlone) {
  Scene s;
  // "alone" alone on the last line: pushed down with the word before it.
  ASSERT_TRUE(s.load(R"(Item {
    Paragraph { id: probe; objectName: "p"; text: "Recordings land here only when you put them alone" }
    Paragraph { objectName: "off"; no_lone_word: false; text: probe.text; width: probe.width }
    Paragraph { objectName: "two"; text: "Two words"; width: 30 }
  })"));
  auto* p = s.find("p");
  // Find a width at which the last line holds only the last word.
  bool found = false;
  // The width that leaves one word over depends on the font's metrics, so it is searched for in
  // steps of one. The item keeps the width that matched, and all the checks below read it there.
  for (double w = 120; w < 400 && !found; w += 1) {
    p->setWidth(w);
    if (s.prop("p", "lone_last_word").toBool()) found = true;
  }
  ASSERT_TRUE(found);
  int lines = s.prop("p", "lines").toInt();
  EXPECT_GE(lines, 2);
  // Moving a word down adds no line: the height still matches the line count.
  EXPECT_EQ(s.num("p", "height"), lines * 17.0);
  QString shown = s.prop("p", "shown_text").toString();
  // The only hard break is the one put before the last two words; the other lines come from
  // wrapping.
  EXPECT_EQ(shown.count('\n'), 1);
  EXPECT_TRUE(shown.endsWith("\nthem alone")) << shown.toStdString();
  // This paragraph is bound to the same text and width, so it would have the same lone word, yet
  // with the option off its text stays unbroken.
  EXPECT_EQ(shown_text(s.find("off"))->property("text").toString(), s.prop("p", "text").toString());
  // Two words are never changed.
  EXPECT_EQ(s.prop("two", "shown_text").toString(), "Two words");
}

TEST(Paragraph, LineLimitCutsWithAnEllipsis) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Paragraph { objectName: "p"; width: 80; max_lines: 2
      text: "A long text that certainly needs five or more lines at this narrow width" }
    Paragraph { objectName: "roomy"; width: 300; max_lines: 4; text: "Fits in one line" }
  })"));
  EXPECT_TRUE(s.prop("p", "cut").toBool());
  // Two lines of 17, however many the whole text needs.
  EXPECT_EQ(s.num("p", "height"), 34);
  // A cut paragraph reports no lone last word, even though its text has many words.
  EXPECT_FALSE(s.prop("p", "lone_last_word").toBool());
  EXPECT_TRUE(shown_text(s.find("p"))->property("truncated").toBool());
  EXPECT_FALSE(s.prop("roomy", "cut").toBool());
  EXPECT_EQ(s.num("roomy", "height"), 17);
}

TEST(Paragraph, VisibleTextOffsetAtBothScales) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Paragraph { objectName: "p12"; width: 200; size: 12; text: "Twelve" }
    Paragraph { objectName: "p14"; width: 200; text: "Fourteen" }
    Hint { objectName: "hint"; width: 200; text: "Its recordings stay, with no folder." }
  })"));
  // The scene starts at scale 2, so half a unit up is one physical pixel; at scale 1 below, the
  // same pixel is a whole unit.
  EXPECT_EQ(shown_text(s.find("p12"))->y(), -0.5);
  EXPECT_EQ(shown_text(s.find("p14"))->y(), 0);
  EXPECT_EQ(s.num("hint", "height"), 15);
  EXPECT_EQ(shown_text(s.find("hint"))->property("color").value<QColor>(), QColor(0x56, 0x4e, 0x42));
  s.theme().scale = 1;
  // The scale is assigned as a plain field, so the signal has to be emitted by hand for the
  // bindings to read it again.
  emit s.theme().scale_changed();
  EXPECT_EQ(shown_text(s.find("p12"))->y(), -1);
  EXPECT_EQ(shown_text(s.find("p14"))->y(), 0);
}

TEST(Paragraph, HintOneWordAndEmptyAreOneLine) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    Hint { objectName: "a"; width: 100; text: "Word" }
    Hint { objectName: "b"; width: 100 }
  })"));
  EXPECT_EQ(s.num("a", "height"), 15);
  EXPECT_EQ(s.num("b", "height"), 15);
}

// The text functions answer by themselves, in C++ and to the markup, with no
// logic bound.
TEST(Words, ButLastAndPushed) {
  struct Case {
    const char* text;
    const char* but_last;
    const char* pushed;
  };
  // Pushing swaps the space before the next to last word for a line break and needs at least three
  // words. Leading spaces do not count as a word, and spaces at either end survive a push, while
  // dropping the last word also drops the spaces around it.
  const Case cases[] = {
      {"", "", ""},
      {"one", "", "one"},
      {"one two", "one", "one two"},
      {"a b", "a", "a b"},
      {"one two three", "one two", "one\ntwo three"},
      {"one two three four", "one two three", "one two\nthree four"},
      {"  lead two three  ", "  lead two", "  lead\ntwo three  "},
      {"   only", "", "   only"},
  };
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { objectName: "r"
    function but_last(t) { return Words.but_last(t) }
    function pushed(t) { return Words.pushed(t) } })"));
  for (const auto& c : cases) {
    EXPECT_EQ(Words::but_last(c.text).toStdString(), c.but_last) << c.text;
    EXPECT_EQ(Words::pushed(c.text).toStdString(), c.pushed) << c.text;
    QVariant but_last, pushed;
    // Untyped functions in the markup take and return QVariant, so both the argument and the
    // result are passed as one.
    QMetaObject::invokeMethod(s.root(), "but_last", Q_RETURN_ARG(QVariant, but_last), Q_ARG(QVariant, QString(c.text)));
    QMetaObject::invokeMethod(s.root(), "pushed", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, QString(c.text)));
    EXPECT_EQ(but_last.toString().toStdString(), c.but_last) << c.text;
    EXPECT_EQ(pushed.toString().toStdString(), c.pushed) << c.text;
  }
}

// A paragraph shows its text as it is where the words cannot move: when the
// lone last word has only one word before it.
TEST(Paragraph, TextStaysWhenTheLastWordsCannotMove) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Paragraph { objectName: "p"; width: 40; text: "Recordings here" })"));
  EXPECT_EQ(s.prop("p", "lines").toInt(), 2);
  // The flag describes the layout, not a change to the text: it is true here although the shown
  // text is the original.
  EXPECT_TRUE(s.prop("p", "lone_last_word").toBool());
  EXPECT_EQ(s.prop("p", "shown_text").toString(), s.prop("p", "text").toString());
}
