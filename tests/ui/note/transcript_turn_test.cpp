// One transcript turn offscreen: the marks 0, 1 and 2, the header line's
// places, the speaker's colour, hover, and the click that plays the turn.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "tests/ui/note/transcript_support.h"

// Loads one turn from inline QML, hands it rows built in C++ and compares the drawn places,
// colours and texts with numbers worked out from the same row. Each scene is loaded first and its
// row set afterwards, so the turn's bindings are exercised by the change from no row to a row.
// Text widths come from a plain widget in the same document, which keeps the expectations
// independent of the installed font. Clicks and hover need a shown window; the layout tests read
// the items without one. The plugin imports link the statically built QML modules the documents
// import.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_NotePlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CorrectionPlugin)

using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;
using transcript_test::note_of;
using ui_test::Scene;

namespace {

// One Turn 400 wide, its row given from C++, beside plain widgets measuring
// the texts it should draw.
const char* kTurn = R"qml(Item { width: 440; height: 200
  property var row
  Turn { objectName: "turn"; x: 12; y: 20; width: 400; height: row ? row.height : 0; row: parent.row }
  Body { objectName: "w"; text: "Zoé Martin-Lefèvre"; size: 13; weight: 600 }
})qml";

// The item inside the marker's holder, or null while the turn has no mark. The holder itself stays
// in both states, so only its "item" tells whether a marker is made.
QQuickItem* marker(QQuickItem* turn) { return find_in(turn, "marker")->property("item").value<QQuickItem*>(); }

}  // namespace

// Takes each mark through a fresh scene, then sets it back to 0 in that scene, so both making and
// removing the marker are covered.
TEST(TranscriptTurn, MarksZeroOneAndTwo) {
  struct Case {
    int mark;
    bool tinted;
    const char* marker_text;  // empty: no marker
    double header_y, time_y, text_y;
  };
  // A positive mark makes the row 1.5 px taller: the header moves down 0.5 and the text 1.5, so
  // the text goes from 24 to 25.5.
  const Case cases[] = {
      {0, false, "", 6, 7, 24},
      {1, true, "here", 6.5, 7.5, 25.5},
      {2, true, "playing", 6.5, 7.5, 25.5},
      {3, true, "here", 6.5, 7.5, 25.5},  // any other positive mark reads "here"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    Scene s;
    s.install_icons();
    // Two device pixels per unit make the half-pixel places below exact.
    s.theme().scale = 2;
    ASSERT_TRUE(transcript_test::load(s, kTurn));
    s.root()->setProperty("row", QVariant::fromValue(transcript_test::turn("Zoé Martin-Lefèvre", 65, 0, 2, c.mark)));
    auto* turn = find(s, "turn");
    // Two lines give 2 * 19 - 2 + 30 = 66, or 67.5 when marked.
    EXPECT_EQ(turn->height(), 2 * 19 - 2 + 30 + (c.mark > 0 ? 1.5 : 0));

    auto* fill = find_in(turn, "marker_fill");
    EXPECT_EQ(fill->property("radius").toDouble(), 8);
    EXPECT_EQ(fill->width(), 400);
    EXPECT_EQ(fill->height(), turn->height());
    if (c.tinted) EXPECT_EQ(color_of(fill), s.theme().tint);
    else EXPECT_EQ(color_of(fill).alpha(), 0);

    auto* speaker = find_in(turn, "speaker");
    EXPECT_EQ(speaker->x(), 10);
    EXPECT_EQ(speaker->y(), c.header_y);
    // Holds only while the row's speaker and the widget "w" have the same text, size and weight.
    EXPECT_EQ(speaker->width(), s.num("w", "natural_width"));
    EXPECT_EQ(color_of(speaker), s.theme().ink);
    auto* time = find_in(turn, "time");
    EXPECT_EQ(time->x(), 10 + speaker->width() + 6);
    EXPECT_EQ(time->y(), c.time_y);
    EXPECT_EQ(time->height(), 15);
    EXPECT_EQ(color_of(time), s.theme().secondary);
    auto* text = find_in(turn, "text");
    EXPECT_EQ(text->x(), 10);
    EXPECT_EQ(text->y(), c.text_y);
    EXPECT_EQ(text->width(), 380);
    // The stack draws each line at the row's own y.
    auto lines = text->childItems();
    ASSERT_EQ(lines.size(), 3u);  // the repeater and two lines
    // The second line comes at index 1, so the repeater stands after its lines among the children.
    EXPECT_EQ(lines[1]->y(), 19);

    auto* m = marker(turn);
    // An unmarked row ends here: it has no marker to measure or to remove.
    if (!*c.marker_text) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    ASSERT_TRUE(m);
    auto* holder = find_in(turn, "marker");
    EXPECT_EQ(holder->x(), time->x() + 24 + 1 + 6);  // the time run is 24 wide
    EXPECT_EQ(holder->y(), 7.5);
    EXPECT_EQ(holder->height(), 15);
    auto* icon = find_in(m, "marker_icon");
    EXPECT_EQ(icon->property("name").toString(), "arrowtriangle.right.fill");
    EXPECT_EQ(icon->property("size").toDouble(), 9);
    EXPECT_EQ(icon->property("color").value<QColor>(), s.theme().accent);
    EXPECT_EQ(icon->x(), 0);
    // Centred in the 15 px line, lowered by 0.5, then rounded to the nearest half unit: an icon
    // 9.5 high gives 3.25, which becomes 3.5.
    EXPECT_EQ(icon->y(), std::floor(((15 - icon->height()) * 0.5 + 0.5) * 2 + 0.5) / 2);
    auto* label = find_in(m, "marker_text");
    EXPECT_EQ(label->property("text").toString(), c.marker_text);
    EXPECT_EQ(label->x(), icon->width() + 5);
    EXPECT_EQ(label->y(), 1);
    EXPECT_EQ(label->property("size").toDouble(), 12);
    EXPECT_EQ(label->property("weight").toInt(), 500);
    EXPECT_EQ(color_of(label), s.theme().accent);

    // The marker goes when the mark returns to 0.
    s.root()->setProperty("row", QVariant::fromValue(transcript_test::turn("Zoé Martin-Lefèvre", 65, 0, 2, 0)));
    EXPECT_EQ(marker(turn), nullptr);
    EXPECT_EQ(color_of(fill).alpha(), 0);
  }
}

// Covers the empty ends of a row: no time runs and no lines, with a mark still set.
TEST(TranscriptTurn, TheUserInAccentAndAMarkerWithoutTimeRuns) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(transcript_test::load(s, kTurn));
  TurnRow row = transcript_test::turn("Moi (you)", 0, 0, 0, 1, true);
  row.time_runs.clear();
  s.root()->setProperty("row", QVariant::fromValue(row));
  auto* turn = find(s, "turn");
  auto* speaker = find_in(turn, "speaker");
  EXPECT_EQ(color_of(speaker), s.theme().accent);
  // Only the name takes the accent for the user's own turn.
  EXPECT_EQ(color_of(find_in(turn, "time")), s.theme().secondary);
  // No time run: the marker sits 6 px after the time's x.
  EXPECT_EQ(find_in(turn, "marker")->x(), 10 + speaker->width() + 6 + 6);
  // No lines: only the header; the row keeps its given height.
  EXPECT_EQ(turn->height(), 29.5);
  // What remains is the repeater.
  EXPECT_EQ(find_in(turn, "text")->childItems().size(), 1u);
}

TEST(TranscriptTurn, MarkupInANameIsDrawnAsText) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(transcript_test::load(s, R"qml(Item { width: 440; height: 200
    property var row
    Turn { objectName: "turn"; width: 400; height: 60; row: parent.row }
    Body { objectName: "w"; text: "<b>Zoé</b> &amp; co"; size: 13; weight: 600 }
  })qml"));
  s.root()->setProperty("row", QVariant::fromValue(transcript_test::turn("<b>Zoé</b> &amp; co", 0, 0)));
  auto* speaker = find_in(find(s, "turn"), "speaker");
  EXPECT_EQ(speaker->property("text").toString(), "<b>Zoé</b> &amp; co");
  // The text property would read the same even if the tags were interpreted; the width shows that
  // they are drawn as characters.
  EXPECT_EQ(speaker->width(), s.num("w", "natural_width"));
  EXPECT_EQ(find_in(speaker, "")->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST(TranscriptTurn, AClickAnywherePlaysTheTurnAndHoverTintsIt) {
  Scene s;
  s.install_icons();
  // The engine's own singleton, so the spy below sees the signal the turn emits. It is fetched
  // before the document loads.
  Note& n = note_of(s);
  ASSERT_TRUE(transcript_test::load(s, kTurn));
  s.root()->setProperty("row", QVariant::fromValue(transcript_test::turn("Zoé Martin-Lefèvre", 3725.5, 0, 2, 1)));
  auto win = controls_test::show(s, 440, 200);
  auto* turn = find(s, "turn");
  auto* hover = find_in(turn, "hover_fill");
  EXPECT_EQ(color_of(hover).alpha(), 0);
  QTest::mouseMove(win.get(), controls_test::at(turn, 200, 40));
  QTest::qWait(20);
  EXPECT_EQ(color_of(hover), s.theme().hover);  // drawn over the marker's tint
  // Among siblings of equal z, the later child is painted on top.
  EXPECT_GT(turn->childItems().indexOf(hover), turn->childItems().indexOf(find_in(turn, "marker_fill")));

  QSignalSpy plays(&n, &Note::play_turn);
  // The row carries mark 1 so that the marker has something to click. Five parts must give five
  // plays: a part that swallowed its click or played twice would change the count.
  for (const char* part : {"speaker", "time", "marker", "text", "marker_fill"}) {
    auto* item = find_in(turn, part);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(item, 2, 2));
  }
  ASSERT_EQ(plays.count(), 5);
  // 3725.5 is exact in a float, so the comparison needs no tolerance.
  for (const auto& p : plays) EXPECT_EQ(p[0].toDouble(), 3725.5);

  // The turn ends at x 412 and y 87.5, so this point is in the window but outside the turn.
  QTest::mouseMove(win.get(), QPoint(430, 190));
  QTest::qWait(20);
  EXPECT_EQ(color_of(hover).alpha(), 0);
}
