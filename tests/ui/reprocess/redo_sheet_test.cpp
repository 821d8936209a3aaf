// The re-process sheet offscreen with ReprocessData filled from C++ and its
// callbacks recorded: the header's places, the field's growth and keys, the
// width report, the connectors switch, the chips, the step lines and links,
// the mail warning and the placeholder.
#include <cmath>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/foundation/metrics.h"
#include "app/ui/foundation/motion.h"
#include "app/ui/window/reprocess_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

// Steers the sheet through two QML singletons: a test writes plain fields of ReprocessData, or the
// reduced flag of Motion, emits the matching change signal by hand, and reads sizes, colours and
// spy counts back from the item tree. SetUp fetches both singletons and fills in the data before a
// sheet exists, and open() then makes the sheet and its window on that data. No logic answers the
// sheet's signals, so a click on the switch or a chip is only counted, and the shown state changes
// when the test writes it. Tests that loop over cases call open() in each pass and look their
// items up again.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ReprocessPlugin)

using controls_test::all_in;
using controls_test::centre;
using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;
using ui_test::Scene;

namespace {

// The verdict and last-run texts follow `written`, so a row's words agree with its flag.
// `source_gone` and `to_claude` stay false here; a test that needs one changes its own copy of the
// row.
RedoRow step(const QString& title, bool written = false, bool start = false, bool blocked = false,
             const QString& note = "", const QString& explanation = "What the step does.") {
  return RedoRow{.title = title,
                 .note = note,
                 .result = "12 min",
                 .verdict = written ? "Replaces " : "Kept · ",
                 .last_run = written ? "40 s" : "last run 40 s",
                 .place = "On this computer",
                 .explanation = explanation,
                 .source_gone = false,
                 .to_claude = false,
                 .blocked = blocked,
                 .written = written,
                 .start = start};
}

// Five steps with the one at `start` chosen (-1: none).
QVariantList five(int start) {
  QVariantList out;
  const char* titles[] = {"The audio", "The voices", "The words", "Names and fixes", "The note"};
  for (int i = 0; i < 5; ++i) {
    // The `start >= 0` guard matters for -1: without it `i >= start` would hold for all five rows
    // and none would be kept. With start 2, rows 0 and 1 are kept, row 2 is written and is the
    // start, and rows 3 and 4 are written, blocked and carry a note.
    bool written = start >= 0 && i >= start;
    out.push_back(QVariant::fromValue(step(titles[i], written, i == start, start >= 0 && i > start,
                                           start >= 0 && i > start ? "Redone too: it works from the words" : "")));
  }
  return out;
}

// A property the item does not have reads as 0 here, not as a failure, so a renamed QML property
// shows up as a wrong sum in the caller. The item itself must not be null.
double num(QQuickItem* item, const char* name) { return item->property(name).toDouble(); }

// Members are destroyed in reverse order, so `win` goes before the scene `s`; keep `s` declared
// first. `d` and `motion` are singletons of the scene's engine, which is why they are plain
// pointers that nothing here deletes.
class Redo : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    // This bare Item only brings in the module. The sheet is left for open(), so the fields below
    // can be set without their change signals: nothing is bound to them yet.
    ASSERT_TRUE(s.load("import Kavro.Window\nItem { }"));
    d = s.engine().singletonInstance<ReprocessData*>(qmlTypeId("Kavro.Window", 1, 0, "ReprocessData"));
    ASSERT_TRUE(d);
    motion = s.engine().singletonInstance<Motion*>(qmlTypeId("Kavro.Foundation", 1, 0, "Motion"));
    // With start 4 only the last step is written and no step is blocked, which agrees with
    // `can_run` being true.
    d->steps->set(five(4));
    d->can_run = true;
    d->run_label = "Re-process · about 1 min";
    d->facts = "Weekly sync · Wed 30 Dec · 42 min";
    d->context_note = "Context or requests for this conversation.";
    d->placeholder = "For example: put anything about payment terms first.";
    d->saved_note = "Saved with this conversation, and used again each time it is processed.";
    d->connectors_note = "Mail, calendar, files.";
    d->kept_note = "Your ticks and the folder.";
    d->written_note = "The note.";
    d->mail_note = "Your instructions mention your mail. Claude can only read it with your connectors on.";
    // A chip is given as label, width, x, y. The numbers form a flow with gaps of 8: the second
    // chip starts at 190 + 8 = 198, the second row at 28 + 8 = 36, and the area ends at 36 + 28 =
    // 64.
    set_ideas({{"Check my emails for urgency", 190, 0, 0}, {"Who's who", 90, 198, 0}, {"Write the note", 120, 0, 36}},
              64);
  }
  // Rows are matched by label, so a chip whose label stays can keep its item while its place
  // changes; the chip test compares item pointers to check this. The height is a separate plain
  // field, so its signal has to be emitted here as well.
  void set_ideas(std::vector<IdeaChip> chips, double height) {
    QVariantList list;
    for (auto& c : chips) list.push_back(QVariant::fromValue(c));
    d->ideas->update(std::move(list), "label");
    d->ideas_height = height;
    emit d->ideas_height_changed();
  }
  // May be called repeatedly in one test; each call puts a new sheet and window in `sheet` and
  // `win`, so item pointers from before the call no longer describe what is shown. It returns null
  // when the QML does not load, hence the ASSERT_TRUE around the calls.
  QQuickItem* open(int w = 1100, int h = 760) {
    sheet = s.load(QString("import Kavro.Reprocess\nReprocessSheet { width: %1; height: %2 }").arg(w).arg(h));
    if (sheet) win = controls_test::show(s, w, h);
    settle();
    return sheet;
  }
  void settle() { controls_test::next_frame(win.get()); }
  QQuickItem* input() { return find(s, "instruction_input"); }
  QString text() { return input()->property("text").toString(); }
  // Takes the field and its change signal as member pointers. The value must be written before the
  // signal goes out, because bindings read the field again at that moment; writing the field alone
  // tells QML nothing.
  void say(bool ReprocessData::*member, bool value, void (ReprocessData::*changed)()) {
    d->*member = value;
    emit(d->*changed)();
  }
  Scene s;
  ReprocessData* d = nullptr;
  Motion* motion = nullptr;
  QQuickItem* sheet = nullptr;
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

TEST_F(Redo, ALongFactsLineIsElidedLeftOfCancelWhichSitsWithTheRunButtonInTheHeader) {
  d->facts = QString("A very long calendar event title with <b>tags</b> ").repeated(6) + " · Wed 30 Dec · 42 min";
  ASSERT_TRUE(open());
  // The card keeps 22 free on each side of the sheet, so its width is 1100 − 44 = 1056. The x
  // positions below count from the card's left edge, not the window's.
  double cw = 1100 - 44;
  QQuickItem* card = find(s, "card");
  EXPECT_DOUBLE_EQ(card->x(), 22);
  EXPECT_DOUBLE_EQ(card->y(), 22);  // no title bar here
  EXPECT_DOUBLE_EQ(card->width(), cw);
  EXPECT_DOUBLE_EQ(card->height(), 760 - 44);

  QQuickItem* title = find(s, "title");
  QQuickItem* facts = find(s, "facts");
  QQuickItem* run = find(s, "run_button");
  QQuickItem* cancel = find(s, "cancel_button");
  double hh = 20 + title->height() + 4 + facts->height() + 20;
  EXPECT_DOUBLE_EQ(find(s, "header")->height(), hh);
  // The button is as wide as its own two texts, with 14 at either end and 6 between label and
  // hint. Measuring the natural widths keeps the check independent of the font.
  double run_width = 14 + num(find_in(run, "label"), "natural_width") + 6 + num(find_in(run, "hint"), "natural_width") + 14;
  EXPECT_DOUBLE_EQ(run->width(), run_width);
  EXPECT_DOUBLE_EQ(run->x(), cw - 28 - run_width);
  double cancel_width =
      14 + num(find_in(cancel, "label"), "natural_width") + 6 + num(find_in(cancel, "hint"), "natural_width") + 14;
  EXPECT_DOUBLE_EQ(cancel->width(), cancel_width);
  EXPECT_DOUBLE_EQ(cancel->x(), run->x() - 14 - cancel_width);
  // Centres a height of 32 in the header and rounds to the nearest half pixel. For a header of
  // 83.3 the exact place is 25.65; floor(51.3 + 0.5) is 51, and half of that gives 25.5.
  double y = std::floor(2 * (hh - 32) / 2 + 0.5) / 2;
  EXPECT_DOUBLE_EQ(run->y(), y);
  EXPECT_DOUBLE_EQ(cancel->y(), y);
  EXPECT_EQ(find_in(run, "hint")->property("text").toString(), "Ctrl+↩");
  EXPECT_EQ(find_in(cancel, "hint")->property("text").toString(), "esc");
  EXPECT_DOUBLE_EQ(find_in(run, "hint_layer")->opacity(), 0.7);

  // Cut with an ellipsis at run x − 20, under the Cancel button; one line, as plain text.
  EXPECT_DOUBLE_EQ(facts->x(), 28);
  // Cut 20 before Cancel: never drawn under it.
  EXPECT_DOUBLE_EQ(facts->x() + facts->width(), cancel->x() - 20);
  EXPECT_TRUE(facts->property("truncated").toBool());
  EXPECT_EQ(facts->property("line_count").toInt(), 1);
  EXPECT_DOUBLE_EQ(title->x(), 28);
  EXPECT_DOUBLE_EQ(title->y(), 20);
  // A calendar event's title, the instructions and the notes are never read as markup.
  for (QQuickItem* shown : {facts->childItems().value(0), input(), find_in(find(s, "line"), "explanation")->childItems().value(0)}) {
    // The facts and the explanation are wrappers whose first child is the real text item.
    // `value(0)` gives null when there is no child, so a changed structure stops the test here and
    // not in the property read below.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("textFormat").toInt(), 0) << shown->metaObject()->className();  // PlainText
  }
}

TEST_F(Redo, TheRunButtonIsDimmedAndDeafWhileNothingIsWrittenAgain) {
  QSignalSpy run(d, &ReprocessData::run);
  struct Case {
    bool can_run;
    double opacity;
    int runs;
    bool nothing_line;
  } cases[] = {{true, 1, 1, false}, {false, 0.45, 0, true}};
  // The spy is attached to the singleton, not to a sheet, so it outlives each open() and must be
  // cleared in every pass. The click is sent in both cases: a count of 0 shows that the dimmed
  // button swallows it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.can_run);
    run.clear();
    d->can_run = c.can_run;
    emit d->can_run_changed();
    ASSERT_TRUE(open());
    QQuickItem* button = find(s, "run_button");
    EXPECT_DOUBLE_EQ(button->opacity(), c.opacity);
    // Eight hex digits are read by QColor with the alpha first, so the dimmed label is white at
    // 0x75 of 0xff, about 0.46.
    EXPECT_EQ(color_of(find_in(button, "label")), c.can_run ? QColor("#ffffff") : QColor("#75ffffff"));
    QTest::mouseMove(win.get(), centre(button));
    // The pointer now rests on the button. Only a button that can run darkens its face under it;
    // the dimmed one keeps its resting colour.
    EXPECT_EQ(color_of(find_in(button, "face")), QColor(c.can_run ? "#162e86" : "#1f3fb5"));
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(button));
    EXPECT_EQ(run.count(), c.runs);
    QQuickItem* nothing = find(s, "nothing_to_redo");
    EXPECT_EQ(nothing != nullptr, c.nothing_line);
    if (nothing) {
      // Right after the step rows, one line that runs past a narrow column.
      QQuickItem* list = find(s, "step_list");
      EXPECT_DOUBLE_EQ(pos_in(nothing, find(s, "right_stack")).y(), list->y() + list->height());
      EXPECT_DOUBLE_EQ(nothing->height(), find(s, "nothing_text")->height() + 12);
      EXPECT_EQ(find(s, "nothing_text")->property("line_count").toInt(), 1);
    }
  }
}

TEST_F(Redo, TheFieldGrowsFrom170To280WithItsTextAndShrinksBack) {
  ASSERT_TRUE(open());
  QQuickItem* field = find(s, "instruction_field");
  EXPECT_DOUBLE_EQ(field->height(), 170);
  EXPECT_TRUE(input()->hasActiveFocus());
  double line = 0;
  double last = 170;
  for (int i = 0; i < 16; ++i) {
    controls_test::type(win.get(), "Line");
    QTest::keyClick(win.get(), Qt::Key_Return);
    double now = field->height();
    // Greater or equal, since the first lines still fit into the 170 and the field does not grow
    // yet.
    EXPECT_GE(now, last);
    last = now;
    line = num(input(), "implicitHeight");
  }
  // Checks that the test reaches the limit at all: the text plus 20 of padding must need more than
  // 280, or the 280 below would not prove a cap. The visible part is then 280 − 20 = 260.
  EXPECT_GT(line + 20, 280);
  EXPECT_DOUBLE_EQ(field->height(), 280);
  EXPECT_DOUBLE_EQ(find(s, "instruction_view")->height(), 260);
  // The cursor at the end stays in view inside the box.
  EXPECT_GT(num(find(s, "instruction_view"), "contentY"), 0);
  QTest::keyClick(win.get(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(win.get(), Qt::Key_Backspace);
  EXPECT_EQ(text(), "");
  EXPECT_DOUBLE_EQ(field->height(), 170);
  // The border is the accent one while the input has the focus.
  EXPECT_DOUBLE_EQ(field->property("border").value<QObject*>()->property("width").toDouble(), 2);
}

TEST_F(Redo, TheIdeaWidthIsReportedOnceWhenMadeAndAgainOnlyWhenItChanges) {
  // The spy has to exist before open(), because the first report is sent while the sheet is being
  // made.
  QSignalSpy laid_out(d, &ReprocessData::laid_out);
  ASSERT_TRUE(open(1100, 760));
  // The width of one column: the card's 44 of margins and the 1 wide divider come off, and the
  // rest is halved. At 1100 that is 527.5, and less the column's 64 of padding the reported width
  // is 463.5.
  auto lw = [](double w) { return (w - 44 - 1) / 2; };
  ASSERT_EQ(laid_out.count(), 1);
  EXPECT_DOUBLE_EQ(laid_out[0][0].toDouble(), lw(1100) - 64);
  EXPECT_DOUBLE_EQ(find(s, "idea_area")->width(), lw(1100) - 64);
  struct Step {
    int w, h;
    int calls;
  } steps[] = {{1100, 700, 1}, {1200, 700, 2}, {1200, 760, 2}, {1000, 760, 3}, {1000, 760, 3}};
  // The counts add up over the steps. Going from 1200 × 700 to 1200 × 760 changes only the height
  // and leaves the count at 2, while 1000 wide gives the third report, of 477.5 − 64 = 413.5.
  for (const Step& st : steps) {
    sheet->setWidth(st.w);
    sheet->setHeight(st.h);
    QCoreApplication::processEvents();
    EXPECT_EQ(laid_out.count(), st.calls) << st.w << "x" << st.h;
    EXPECT_DOUBLE_EQ(laid_out.last()[0].toDouble(), lw(st.w) - 64);
  }
}

TEST_F(Redo, EscapeCancelsAndCtrlReturnRunsOnlyWhileAStepIsWrittenAgain) {
  QSignalSpy cancel(d, &ReprocessData::cancel);
  QSignalSpy run(d, &ReprocessData::run);
  QSignalSpy edited(d, &ReprocessData::edited);
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool can_run;
    bool in_field;
    int cancels, runs;
    bool newline;
  } cases[] = {
      {"escape in the field", Qt::Key_Escape, {}, true, true, 1, 0, false},
      {"shift+escape", Qt::Key_Escape, Qt::ShiftModifier, true, true, 1, 0, false},
      {"ctrl+escape outside the field", Qt::Key_Escape, Qt::ControlModifier, true, false, 1, 0, false},
      {"ctrl+return", Qt::Key_Return, Qt::ControlModifier, true, true, 0, 1, false},
      {"ctrl+enter outside the field", Qt::Key_Enter, Qt::ControlModifier, true, false, 0, 1, false},
      {"ctrl+return while nothing is written", Qt::Key_Return, Qt::ControlModifier, false, false, 0, 0, false},
      {"ctrl+return in the field while nothing is written", Qt::Key_Return, Qt::ControlModifier, false, true, 0, 0, false},
      {"return alone", Qt::Key_Return, {}, true, true, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cancel.clear(), run.clear(), edited.clear();
    d->can_run = c.can_run;
    emit d->can_run_changed();
    ASSERT_TRUE(open());
    // Taking the focus away shows that the shortcuts belong to the whole sheet and not just to the
    // text input.
    if (!c.in_field) input()->setFocus(false);
    ASSERT_EQ(input()->hasActiveFocus(), c.in_field);
    QTest::keyClick(win.get(), c.key, c.mods);
    EXPECT_EQ(cancel.count(), c.cancels);
    EXPECT_EQ(run.count(), c.runs);
    // The field starts empty, so a single newline means Return reached the text. Ctrl+Return must
    // add none, even in the field while nothing can run.
    EXPECT_EQ(text() == "\n", c.newline);
    EXPECT_EQ(edited.count(), c.newline ? 1 : 0);
  }
  // Ctrl+Return is not taken while nothing is written: the key goes on to the window.
  d->can_run = false;
  emit d->can_run_changed();
  ASSERT_TRUE(open());
  input()->setFocus(false);
  // The event is built and sent by hand because `keyClick` does not tell whether the key was
  // accepted.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  QCoreApplication::sendEvent(win.get(), &press);
  EXPECT_FALSE(press.isAccepted());
}

TEST_F(Redo, TheSwitchShowsTheChoiceAndIsHalfSeenAndDeafWhileBlocked) {
  QSignalSpy toggle(d, &ReprocessData::toggle_connectors);
  // With reduced motion the knob stands at its end position at once, so the table can compare
  // exact x values without waiting.
  motion->reduced = true;
  emit motion->reduced_changed();
  struct Case {
    bool blocked, on;
    double opacity, knob_x;
    QColor track;
    int toggles;
  } cases[] = {
      {false, false, 1, 0, QColor("#16000000"), 1},
      {false, true, 1, 20, QColor("#1f3fb5"), 1},
      {true, false, 0.5, 0, QColor("#16000000"), 0},
      {true, true, 0.5, 20, QColor("#1f3fb5"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "blocked " << c.blocked << " on " << c.on);
    toggle.clear();
    say(&ReprocessData::connectors_blocked, c.blocked, &ReprocessData::connectors_blocked_changed);
    say(&ReprocessData::connectors, c.on, &ReprocessData::connectors_changed);
    ASSERT_TRUE(open());
    QQuickItem* sw = find(s, "connectors_switch");
    QQuickItem* box = find(s, "connectors_box");
    EXPECT_DOUBLE_EQ(sw->width(), 54);
    EXPECT_DOUBLE_EQ(sw->height(), 24);
    // 72 is the switch's own 54 plus 18 to the right edge of the box.
    EXPECT_DOUBLE_EQ(sw->x(), box->width() - 72);
    EXPECT_DOUBLE_EQ(sw->y(), 16);
    EXPECT_DOUBLE_EQ(sw->opacity(), c.opacity);
    EXPECT_DOUBLE_EQ(find_in(sw, "knob")->x(), c.knob_x);
    EXPECT_EQ(color_of(find_in(sw, "track")), c.track);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(sw));
    EXPECT_EQ(toggle.count(), c.toggles);
    // It moves only when the logic writes the choice.
    EXPECT_DOUBLE_EQ(find_in(sw, "knob")->x(), c.knob_x);
    EXPECT_DOUBLE_EQ(box->height(), find_in(box, "connectors_note")->y() + find_in(box, "connectors_note")->height() + 32);
  }
  // With motion on, the knob slides over 200 ms.
  motion->reduced = false;
  emit motion->reduced_changed();
  say(&ReprocessData::connectors_blocked, false, &ReprocessData::connectors_blocked_changed);
  say(&ReprocessData::connectors, false, &ReprocessData::connectors_changed);
  ASSERT_TRUE(open());
  QQuickItem* knob = find(s, "knob");
  say(&ReprocessData::connectors, true, &ReprocessData::connectors_changed);
  // 60 ms into a slide of 200 the knob must be strictly between its ends; the further 300 ms leave
  // ample time to finish. A shorter second wait could catch it still moving.
  QTest::qWait(60);
  EXPECT_GT(knob->x(), 0);
  EXPECT_LT(knob->x(), 20);
  QTest::qWait(300);
  EXPECT_DOUBLE_EQ(knob->x(), 20);
}

TEST_F(Redo, ChipsSitWhereTheyAreToldAndAClickAddsTheIdeaAndRefocusesTheField) {
  QSignalSpy idea(d, &ReprocessData::idea);
  ASSERT_TRUE(open());
  auto chips = all_in(sheet, "idea");
  ASSERT_EQ(chips.size(), 3u);
  QQuickItem* area = find(s, "idea_area");
  EXPECT_DOUBLE_EQ(area->height(), 64);
  // Here the order is x, y, width, unlike the chips in set_ideas, which give the width first.
  const double places[][3] = {{0, 0, 190}, {198, 0, 90}, {0, 36, 120}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(chips[i]->x(), places[i][0]);
    EXPECT_DOUBLE_EQ(chips[i]->y(), places[i][1]);
    EXPECT_DOUBLE_EQ(chips[i]->width(), places[i][2]);
    EXPECT_DOUBLE_EQ(chips[i]->height(), 28);
  }
  // The idea area follows the saved line 14 below it.
  QQuickItem* saved = find(s, "saved_line");
  EXPECT_DOUBLE_EQ(area->y(), saved->y() + saved->height() + 14);
  // The focus is dropped first, or the check after the click would pass without the chip giving it
  // back.
  input()->setFocus(false);
  ASSERT_FALSE(input()->hasActiveFocus());
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(chips[1]));
  ASSERT_EQ(idea.count(), 1);
  EXPECT_EQ(idea[0][0].toInt(), 1);
  EXPECT_TRUE(input()->hasActiveFocus());
  // A new flow moves the chips in place; no chips leave an empty area.
  set_ideas({{"Check my emails for urgency", 190, 0, 0}, {"Who's who", 90, 0, 36}, {"Write the note", 120, 98, 36}}, 64);
  // The same pointer proves that the chip was moved and not made again. "Who's who" now opens the
  // second row at y 36, and the chip after it starts at 90 + 8 = 98.
  EXPECT_EQ(all_in(sheet, "idea")[1], chips[1]);
  EXPECT_DOUBLE_EQ(chips[1]->y(), 36);
  set_ideas({}, 0);
  EXPECT_TRUE(all_in(sheet, "idea").empty());
  EXPECT_DOUBLE_EQ(area->height(), 0);
}

TEST_F(Redo, TheFieldTakesEveryAnnouncedTextEvenAnEqualOneWithTheCursorAtTheEnd) {
  QSignalSpy edited(d, &ReprocessData::edited);
  d->instructions = "Write the note in English.";
  emit d->instructions_changed();
  ASSERT_TRUE(open());
  EXPECT_EQ(text(), "Write the note in English.");
  EXPECT_EQ(edited.count(), 0);
  // Emptying the field only sends `edited`; nobody copies the empty text into `d->instructions`,
  // which still holds the sentence. The bare signal further down therefore announces a value that
  // never changed, and the field must take it all the same.
  QTest::keyClick(win.get(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(win.get(), Qt::Key_Backspace);
  ASSERT_EQ(text(), "");
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][0].toString(), "");
  // The logic gives back the same text it had: the field shows it again.
  emit d->instructions_changed();
  EXPECT_EQ(text(), "Write the note in English.");
  EXPECT_EQ(input()->property("cursorPosition").toInt(), int(text().size()));
  // Still one edit: text that comes from the data must not be reported back as if the user had
  // typed it.
  EXPECT_EQ(edited.count(), 1);
  controls_test::type(win.get(), "!");
  EXPECT_EQ(text(), "Write the note in English.!");
}

TEST_F(Redo, TheFieldsValueSetThroughAccessibilityIsAnEdit) {
  QSignalSpy edited(d, &ReprocessData::edited);
  ASSERT_TRUE(open());
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(input());
  ASSERT_TRUE(iface);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_FALSE(iface->state().readOnly);
  EXPECT_FALSE(iface->state().disabled);
  // Sets the whole value without any key events, as assistive tools do. It must still arrive as
  // exactly one edit, with the line break kept.
  iface->setText(QAccessible::Value, "Julie leads.\nMarco takes notes.");
  EXPECT_EQ(text(), "Julie leads.\nMarco takes notes.");
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][0].toString(), "Julie leads.\nMarco takes notes.");
  EXPECT_EQ(iface->text(QAccessible::Value), "Julie leads.\nMarco takes notes.");
  auto* text_iface = iface->textInterface();
  ASSERT_TRUE(text_iface);
  // The arguments are the selection's index, its start and its end; 0 to 5 covers "Julie", with
  // the end not included.
  text_iface->setSelection(0, 0, 5);
  EXPECT_EQ(input()->property("selectedText").toString(), "Julie");
}

TEST_F(Redo, PlaceholderOnlyWhileTheTextIsExactlyEmpty) {
  ASSERT_TRUE(open());
  struct Case {
    const char* typed;
    bool shown;
  } cases[] = {{"", true}, {" ", false}, {"a", false}, {"\n", false}};
  // A lone space or line break already hides the placeholder, so the text is compared as it is,
  // without trimming. The newline case goes through the Return key, and the empty case types
  // nothing after the field is cleared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QTest::keyClick(win.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(win.get(), Qt::Key_Backspace);
    if (*c.typed == '\n') QTest::keyClick(win.get(), Qt::Key_Return);
    else if (*c.typed) controls_test::type(win.get(), c.typed);
    QQuickItem* placeholder = find(s, "placeholder");
    EXPECT_EQ(placeholder != nullptr, c.shown);
    if (placeholder) {
      EXPECT_EQ(placeholder->property("text").toString(), d->placeholder);
      EXPECT_DOUBLE_EQ(placeholder->parentItem()->x(), 15);
      EXPECT_DOUBLE_EQ(placeholder->parentItem()->y(), 10);
      EXPECT_DOUBLE_EQ(placeholder->width(), find(s, "instruction_field")->width() - 25);
    }
  }
}

TEST_F(Redo, StepLinesAre45HighWithoutExplanationAnd21MoreWithANote) {
  struct Case {
    QString explanation, note;
    double extra;  // over 45
  } cases[] = {{"", "", 0}, {"", "Redone too: it works from the words", 21}};
  for (const Case& c : cases) {
    QVariantList rows{QVariant::fromValue(step("The note", false, false, false, c.note, c.explanation))};
    d->steps->set(rows);
    ASSERT_TRUE(open());
    QQuickItem* line = find(s, "line");
    // 45 is 12 above, 21 for the title row and 12 below, with an empty explanation adding nothing.
    // A note brings 21 more, 66 in all, and starts 6 under the explanation, at 33 + 0 + 6 = 39.
    EXPECT_DOUBLE_EQ(line->height(), 45 + c.extra);
    // A single step has no link band.
    EXPECT_DOUBLE_EQ(find(s, "step_row")->height(), line->height());
    if (QQuickItem* note = find(s, "note")) {
      EXPECT_DOUBLE_EQ(note->parentItem()->y(), 33 + 0 + 6);
    }
    EXPECT_EQ(find(s, "note") != nullptr, !c.note.isEmpty());
  }
  // A wrapped explanation adds its own height; a note adds 21 more.
  d->steps->set(five(2));
  ASSERT_TRUE(open());
  for (QQuickItem* line : all_in(sheet, "line")) {
    QQuickItem* expl = find_in(line, "explanation");
    bool noted = find_in(line, "note") != nullptr;
    EXPECT_DOUBLE_EQ(line->height(), 12 + 21 + expl->height() + (noted ? 21 : 0) + 12);
    double right = std::max(num(find_in(line, "verdict"), "natural_width") + num(find_in(line, "result"), "natural_width"),
                            num(find_in(line, "last_run"), "natural_width"));
    EXPECT_DOUBLE_EQ(expl->width(), line->width() - 94 - right);
    QQuickItem* result = find_in(line, "result");
    EXPECT_DOUBLE_EQ(result->x() + result->width(), line->width() - 12);
    EXPECT_DOUBLE_EQ(find_in(line, "verdict")->x() + find_in(line, "verdict")->width(), result->x());
  }
}

TEST_F(Redo, LinksAreDarkUnderWrittenStepsAndTheColoursFollowTheStart) {
  d->steps->set(five(2));
  ASSERT_TRUE(open());
  auto links = all_in(sheet, "link_line");
  ASSERT_EQ(links.size(), 4u);
  const char* expected[] = {"#c9bea9", "#c9bea9", "#1f1b16", "#1f1b16"};  // above lines 2..5
  // A link takes its colour from the step over it. With start 2, the link leading into "The words"
  // is still light because it hangs under the kept "The voices"; the two below hang under written
  // steps and are dark.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(color_of(links[i]), QColor(expected[i])) << i;
  EXPECT_DOUBLE_EQ(links[0]->x(), 19.5);
  EXPECT_DOUBLE_EQ(links[0]->width(), 1.25);
  auto lines = all_in(sheet, "line");
  ASSERT_EQ(lines.size(), 5u);
  // The 10 above the line is the band that holds the link.
  EXPECT_DOUBLE_EQ(lines[1]->y(), 10);
  // Start, written and kept colours.
  EXPECT_EQ(color_of(find_in(lines[2], "result")), QColor("#1f3fb5"));
  EXPECT_EQ(color_of(find_in(lines[1], "verdict")), QColor("#1f1b16"));
  EXPECT_EQ(color_of(find_in(lines[2], "background")).alphaF() > 0, true);
  EXPECT_EQ(color_of(find_in(lines[1], "background")).alpha(), 0);
  EXPECT_DOUBLE_EQ(find_in(lines[3], "check_layer")->opacity(), 0.55);
  EXPECT_DOUBLE_EQ(find_in(lines[2], "check_layer")->opacity(), 1);
  // Row-level updates move the chain with the start and keep the lines.
  d->steps->update(five(-1), "title");
  // Rows are matched by title, so the line items survive although flags, verdicts and notes
  // changed. The checks before and after cover both extremes: no start leaves all links light,
  // start 0 turns all four dark.
  EXPECT_EQ(all_in(sheet, "line")[3], lines[3]);
  for (QQuickItem* link : all_in(sheet, "link_line")) EXPECT_EQ(color_of(link), QColor("#c9bea9"));
  d->steps->update(five(0), "title");
  for (QQuickItem* link : all_in(sheet, "link_line")) EXPECT_EQ(color_of(link), QColor("#1f1b16"));
}

TEST_F(Redo, BlockedAndSourceGoneLinesIgnoreClicksAndHoverOthersReportTheirIndex) {
  QSignalSpy toggle(d, &ReprocessData::toggle_step);
  QVariantList rows = five(2);
  // `value` hands out a copy, so the changed row has to be stored back into the list. Row 0 is not
  // blocked, so it is `source_gone` alone that makes it deaf; rows 3 and 4 are deaf because they
  // are blocked.
  RedoRow gone = rows[0].value<RedoRow>();
  gone.source_gone = true;
  gone.note = "The original file is gone: the audio can't be read again.";
  rows[0] = QVariant::fromValue(gone);
  d->steps->set(rows);
  ASSERT_TRUE(open());
  auto lines = all_in(sheet, "line");
  struct Case {
    int index;
    bool clickable;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    toggle.clear();
    QQuickItem* line = lines[c.index];
    QTest::mouseMove(win.get(), centre(line));
    QQuickItem* hover = find_in(line, "hover");
    EXPECT_EQ(hover->property("on").toBool(), c.clickable);
    // The tint covers the whole line.
    EXPECT_DOUBLE_EQ(hover->width(), line->width());
    EXPECT_DOUBLE_EQ(hover->height(), line->height());
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(line));
    // An ASSERT, because the index is read from the first recorded call right after.
    ASSERT_EQ(toggle.count(), c.clickable ? 1 : 0);
    if (c.clickable) {
      EXPECT_EQ(toggle[0][0].toInt(), c.index);
    }
  }
}

TEST_F(Redo, TheMailBoxIs35HighInA49BlockAndOffersTurnOnUnlessBlocked) {
  QSignalSpy toggle(d, &ReprocessData::toggle_connectors);
  // A short note stays on one line, which the fixed height of 35 depends on.
  d->mail_note = "Mail.";
  struct Case {
    bool blocked;
    bool link;
    int toggles;
  } cases[] = {{false, true, 1}, {true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    toggle.clear();
    say(&ReprocessData::mail_warning, false, &ReprocessData::mail_warning_changed);
    say(&ReprocessData::connectors_blocked, c.blocked, &ReprocessData::connectors_blocked_changed);
    ASSERT_TRUE(open());
    EXPECT_EQ(find(s, "mail_block"), nullptr);
    QQuickItem* connectors = find(s, "connectors_box");
    // Taken while the warning is off, as the base for the shift: the block adds 14 of gap and a
    // box of 35, so everything below moves down by 49, and back again once the warning goes.
    double before = connectors->y();
    say(&ReprocessData::mail_warning, true, &ReprocessData::mail_warning_changed);
    settle();
    QQuickItem* block = find(s, "mail_block");
    ASSERT_TRUE(block);
    QQuickItem* box = find(s, "mail_box");
    EXPECT_DOUBLE_EQ(block->height(), 49);
    EXPECT_DOUBLE_EQ(box->height(), 35);
    EXPECT_DOUBLE_EQ(box->y(), 14);
    EXPECT_DOUBLE_EQ(connectors->y(), before + 49);
    QQuickItem* link = find(s, "turn_on");
    EXPECT_EQ(link != nullptr, c.link);
    QQuickItem* note = find(s, "mail_note");
    double icon = find(s, "mail_icon")->width();
    EXPECT_DOUBLE_EQ(note->x(), icon + 20);
    // The note gets what the icon, the margins and the link leave. In a block 460 wide with an
    // icon of 16 and a link of 50 that is 460 − 36 − 12 − 58 = 354; when blocked there is no link
    // and the 58 stays with the note.
    EXPECT_DOUBLE_EQ(note->width(), block->width() - (icon + 20) - 12 - (link ? link->width() + 8 : 0));
    if (link) {
      EXPECT_DOUBLE_EQ(pos_in(link, box).x() + link->width(), box->width() - 12);
      QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(link));
    }
    EXPECT_EQ(toggle.count(), c.toggles);
    say(&ReprocessData::mail_warning, false, &ReprocessData::mail_warning_changed);
    settle();
    EXPECT_EQ(find(s, "mail_block"), nullptr);
    EXPECT_DOUBLE_EQ(connectors->y(), before);
  }
}

TEST_F(Redo, CancelAndTheScrimClickKeepTheirRoles) {
  QSignalSpy cancel(d, &ReprocessData::cancel);
  ASSERT_TRUE(open());
  // The point (5, 5) lies in the 22 wide margin around the card. A click there must not close the
  // sheet; of the two clicks here only the one on the button cancels.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(cancel.count(), 0);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "cancel_button")));
  EXPECT_EQ(cancel.count(), 1);
  // The columns and the footer share the card's height.
  QQuickItem* left = find(s, "instructions_column");
  QQuickItem* footer = find(s, "footer");
  // The 1 is the rule between the columns and the footer. The footer is as tall as the higher of
  // its two notes plus 46, so a longer note takes its height from the columns.
  EXPECT_DOUBLE_EQ(left->y() + left->height() + 1 + footer->height(), find(s, "card")->height());
  EXPECT_DOUBLE_EQ(left->width(), (1100 - 44 - 1) / 2.0);
  EXPECT_DOUBLE_EQ(find(s, "steps_column")->x(), left->width() + 1);
  EXPECT_DOUBLE_EQ(footer->height(),
                   std::max(find(s, "kept_note")->height(), find(s, "written_note")->height()) + 46);
  EXPECT_EQ(find(s, "written_note")->property("text").toString(), "The note.");
}
