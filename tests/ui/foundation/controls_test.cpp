/*
 * Checks the QML controls of the foundation module by loading small QML snippets into a Scene and
 * reading sizes, colours and texts back from the created items. Tests that need pointer or key
 * events first put the scene's root into a shown window with show() and aim with centre(). Signal
 * spies are set up before the events they count. Several checks reach inner items by child index,
 * so they depend on the order of a control's children as well as on its look. Where the theme's
 * scale changes, the test writes the field and emits scale_changed itself, since bindings follow
 * the signal.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <QQuickWindow>

#include <cmath>

#include "app/ui/foundation/measure.h"
#include "app/ui/foundation/motion.h"
#include "tests/support/scene.h"

using ui_test::Scene;

namespace {
// Puts the scene's root into a shown window, so pointer events reach it.
std::unique_ptr<QQuickWindow> show(Scene& s, int w = 400, int h = 200) {
  auto win = std::make_unique<QQuickWindow>();
  win->resize(w, h);
  // Only the visual parent changes here; the window does not become the root's QObject owner.
  // Pointer events are delivered through this visual tree.
  s.root()->setParentItem(win->contentItem());
  win->show();
  // The expectation is non-fatal, so the window is returned even when it never gets exposed; later
  // event checks in the calling test would then fail as well.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(win.get()));
  return win;
}
// Scene coordinates serve as window coordinates, because the content item starts at the window's
// origin. The item needs its final size and position before this is called.
QPoint centre(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}
}  // namespace

// The tint reaches beyond its parent by default: 4 on the left and right and 2 above and below, so
// a 50 by 20 item gets a tint of 50 + 8 by 20 + 4. An inset of 0 keeps the parent's width. When
// off, the tint stays in place and only its alpha drops to 0.
TEST(HoverFill, TintGeometry) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { width: 50; height: 20
    HoverFill { objectName: "h"; on: true }
    HoverFill { objectName: "flat"; on: false; inset: 0; radius: 8 } })"));
  auto* tint = s.find("h")->childItems()[0];
  EXPECT_EQ(tint->x(), -4);
  EXPECT_EQ(tint->y(), -2);
  EXPECT_EQ(tint->width(), 58);
  EXPECT_EQ(tint->height(), 24);
  EXPECT_EQ(tint->property("color").value<QColor>(), QColor(0x1f, 0x1b, 0x16, 0x0f));
  auto* flat = s.find("flat")->childItems()[0];
  EXPECT_EQ(flat->width(), 50);
  EXPECT_EQ(flat->property("color").value<QColor>().alpha(), 0);
}

TEST(LinkButton, SizeFromLabelAndIcon) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(s.load(R"(Item {
    LinkButton { objectName: "plain"; text: "Undo" }
    LinkButton { objectName: "small"; text: "Undo"; size: 12 }
    LinkButton { objectName: "icon"; icon: "plus"; text: "" }
    LinkButton { objectName: "none" }
  })"));
  EXPECT_EQ(s.num("plain", "height"), 16);
  EXPECT_EQ(s.num("small", "height"), 15);
  EXPECT_GT(s.num("plain", "width"), 20);
  // The icon's box is 1.25 times the text size of 13, rounded up to half units: 16.25 doubles to
  // 32.5, rounds up to 33 and halves to 16.5. With the 8 added below, the button is 24.5 wide.
  double icon_box = std::ceil(1.25 * 13 * 2) / 2;
  EXPECT_EQ(s.num("icon", "width"), icon_box + 8);
  // With neither text nor icon the button collapses completely; the extra 8 of the icon case is
  // not kept.
  EXPECT_EQ(s.num("none", "width"), 0);
}

TEST(LinkButton, ClicksHoverAndPressedColour) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { width: 300; height: 100
    LinkButton { objectName: "on"; x: 10; y: 10; text: "Show all"; color: Theme.secondary }
    LinkButton { objectName: "off"; x: 10; y: 50; text: "Disabled"; enabled: false } })"));
  auto win = show(s);
  auto* on = s.find("on");
  QSignalSpy clicks(on, SIGNAL(clicked()));
  // The pointer has to move onto the button first, because the tint checked next depends on
  // hovering and not on a press.
  QTest::mouseMove(win.get(), centre(on));
  // The button's first child is the hover fill, and that item's first child is the tint. The
  // disabled button is read through the same path further down.
  auto* tint = on->childItems()[0]->childItems()[0];
  EXPECT_EQ(tint->property("color").value<QColor>(), QColor(0x1f, 0x1b, 0x16, 0x0f));
  QTest::mousePress(win.get(), Qt::LeftButton, {}, centre(on));
  EXPECT_EQ(on->property("current_color").value<QColor>(), QColor(0x16, 0x2e, 0x86));
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, centre(on));
  EXPECT_EQ(clicks.count(), 1);
  // The pointer still rests on the button after the release, so this also shows that hovering
  // alone does not keep the pressed colour on the label.
  EXPECT_EQ(on->property("current_color").value<QColor>(), QColor(0x56, 0x4e, 0x42));

  auto* off = s.find("off");
  QSignalSpy none(off, SIGNAL(clicked()));
  // A disabled button ignores both kinds of input: hovering leaves the tint transparent and a
  // click emits nothing. Its second child, the content, is dimmed instead.
  QTest::mouseMove(win.get(), centre(off));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(off));
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(off->childItems()[0]->childItems()[0]->property("color").value<QColor>().alpha(), 0);
  EXPECT_DOUBLE_EQ(off->childItems()[1]->opacity(), 0.45);
}

TEST(PushButton, GeometryAndClicks) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { width: 300; height: 100
    PushButton { objectName: "b"; x: 20; y: 20; text: "Check Now" }
    PushButton { objectName: "off"; x: 20; y: 60; text: "Test"; enabled: false }
    PushButton { objectName: "empty"; x: 200; y: 20 } })"));
  EXPECT_EQ(s.num("b", "height"), 22);
  // A button without text is as wide as its side padding alone, 12 on each side. The same 24 is
  // added to the text width below.
  EXPECT_EQ(s.num("empty", "width"), 24);
  auto* b = s.find("b");
  QQuickItem* label = nullptr;
  // The label is recognised by its text_width property, since property() returns an invalid
  // QVariant for items that lack it. This keeps the test independent of the label's place among
  // the children.
  for (auto* c : b->childItems())
    if (c->property("text_width").isValid()) label = c;
  ASSERT_TRUE(label);
  double tw = label->property("text_width").toDouble();
  EXPECT_EQ(b->width(), tw + 24);
  // The label is centred and snapped to half units: the free space is 24, so floor(2 * 24 / 2 +
  // 0.5) / 2 gives 12.
  EXPECT_EQ(label->x(), std::floor(2 * (b->width() - tw) / 2 + 0.5) / 2);
  EXPECT_EQ(label->y(), 3.5);
  EXPECT_EQ(label->property("color").value<QColor>(), QColor(0, 0, 0, 0xd9));
  QQuickItem* off_label = nullptr;
  for (auto* c : s.find("off")->childItems())
    if (c->property("text_width").isValid()) off_label = c;
  EXPECT_EQ(off_label->property("color").value<QColor>(), QColor(0, 0, 0, 0x40));

  auto win = show(s);
  QSignalSpy clicks(b, SIGNAL(clicked()));
  QSignalSpy none(s.find("off"), SIGNAL(clicked()));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(b));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(s.find("off")));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(none.count(), 0);
  // Pressed, moved out, released outside: no click.
  QTest::mousePress(win.get(), Qt::LeftButton, {}, centre(b));
  QTest::mouseMove(win.get(), QPoint(290, 90));
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, QPoint(290, 90));
  EXPECT_EQ(clicks.count(), 1);

  // Assigning the field notifies nobody, so the signal has to follow for the label to be placed
  // again. At scale 1 a half unit is no whole pixel, and 3.5 becomes 4.
  s.theme().scale = 1;
  emit s.theme().scale_changed();
  EXPECT_EQ(label->y(), 4);
}

TEST(SearchField, PlaceholderAndEdits) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { width: 300; height: 100
    property string bound: ""
    SearchField { objectName: "f"; x: 14; y: 14; width: 200; text: parent.bound } })"));
  auto* f = s.find("f");
  EXPECT_EQ(f->height(), 31);
  QQuickItem* input = f->childItems().last();
  // The input is 20 narrower than the field's 200.
  EXPECT_EQ(input->width(), 180);
  // The placeholder sits in a loader, whose item is null while it is inactive. The lambda asks
  // again on each call, so it follows the text as it changes.
  auto placeholder_shown = [&] { return f->childItems()[1]->property("item").value<QObject*>() != nullptr; };
  EXPECT_TRUE(placeholder_shown());
  auto win = show(s);
  QSignalSpy edits(f, SIGNAL(edited(QString)));
  input->forceActiveFocus();
  QTest::keyClick(win.get(), Qt::Key_A);
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits[0][0].toString(), "a");
  EXPECT_FALSE(placeholder_shown());
  // Neither Return nor Escape may clear the field or count as an edit.
  QTest::keyClick(win.get(), Qt::Key_Return);
  QTest::keyClick(win.get(), Qt::Key_Escape);
  EXPECT_EQ(f->property("text").toString(), "a");
  // Left puts the cursor before the "a" without an edit, so Delete removes the letter and makes
  // the second edit. Backspace then meets an empty field and reports nothing, which is why the
  // count is 2 and not 3.
  QTest::keyClick(win.get(), Qt::Key_Left);
  EXPECT_EQ(edits.count(), 1);
  QTest::keyClick(win.get(), Qt::Key_Delete);
  QTest::keyClick(win.get(), Qt::Key_Backspace);
  EXPECT_EQ(edits.count(), 2);
  EXPECT_TRUE(placeholder_shown());
  // A change by the parent's binding reports nothing.
  s.root()->setProperty("bound", "from the logic");
  // The typing above must not have replaced the binding on text, or the new value of bound would
  // never arrive here.
  EXPECT_EQ(f->property("text").toString(), "from the logic");
  EXPECT_EQ(edits.count(), 2);
}

// Undo and paste are the user's changes too.
TEST(SearchField, UndoAndPasteReportEdits) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { width: 300; height: 60
    SearchField { objectName: "f"; x: 14; y: 14; width: 200 } })"));
  auto win = show(s);
  auto* f = s.find("f");
  auto* input = f->findChild<QQuickItem*>("input");
  QSignalSpy edits(f, SIGNAL(edited(QString)));
  input->forceActiveFocus();
  QTest::keyClick(win.get(), Qt::Key_A);
  QTest::keyClick(win.get(), Qt::Key_B);
  ASSERT_EQ(edits.count(), 2);
  QTest::keyClick(win.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(edits.count(), 3);
  EXPECT_EQ(edits.last()[0].toString(), f->property("text").toString());
  // How many letters one undo takes back is left open: the text only has to differ from "ab" and
  // match what the signal reported. The paste check uses endsWith for the same reason.
  EXPECT_NE(f->property("text").toString(), "ab");
  QGuiApplication::clipboard()->setText("pasted");
  // Some platforms have no working clipboard. The skip comes after the undo checks, so those have
  // run in either case.
  if (QGuiApplication::clipboard()->text() != "pasted") GTEST_SKIP() << "no clipboard here";
  QTest::keyClick(win.get(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(edits.count(), 4);
  EXPECT_EQ(edits.last()[0].toString(), f->property("text").toString());
  EXPECT_TRUE(f->property("text").toString().endsWith("pasted"));
}

// Assistive technology sees an editable text whose value is the field's text;
// what it sets or edits is reported like typing, and it can select a range.
TEST(SearchField, AssistiveTechnologyEdits) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { width: 300; height: 100
    property string bound: "abc"
    SearchField { objectName: "f"; x: 14; y: 14; width: 200; text: parent.bound }
    SearchField { objectName: "empty"; x: 14; y: 60; width: 200; placeholder: "Name" } })"));
  auto win = show(s);
  auto* f = s.find("f");
  auto* input = f->findChild<QQuickItem*>("input");
  ASSERT_TRUE(input);
  QSignalSpy edits(f, SIGNAL(edited(QString)));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(input);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Value), "abc");
  EXPECT_TRUE(a->state().editable);
  EXPECT_FALSE(a->state().readOnly);
  EXPECT_FALSE(a->state().disabled);
  ASSERT_TRUE(a->textInterface());
  ASSERT_TRUE(a->editableTextInterface());

  // Setting the value through the interface must take the same path as typing: the field's text
  // changes and edited is emitted once.
  a->setText(QAccessible::Value, "set aloud");
  EXPECT_EQ(f->property("text").toString(), "set aloud");
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits[0][0].toString(), "set aloud");

  // The end offset is exclusive: in "set aloud" the second word covers positions 4 to 8, so the
  // range is 4 to 9.
  a->textInterface()->setSelection(0, 4, 9);
  EXPECT_EQ(input->property("selectedText").toString(), "aloud");
  int start = 0, end = 0;
  a->textInterface()->selection(0, &start, &end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 9);
  EXPECT_EQ(a->textInterface()->selectionCount(), 1);
  EXPECT_EQ(edits.count(), 1);  // selecting is no edit

  // Each call must report exactly one edit, including the replacement, which may not show up as a
  // deletion plus an insertion. The text goes from "set quietly" to "now set quietly" and back, as
  // deleting 0 to 4 removes "now " with its space.
  a->editableTextInterface()->replaceText(4, 9, "quietly");
  a->editableTextInterface()->insertText(0, "now ");
  a->editableTextInterface()->deleteText(0, 4);
  ASSERT_EQ(edits.count(), 4);
  EXPECT_EQ(edits[1][0].toString(), "set quietly");
  EXPECT_EQ(edits[2][0].toString(), "now set quietly");
  EXPECT_EQ(edits[3][0].toString(), "set quietly");
  EXPECT_EQ(a->text(QAccessible::Value), "set quietly");

  // A change by the parent reads back through the same interface, unreported.
  s.root()->setProperty("bound", "from the logic");
  EXPECT_EQ(a->text(QAccessible::Value), "from the logic");
  EXPECT_EQ(edits.count(), 4);

  // The input sits in the window's tree: its parent lists it among its children.
  QAccessibleInterface* up = a->parent();
  ASSERT_TRUE(up);
  EXPECT_GE(up->indexOfChild(a), 0);
  EXPECT_TRUE(a->rect().isValid());

  // The empty field's placeholder is a text named by the placeholder.
  auto* other = s.find("empty");
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(other->findChild<QQuickItem*>("input"));
  ASSERT_TRUE(field);
  bool named = false;
  // The search runs over the children of the first input's parent, so the second field's
  // placeholder must appear under that same accessible parent, next to the inputs.
  for (int i = 0; i < up->childCount(); ++i) {
    QAccessibleInterface* c = up->child(i);
    if (c->role() == QAccessible::StaticText && c->text(QAccessible::Name) == "Name") named = true;
  }
  EXPECT_TRUE(named);
}

TEST(Spinner, EightDotsOnARing) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { Spinner { objectName: "sp"; width: 16; height: 16 } })"));
  auto dots = s.find("sp")->childItems();
  ASSERT_EQ(dots.size(), 9);  // eight dots and the repeater
  // The dots' corners lie on a circle of radius 6 around (7, 7). Dot 0 is at the top, at (7, 1),
  // and dot 2, a quarter turn clockwise, is at (13, 7). Opacity is checked at both ends of the
  // ring, 0.25 for the first dot and 0.88 for the last.
  EXPECT_NEAR(dots[0]->x(), 7, 1e-9);
  EXPECT_NEAR(dots[0]->y(), 1, 1e-9);
  EXPECT_NEAR(dots[0]->opacity(), 0.25, 1e-6);
  EXPECT_NEAR(dots[7]->opacity(), 0.88, 1e-6);
  EXPECT_NEAR(dots[2]->x(), 13, 1e-9);
  EXPECT_NEAR(dots[2]->y(), 7, 1e-9);
}

TEST(ResizeHandle, DragProposesAShareAndDoubleClickResets) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item { width: 1100; height: 300
    ResizeHandle { objectName: "h"; x: 500; y: 0; height: 300; total_width: 1000; share: 0.5 }
    ResizeHandle { objectName: "zero"; x: 800; y: 0; height: 300; total_width: 0; share: 0.5 } })"));
  // The drags propose shares from the share the handle is given.
  QSignalSpy drags(s.find("h"), SIGNAL(dragged(double)));
  QSignalSpy resets(s.find("h"), SIGNAL(reset()));
  QSignalSpy zero_drags(s.find("zero"), SIGNAL(dragged(double)));
  auto win = show(s, 1100, 300);
  QTest::mousePress(win.get(), Qt::LeftButton, {}, QPoint(500, 100));
  QTest::mouseMove(win.get(), QPoint(550, 100));
  ASSERT_GE(drags.count(), 1);
  // The proposal is the given share plus the distance from the press over the total width: 0.5 +
  // 50 / 1000 = 0.55.
  EXPECT_NEAR(drags.last()[0].toDouble(), 0.55, 1e-9);
  QTest::mouseMove(win.get(), QPoint(900, 100));
  // The test never writes a proposal back to share, so the distance still counts from the press at
  // 500: 0.5 + 400 / 1000 = 0.9. Adding it to the previous proposal would give a different result.
  EXPECT_NEAR(drags.last()[0].toDouble(), 0.9, 1e-9);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, QPoint(900, 100));
  int before = drags.count();
  // This handle has a total width of 0, for which no share can be computed, so dragging it must
  // emit nothing at all.
  QTest::mousePress(win.get(), Qt::LeftButton, {}, QPoint(800, 100));
  QTest::mouseMove(win.get(), QPoint(850, 100));
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, QPoint(850, 100));
  EXPECT_EQ(drags.count(), before);
  EXPECT_EQ(zero_drags.count(), 0);
  // The double click lands 3 to the right of the handle's x, so the area that takes the pointer
  // has to reach at least that far.
  QTest::mouseDClick(win.get(), Qt::LeftButton, {}, QPoint(503, 100));
  EXPECT_EQ(resets.count(), 1);
}

// The line eases to its hover look; with reduced motion it changes at once.
TEST(ResizeHandle, ReducedMotionChangesTheLineAtOnce) {
  // Each pass builds its own scene, so the motion singleton and the line start fresh. The flag is
  // set before the pointer arrives, because it decides how the hover change runs.
  for (bool reduced : {false, true}) {
    Scene s;
    ASSERT_TRUE(s.load(R"(Item { width: 400; height: 300
      ResizeHandle { objectName: "h"; x: 200; y: 0; height: 300; total_width: 400 } })"));
    auto* motion = s.engine().singletonInstance<Motion*>(qmlTypeId("Kavro.Foundation", 1, 0, "Motion"));
    ASSERT_TRUE(motion);
    motion->reduced = reduced;
    emit motion->reduced_changed();
    auto win = show(s, 400, 300);
    auto* line = s.find("line");
    EXPECT_EQ(line->width(), 1);
    EXPECT_EQ(line->property("color").value<QColor>(), QColor(0xdd, 0xd3, 0xc1));
    QList<double> widths;
    // Records every width the line passes through: the end value alone is the same in both passes,
    // so only the list tells easing from a jump.
    QObject::connect(line, &QQuickItem::widthChanged, [&] { widths.append(line->width()); });
    // The first move parks the pointer away from the handle, so the second one enters it from
    // outside.
    QTest::mouseMove(win.get(), QPoint(100, 100));
    QTest::mouseMove(win.get(), QPoint(203, 100));
    ASSERT_TRUE(s.find("h")->property("active").toBool());
    QElapsedTimer t;
    t.start();
    while (line->width() != 2 && t.elapsed() < 1000) QTest::qWait(10);
    EXPECT_EQ(line->width(), 2);
    EXPECT_EQ(line->property("color").value<QColor>(), QColor(0xc9, 0xbe, 0xa9));
    // Eased in steps, or in one.
    if (reduced)
      EXPECT_EQ(widths, QList<double>{2.0});
    else
      EXPECT_GT(widths.size(), 2);
    EXPECT_EQ(line->x(), 0);
  }
}

TEST(SettingsText, MeasuredAtThePhysicalScale) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    SettingsText { objectName: "t"; text: "How kavro reaches Claude" }
    SettingsText { objectName: "e" }
    SettingsText { objectName: "w"; width: 120; wrap: Text.WordWrap; height: text_height
                   text: "A longer settings text that wraps onto a second line" }
    SystemText { objectName: "sys"; text: "Move to Trash" }
    RowTitle { objectName: "r15"; width: 50; height: 15; text: "Folder" }
    RowTitle { objectName: "r35"; width: 50; height: 35; text: "A title wider than its column" }
    RowTitle { objectName: "path"; width: 60; height: 35; text: "/home/someone/recordings/library"
               alignment: Text.AlignRight; overflow: Text.ElideRight }
  })"));
  EXPECT_EQ(s.num("e", "text_width"), 0);
  EXPECT_EQ(s.num("e", "minimum_width"), 0);
  double w = s.num("t", "text_width");
  // Doubling the width must give a whole number, which means the measured width falls on a whole
  // pixel at scale 2.
  EXPECT_EQ(std::fmod(w * 2, 1.0), 0.0);
  // A text that neither wraps nor elides needs its full width as its minimum. The wrapped text and
  // the eliding path further down can shrink, so theirs is 0.
  EXPECT_EQ(s.num("t", "minimum_width"), w);
  EXPECT_EQ(s.num("t", "height"), 15);
  double th = s.num("w", "text_height");
  EXPECT_GT(th, 25);
  EXPECT_EQ(std::fmod(th * 2, 1.0), 0.0);
  EXPECT_EQ(s.num("w", "minimum_width"), 0);
  EXPECT_EQ(s.prop("sys", "weight").toInt(), 460);
  EXPECT_EQ(s.num("sys", "height"), 15);
  EXPECT_EQ(s.prop("sys", "color").value<QColor>(), QColor(0, 0, 0));
  auto* r15 = s.find("r15")->childItems()[0];
  EXPECT_EQ(r15->y(), 0);
  auto* r35 = s.find("r35")->childItems()[0];
  // The title is centred in its row: (35 - 15) / 2 = 10, while the row of height 15 leaves no room
  // and gives 0.
  EXPECT_EQ(r35->y(), 10);
  EXPECT_GT(r35->width(), 50);  // overflows rather than being cut
  auto* path = s.find("path")->childItems()[0];
  EXPECT_EQ(path->width(), 60);
  EXPECT_EQ(path->property("minimum_width").toDouble(), 0);

  s.theme().scale = 1;
  emit s.theme().scale_changed();
  EXPECT_EQ(s.num("t", "text_width"), std::ceil(s.num("t", "text_width")));
}

// A wrapped settings text breaks where its own measurement says: given its
// natural width it stays on one line; narrower, every line fits the width.
TEST(SettingsText, WrapsWhereItsMeasurementSays) {
  const char* texts[] = {"Pocket API key", "Wispr Notetaker", "Import meetings from Wispr Notetaker",
                         "Process new recordings from Sound Recorder automatically",
                         "Notify me when a conversation or a memo is ready"};
  QString qml = "Item {\n";
  int n = 0;
  for (const char* t : texts)
    for (int weight : {460, 700}) {
      qml += QString("SettingsText { objectName: \"fit%1\"; text: \"%2\"; weight: %3; wrap: Text.WordWrap;"
                     " width: text_width; height: text_height }\n").arg(n).arg(t).arg(weight);
      qml += QString("SettingsText { objectName: \"narrow%1\"; text: \"%2\"; weight: %3; wrap: Text.WordWrap;"
                     " width: 90; height: text_height }\n").arg(n++).arg(t).arg(weight);
    }
  qml += "SettingsText { objectName: \"one\"; text: \"x\" } }";
  Scene s;
  ASSERT_TRUE(s.load(qml));
  for (double scale : {2.0, 1.0}) {
    s.theme().scale = scale;
    emit s.theme().scale_changed();
    double one = s.num("one", "text_height");
    for (int i = 0; i < n; ++i) {
      QString fit = QString("fit%1").arg(i), narrow = QString("narrow%1").arg(i);
      EXPECT_FALSE(s.prop(fit, "shown_text").toString().contains('\n')) << i << " at " << scale;
      EXPECT_EQ(s.num(fit, "text_height"), one) << i << " at " << scale;
      auto* item = s.find(narrow);
      QStringList lines = item->property("shown_text").toString().split('\n');
      int weight = item->property("weight").toInt();
      for (const auto& line : lines) {
        if (!line.contains(' ')) continue;  // a lone word may be wider than the line
        // The line is measured in physical pixels, so size, spacing and limit are all multiplied
        // by the scale: at scale 2 that is size 26 against a limit of 180. The 0.01 absorbs
        // floating-point error.
        EXPECT_LE(Measure::width(line, 13 * scale, weight, 0.5 * scale), 90 * scale + 0.01) << line.toStdString();
      }
      // Each break stands in for exactly one space, so joining the lines with spaces must restore
      // the text with nothing lost or doubled.
      EXPECT_EQ(lines.join(' '), item->property("text").toString());
      double h = s.num(narrow, "text_height");
      EXPECT_EQ(std::fmod(h * scale, 1.0), 0.0);
      if (lines.size() > 1) {
        // Half a line of slack allows for rounding: two lines must be taller than 1.5 single
        // lines, which one line could not reach.
        EXPECT_GT(h, one * (lines.size() - 0.5)) << i;
      }
    }
  }
  // Trailing spaces leave no blank, a line feed always breaks.
  EXPECT_EQ(Measure::broken("Quit and reopen   it", 26, 460, 1, 200), "Quit and\nreopen   it");
  EXPECT_EQ(Measure::broken("a\nb", 26, 460, 1, 1000), "a\nb");
  EXPECT_EQ(Measure::broken("", 26, 460, 1, 10), "");
  EXPECT_EQ(Measure::width("", 26, 460, 1), 0);
}

// In a row layout a title stretches over the extra width, down to its text's
// width, or to nothing when it elides.
TEST(RowTitle, StretchesInARowDownToItsMinimum) {
  Scene s;
  ASSERT_TRUE(s.load(R"(import QtQuick.Layouts
  Item {
    RowLayout { objectName: "wide"; width: 400; height: 35; spacing: 0
      RowTitle { objectName: "title"; text: "Folder"; Layout.fillHeight: true }
      Item { Layout.preferredWidth: 100 } }
    RowLayout { y: 40; width: 30; height: 35; spacing: 0
      RowTitle { objectName: "clip"; text: "Pocket API key"; Layout.fillHeight: true } }
    RowLayout { y: 80; width: 30; height: 35; spacing: 0
      RowTitle { objectName: "elide"; text: "/home/someone/library"; overflow: Text.ElideRight
                 alignment: Text.AlignRight; Layout.fillHeight: true } }
  })"));
  // The title takes what the fixed item leaves: 400 - 100 = 300.
  EXPECT_EQ(s.num("title", "width"), 300);
  auto* clip = s.find("clip");
  double tw = clip->childItems()[0]->property("text_width").toDouble();
  // The row is only 30 wide, but a title that does not elide stops shrinking at its text width and
  // sticks out of the row. The eliding one below goes down to the full 30 and is truncated.
  EXPECT_EQ(clip->width(), tw);
  EXPECT_GT(tw, 30);
  EXPECT_EQ(clip->childItems()[0]->y(), 10);
  EXPECT_EQ(s.num("elide", "width"), 30);
  EXPECT_TRUE(s.find("elide")->childItems()[0]->childItems()[0]->property("truncated").toBool());
}

TEST(SectionLabel, UpperCaseCutAtItsBox) {
  Scene s;
  ASSERT_TRUE(s.load(R"(Item {
    SectionLabel { objectName: "f"; text: "Folders"; width: natural_width }
    SectionLabel { objectName: "ss"; text: "Straße" }
    SectionLabel { objectName: "e"; width: 40 }
  })"));
  EXPECT_EQ(s.prop("f", "shown_text").toString(), "FOLDERS");
  // Upper-casing can lengthen a text, here from six letters to seven, so sizes must come from the
  // shown text and not from the given one.
  EXPECT_EQ(s.prop("ss", "shown_text").toString(), "STRASSE");
  EXPECT_EQ(s.num("f", "height"), 14);
  // An empty label keeps its line height, so a heading without text still takes up its place,
  // though its natural width is 0.
  EXPECT_EQ(s.num("e", "height"), 14);
  EXPECT_EQ(s.num("e", "natural_width"), 0);
  EXPECT_GT(s.num("f", "natural_width"), 30);
  // The drawn text sits in a box that cuts it.
  ASSERT_EQ(s.find("f")->childItems().size(), 1);
  EXPECT_TRUE(s.find("f")->childItems().last()->clip());
}
