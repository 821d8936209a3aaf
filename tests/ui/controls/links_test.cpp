/*
 * Loads links, headings, link rows, the undo strip and list rows from inline QML and checks their
 * geometry, colours and click signals. Parts are looked up by object name, and many expected
 * positions are built from the text and symbol widths the controls report themselves, so they hold
 * for other font metrics. Tests that send mouse events show the scene in a window first and count
 * the signals with spies. Optional parts are often absent instead of hidden, so a null lookup can
 * be the expected result.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "tests/ui/controls/support/controls.h"

using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using controls_test::on_grid;
using ui_test::Scene;

namespace {
// The link colours the tests expect: accent at rest, pressed while the button is held, secondary
// for rows of tone 1.
const QColor accent(0x1f, 0x3f, 0xb5), pressed(0x16, 0x2e, 0x86), secondary(0x56, 0x4e, 0x42);
}  // namespace

TEST(TimeLink, SymbolSizeWidthAndSnapping) {
  Scene s;
  s.install_icons();
  // Covers a smaller size with an offset symbol, the default size, a link with no text and one
  // forced wider than its content.
  ASSERT_TRUE(load(s, R"qml(Item {
    TimeLink { objectName: "note"; text: "12:04"; size: 12; icon_offset: 0.3 }
    TimeLink { objectName: "plain"; text: "1:02:33" }
    TimeLink { objectName: "empty" }
    TimeLink { objectName: "wide"; text: "3:00"; width: 120 }
  })qml"));
  // The symbol shrinks with the text size: 7 at size 12, against 8 at the default size.
  EXPECT_EQ(find_in(find(s, "note"), "glyph")->property("size").toDouble(), 7);
  EXPECT_EQ(find_in(find(s, "plain"), "glyph")->property("size").toDouble(), 8);
  EXPECT_EQ(find_in(find(s, "plain"), "glyph")->property("weight").toInt(), 700);
  EXPECT_EQ(s.num("note", "height"), 15);
  EXPECT_EQ(s.num("plain", "height"), 16);
  for (const char* name : {"note", "plain", "empty"}) {
    auto* link = find(s, name);
    auto* glyph = find_in(link, "glyph");
    auto* digits = find_in(link, "digits");
    // The digits start 4 after the symbol's box and the link ends where they end. The link without
    // text follows the same sum.
    EXPECT_EQ(digits->x(), glyph->property("box_width").toDouble() + 4) << name;
    EXPECT_EQ(link->width(), digits->x() + digits->property("natural_width").toDouble()) << name;
    // The offset of 0.3 is no multiple of a half or a whole pixel, so it puts the snapping to the
    // test. At scale 2 the grid has steps of 0.5.
    EXPECT_TRUE(on_grid(glyph->y(), 2)) << name;
  }
  // A wider link keeps symbol and digits in place.
  EXPECT_EQ(s.num("wide", "width"), 120);
  EXPECT_EQ(find_in(find(s, "wide"), "glyph")->x(), 0);
  // The scale is a plain member, so bindings recompute only once the signal is emitted. The symbol
  // then has to land on whole pixels.
  s.theme().scale = 1;
  emit s.theme().scale_changed();
  EXPECT_TRUE(on_grid(find_in(find(s, "note"), "glyph")->y(), 1));
}

TEST(TimeLink, PressedColourAndOneClickPerClick) {
  Scene s;
  // The text is empty on purpose: the link must still be clickable without digits.
  ASSERT_TRUE(load(s, R"qml(Item { width: 200; height: 60
    TimeLink { objectName: "t"; x: 20; y: 20; text: "" } })qml"));
  auto win = controls_test::show(s);
  auto* t = find(s, "t");
  QSignalSpy clicks(t, SIGNAL(clicked()));
  QPoint p = controls_test::centre(t);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  // Has to be read between press and release, since the colour lasts only while the button is
  // down.
  EXPECT_EQ(t->property("current_color").value<QColor>(), pressed);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p);
  EXPECT_EQ(t->property("current_color").value<QColor>(), accent);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(Heading, PlacesTitleRuleAndTag) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item {
    Heading { objectName: "small"; width: 400; height: 40; item: ({ text: "Decisions", tag: "", large: false }) }
    Heading { objectName: "large"; width: 400; height: 60; item: ({ text: "Actions", tag: "x", large: true }) }
    Heading { objectName: "long"; width: 200; height: 40
              item: ({ text: "Open questions", tag: "a tag far too long to fit beside the title", large: false }) }
  })qml"));
  auto* small = find(s, "small");
  // Without the large flag there is no rule, and with an empty tag no tag item. The lookup gives
  // null because the parts are not created.
  EXPECT_EQ(find_in(small, "rule"), nullptr);
  EXPECT_EQ(find_in(small, "tag"), nullptr);
  EXPECT_EQ(find_in(small, "title")->y(), 14);
  EXPECT_EQ(find_in(small, "title")->x(), 10);
  EXPECT_EQ(find_in(small, "title")->height(), 21);

  auto* large = find(s, "large");
  auto* rule = find_in(large, "rule");
  // Stops the test here if the rule is absent, since the next lines dereference it.
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->y(), 16);
  EXPECT_EQ(rule->width(), 400);
  EXPECT_EQ(color_of(rule), QColor(0xdd, 0xd3, 0xc1));
  auto* title = find_in(large, "title");
  auto* tag = find_in(large, "tag");
  EXPECT_EQ(title->y(), 33);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->y(), 36);
  // The tag follows the measured end of the title's text, so it moves when the title changes.
  EXPECT_EQ(tag->x(), title->property("natural_width").toDouble() + 16);
  // The item holds just "x"; the heading adds the dot and the space itself.
  EXPECT_EQ(tag->property("text").toString(), QString::fromUtf8("· x"));

  auto* lt = find_in(find(s, "long"), "tag");
  // A tag that does not fit is cut so that it ends 10 before the right edge: 200 - 10 = 190.
  EXPECT_EQ(lt->x() + lt->width(), 190);
  EXPECT_TRUE(lt->property("truncated").toBool());

  // Dropping the tag and the large flag drops their parts.
  large->setProperty("item", QVariantMap{{"text", "Actions"}, {"tag", ""}, {"large", false}});
  // Looks the parts up again, because the rule and tag pointers from above may no longer point to
  // living items.
  EXPECT_EQ(find_in(large, "rule"), nullptr);
  EXPECT_EQ(find_in(large, "tag"), nullptr);
}

TEST(LinkRow, VariantsToneAndKey) {
  Scene s;
  s.install_icons();
  // An empty icon name selects the plain variant, named "link"; any other selects "icon_link". A
  // row holds one of the two.
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 120
    LinkRow { objectName: "plain"; y: 0; width: 400; height: 30; item: ({ text: "Show all", id: "all", icon: "", tone: 0 }) }
    LinkRow { objectName: "icon"; y: 40; width: 400; height: 26; item: ({ text: "Hide checked", id: "", icon: "checkmark", tone: 1 }) }
  })qml"));
  auto win = controls_test::show(s);
  auto* plain = find(s, "plain");
  auto* link = find_in(plain, "link");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->x(), 10);
  EXPECT_EQ(link->y(), 7);
  EXPECT_EQ(link->property("color").value<QColor>(), accent);
  // A click reports the row's key, unchanged.
  QSignalSpy keys(plain, SIGNAL(clicked(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(link));
  // Has to stop the test on failure, since the next line reads the first recorded signal.
  ASSERT_EQ(keys.count(), 1);
  EXPECT_EQ(keys[0][0].toString(), "all");

  auto* row = find(s, "icon");
  auto* box = find_in(row, "icon_link");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->y(), 5);
  EXPECT_EQ(box->height(), 16);
  // The symbol and the label are found by their place among the children, so reordering the
  // children of the box breaks these lookups.
  auto* glyph = box->childItems()[1];
  auto* label = box->childItems()[2];
  EXPECT_EQ(label->x(), glyph->property("box_width").toDouble() + 8);
  EXPECT_EQ(box->width(), label->x() + label->property("natural_width").toDouble());
  // Centres the symbol on 8.27099609375 and rounds to the nearest half pixel. With a height of 13,
  // the top is 1.771, doubled 3.542, plus 0.5 is 4.042, floored 4 and halved 2.
  EXPECT_EQ(glyph->y(), std::floor((8.27099609375 - glyph->height() / 2) * 2 + 0.5) / 2);
  EXPECT_EQ(color_of(glyph), secondary);
  EXPECT_EQ(color_of(label), secondary);
  QSignalSpy icon_keys(row, SIGNAL(clicked(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(box));
  ASSERT_EQ(icon_keys.count(), 1);
  // A row with an empty id still reports its click, with an empty key.
  EXPECT_EQ(icon_keys[0][0].toString(), "");
  // The first row's spy still stands at one, so a click on one row does not reach the other.
  EXPECT_EQ(keys.count(), 1);

  // Tone 2 is the accent too; a new icon swaps the variant in place.
  plain->setProperty("item", QVariantMap{{"text", "Show all"}, {"id", "all"}, {"icon", "plus"}, {"tone", 2}});
  // The plain variant must be gone after the swap, so the earlier link pointer must not be used
  // from here on.
  EXPECT_EQ(find_in(plain, "link"), nullptr);
  ASSERT_TRUE(find_in(plain, "icon_link"));
  EXPECT_EQ(color_of(find_in(plain, "icon_link")->childItems()[2]), accent);
}

TEST(UndoStrip, GeometryElisionAndUndo) {
  Scene s;
  s.install_icons();
  // A message that fits, one too long for its strip, and a strip with no message.
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 100
    UndoStrip { objectName: "short"; x: 10; y: 10; width: 420; text: "Fixed" }
    UndoStrip { objectName: "long"; x: 10; y: 40; width: 200; text: "Replaced a very long phrase by another one everywhere" }
    UndoStrip { objectName: "empty"; x: 10; y: 70; width: 20 }
  })qml"));
  auto win = controls_test::show(s);
  for (const char* name : {"short", "long", "empty"}) {
    auto* strip = find(s, name);
    EXPECT_EQ(strip->height(), 18);
    auto* undo = find_in(strip, "undo");
    // The undo link ends flush with the strip, whatever the message's length.
    EXPECT_EQ(undo->x() + undo->width(), strip->width()) << name;
    for (auto* part : {find_in(strip, "glyph"), find_in(strip, "message"), undo})
      EXPECT_TRUE(on_grid(part->y(), 2)) << name;
  }
  auto* msg = find_in(find(s, "short"), "message");
  // A message that fits keeps its natural width and is not stretched towards the undo link.
  EXPECT_EQ(msg->width(), msg->property("natural_width").toDouble());
  auto* strip = find(s, "long");
  auto* lm = find_in(strip, "message");
  auto* lu = find_in(strip, "undo");
  // A long message is cut 12 before the undo link, which keeps its full room.
  EXPECT_EQ(lm->x() + lm->width(), lu->x() - 12);
  EXPECT_TRUE(lm->property("truncated").toBool());
  EXPECT_FALSE(find_in(find(s, "empty"), "message")->isVisible());

  QSignalSpy undos(strip, SIGNAL(undo()));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(lu));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(lu));
  // Both clicks count: the strip does not disable itself after the first one.
  EXPECT_EQ(undos.count(), 2);
}

TEST(AddLink, PressedColoursClicksAndSize) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 80
    AddLink { objectName: "a"; x: 20; y: 20; text: "Add a condition (and)" }
    AddLink { objectName: "e"; x: 20; y: 50 }
  })qml"));
  auto win = controls_test::show(s);
  auto* a = find(s, "a");
  auto* plus = find_in(a, "plus");
  auto* label = find_in(a, "label");
  EXPECT_EQ(label->x(), plus->property("box_width").toDouble() + 8);
  EXPECT_EQ(a->width(), label->x() + label->property("natural_width").toDouble());
  EXPECT_EQ(a->height(), 16);
  // Without a text the link still keeps the gap of 8 after the symbol.
  EXPECT_EQ(s.num("e", "width"), find_in(find(s, "e"), "plus")->property("box_width").toDouble() + 8);
  EXPECT_TRUE(on_grid(plus->y(), 2));

  QSignalSpy clicks(a, SIGNAL(clicked()));
  QPoint p = controls_test::centre(a);
  QTest::mouseMove(win.get(), p);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  // Symbol and label change colour together, so both are checked while the button is held.
  EXPECT_EQ(color_of(plus), pressed);
  EXPECT_EQ(color_of(label), pressed);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(color_of(label), accent);
  // Released outside: no click.
  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  // The point is inside the 400 by 80 window but away from both links, so the release is delivered
  // without hitting a control.
  QTest::mouseMove(win.get(), QPoint(390, 75));
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, QPoint(390, 75));
  // Still the one click from the first press and release.
  EXPECT_EQ(clicks.count(), 1);
}

TEST(ListItem, RoomAtTheRightAndClicks) {
  Scene s;
  s.install_icons();
  // The rows differ in what stands at the right: nothing, a number, a number with a flag, a chip,
  // and a negative count.
  ASSERT_TRUE(load(s, R"qml(Item { width: 320; height: 200
    ListItem { objectName: "none"; y: 0; width: 300; row: ({ label: "Ada", count: 0 }) }
    ListItem { objectName: "count"; y: 30; width: 300; row: ({ label: "Ada", count: 12 }) }
    ListItem { objectName: "flag"; y: 60; width: 300; row: ({ label: "Flagged in recordings", count: 12, flagged: true }) }
    ListItem { objectName: "fix"; y: 90; width: 300; row: ({ label: "Ada", count: 4, has_problem: true }) }
    ListItem { objectName: "neg"; y: 120; width: 300; row: ({ label: "Ada", count: -3 }) }
  })qml"));
  auto win = controls_test::show(s);
  auto name_width = [&](const char* n) { return find_in(find(s, n), "name")->width(); };
  // The row of 300 has 10 free at either side, which leaves 280 for the name. A negative count is
  // treated like zero and takes no room.
  EXPECT_EQ(name_width("none"), 280);
  EXPECT_EQ(name_width("neg"), 280);
  EXPECT_FALSE(find_in(find(s, "neg"), "number")->isVisible());
  auto* number = find_in(find(s, "count"), "number");
  double nw = number->property("natural_width").toDouble();
  // The number's text ends at 290 and the name stops 8 before it. With a number 15 wide, it starts
  // at 275 and the name gets 280 - 15 - 8 = 257.
  EXPECT_EQ(number->x() + nw, 290);
  EXPECT_EQ(name_width("count"), 280 - nw - 8);
  EXPECT_EQ(number->property("weight").toInt(), 400);
  auto* fnum = find_in(find(s, "flag"), "number");
  EXPECT_EQ(fnum->property("weight").toInt(), 600);
  EXPECT_EQ(color_of(fnum), QColor(0x1f, 0x1b, 0x16));
  // Both rows count 12, so the 14 is the extra room given up for the flag.
  EXPECT_EQ(name_width("flag"), name_width("count") - 14);
  auto* q = find_in(find(s, "flag"), "flag_icon");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->x() + q->width(), fnum->x() - 3);
  auto* chip = find_in(find(s, "fix"), "chip");
  EXPECT_TRUE(chip->isVisible());
  // The chip takes the place of the number, although the count is 4, and keeps the same gap of 8
  // to the name.
  EXPECT_FALSE(find_in(find(s, "fix"), "number")->isVisible());
  EXPECT_EQ(chip->x() + chip->width(), 290);
  EXPECT_EQ(name_width("fix"), 280 - chip->width() - 8);

  auto* item = find(s, "count");
  QSignalSpy clicks(item, SIGNAL(clicked()));
  QPoint p = controls_test::centre(item);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, p);
  // Pressing dims the name alone; the number stays at full opacity.
  EXPECT_EQ(find_in(item, "name")->opacity(), 0.7);
  EXPECT_EQ(number->opacity(), 1.0);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, p);
  EXPECT_EQ(clicks.count(), 1);
  item->setProperty("selected", true);
  EXPECT_EQ(find_in(item, "name")->property("weight").toInt(), 600);
  // Relies on the background being the row's first child, which is also painted beneath the
  // others.
  EXPECT_EQ(color_of(item->childItems()[0]), QColor(0xd8, 0xcd, 0xb8));
  // The last value is the alpha: 0x0f is 15 of 255, about 6 %.
  EXPECT_EQ(color_of(find_in(item, "hover")), QColor(0x1f, 0x1b, 0x16, 0x0f));
}
