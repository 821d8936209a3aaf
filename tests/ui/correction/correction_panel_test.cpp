// The word-correction panel offscreen with CorrectionData filled from C++:
// its height from the cells shown, the chips where the logic placed them,
// the fields' reports, Replace's guard and order, and the remember row.
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/correction_data.h"
#include "tests/ui/controls/support/controls.h"
#include "tests/support/scene.h"

// Both modules come in as static plugins, and without these two lines the import statements that
// SetUp loads could not find them.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CorrectionPlugin)

using controls_test::at;
using controls_test::centre;
using controls_test::find;
using controls_test::find_in;
using controls_test::type;
using ui_test::Scene;

namespace {

// The tests put kind 1 on chips whose text equals from, and 7 on one that must still look
// unpicked: a kind other than 0 does not by itself mark a chip.
Placed chip(const QString& text, float x, float y, float w, int kind = 0) {
  return Placed{.text = text, .x = x, .y = y, .width = w, .height = 20, .kind = kind};
}

// QML bindings run again on the notify signal, so the value is stored first and the signal emitted
// after it. T is deduced from both the member and the value and the two must agree, which is why
// calls pass qreal(46) or QString("Bart") and not a bare literal.
template <class T>
void put(CorrectionData& d, T CorrectionData::*member, void (CorrectionData::*changed)(), T value) {
  d.*member = std::move(value);
  emit(d.*changed)();
}
// The field name is pasted into the signal's name, so a field called words needs a signal called
// words_changed. Braces do not shield commas from the preprocessor: a list with several elements
// has to stand in parentheses at the call.
#define PUT_DATA(d, name, value) put((d), &CorrectionData::name, &CorrectionData::name##_changed, (value))

class Panel : public ::testing::Test {
 protected:
  // The order matters: qmlTypeId finds CorrectionData once its module is registered, so an empty
  // item importing Kavro.Window is loaded before the lookup. A failed ASSERT here keeps the test
  // body from running, so the tests can use these pointers without checking them.
  void SetUp() override {
    s.install_icons();
    ASSERT_TRUE(s.load("import Kavro.Window\nItem { }"));
    // This is the instance the engine hands to QML, so what a test writes through it is what the
    // panel's bindings read.
    data = s.engine().singletonInstance<CorrectionData*>(qmlTypeId("Kavro.Window", 1, 0, "CorrectionData"));
    ASSERT_TRUE(data);
    // The panel in a scene as its host places it: its column's preferred height plus 9.
    root = s.load(
        "import Kavro.Correction\nItem { property int closes: 0\n"
        "CorrectionPanel { objectName: \"panel\"; x: 20; y: 10; height: implicitHeight + 9; onClose: parent.closes += 1 } }");
    ASSERT_TRUE(root);
    panel = find(s, "panel");
    win = controls_test::show(s, 440, 600);
  }
  // Positioners place their items when the window polishes before its next frame.
  void settle() { controls_test::next_frame(win.get()); }
  // Waits for a frame before the lookup, so positions and sizes read from the result are laid out.
  // A miss is recorded with ADD_FAILURE because the fatal form needs a function that returns void;
  // null still goes back to the caller.
  QQuickItem* item(const char* name) {
    settle();
    auto* found = find(s, name);
    if (!found) ADD_FAILURE() << "no item " << name;
    return found;
  }
  Scene s;
  CorrectionData* data = nullptr;
  QQuickItem* root = nullptr;
  QQuickItem* panel = nullptr;
  // Declared after s and so destroyed before it: the window goes while the scene still exists.
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

TEST_F(Panel, HeightIsTheCellsShownWith12BetweenThemAnd36Around) {
  struct Case {
    bool words, remember;
    QString hint;
  } cases[] = {{false, false, ""}, {true, false, "3 places"}, {false, true, ""}, {true, true, "3 places"},
               {false, false, QString("A long hint that wraps over several lines of the panel. ").repeated(4)}};
  // One panel serves every case, so each pass writes all four values; one left out would keep what
  // the previous case set.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.words << c.remember << c.hint.size());
    PUT_DATA(*data, words, c.words ? QVariantList{QVariant::fromValue(chip("Bart", 0, 0, 40))} : QVariantList{});
    PUT_DATA(*data, words_height, qreal(c.words ? 46 : 0));
    PUT_DATA(*data, can_remember, c.remember);
    PUT_DATA(*data, hint, c.hint);
    double title = item("panel_title")->height();
    double hint = item("hint_line")->height();
    // The cells are the title, 62 for the grid, the hint line and 32 for the buttons, plus 46 for
    // chips and 24 for the remember row when shown. With both shown there are 5 gaps, so the
    // preferred height is 36 + 62 + 32 + 46 + 24 + 60 = 260 plus title and hint; with neither it
    // is 166 plus those two.
    double cells = title + 62 + hint + 32 + (c.words ? 46 : 0) + (c.remember ? 24 : 0);
    int gaps = 3 + c.words + c.remember;
    EXPECT_DOUBLE_EQ(panel->property("implicitHeight").toDouble(), 36 + cells + 12 * gaps);
    EXPECT_DOUBLE_EQ(panel->height(), 9 + 36 + cells + 12 * gaps);
    EXPECT_DOUBLE_EQ(item("grid")->y(), title + 12 + (c.words ? 46 + 12 : 0));
    // A long hint wraps and pushes the cells below it down.
    EXPECT_EQ(item("hint")->property("lines").toInt() > 1, c.hint.size() > 100);
    // The buttons end the column 18 above the card's bottom.
    QQuickItem* buttons = item("buttons");
    // The height is the cells and gaps plus 45. Ending 18 above the bottom therefore leaves 27
    // above the column, so the extra 9 from the host lies at the top.
    EXPECT_DOUBLE_EQ(controls_test::pos_in(buttons, panel).y() + 32 + 18, panel->height());
  }
}

TEST_F(Panel, ChipsAreDrawnWhereTheLogicPutThemAndSendTheirWord) {
  QSignalSpy pick(data, &CorrectionData::pick_word);
  PUT_DATA(*data, from, QString("Bart"));
  PUT_DATA(*data, words, (QVariantList{QVariant::fromValue(chip("Bart", 0, 0, 40, 1)), QVariant::fromValue(chip("Anne", 46, 0, 42, 0)),
                                       QVariant::fromValue(chip("Bart", 300, 26, 40, 1)), QVariant::fromValue(chip("Jo", 380, 26, 30, 7))}));
  PUT_DATA(*data, words_height, qreal(46));
  // The chips sit two levels down, inside a block in the cell, next to items that are not chips,
  // hence the filter on objectName. No order of childItems is relied on: the four x values differ,
  // so sorting by x matches each chip to its row in want.
  std::vector<QQuickItem*> chips;
  for (auto* block : item("chips_cell")->childItems())
    for (auto* c : block->childItems())
      if (c->objectName() == "chip") chips.push_back(c);
  ASSERT_EQ(chips.size(), 4u);
  std::sort(chips.begin(), chips.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  struct Want {
    double x, y, w;
    bool picked;
  } want[] = {{0, 0, 40, true}, {46, 0, 42, false}, {300, 26, 40, true}, {380, 26, 30, false}};
  for (std::size_t i = 0; i < chips.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(chips[i]->x(), want[i].x);
    EXPECT_DOUBLE_EQ(chips[i]->y(), want[i].y);
    EXPECT_DOUBLE_EQ(chips[i]->width(), want[i].w);
    // A picked chip has no border, weight 600 and the tint fill; the others have a border of 1,
    // weight 400 and no fill.
    EXPECT_EQ(chips[i]->property("border").value<QObject*>()->property("width").toDouble(), want[i].picked ? 0 : 1);
    EXPECT_EQ(find_in(chips[i], "chip_word")->property("weight").toInt(), want[i].picked ? 600 : 400);
    EXPECT_EQ(controls_test::color_of(chips[i]), want[i].picked ? s.theme().tint : QColor(Qt::transparent));
  }
  // The unpicked chip is clicked first, then one already picked: both send their word.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(chips[1]));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(chips[0]));
  ASSERT_EQ(pick.count(), 2);
  EXPECT_EQ(pick[0][0], "Anne");
  EXPECT_EQ(pick[1][0], "Bart");
  // No words: no chip block and no gap.
  PUT_DATA(*data, words, QVariantList{});
  // words_height still holds 46 here, so the cell has to hide because the list is empty and not
  // because its height is 0.
  EXPECT_FALSE(item("chips_cell")->isVisible());
  EXPECT_DOUBLE_EQ(item("grid")->y(), item("panel_title")->height() + 12);
}

TEST_F(Panel, FieldsReportEachEditWholeAndFollowTheLogicsWrites) {
  QSignalSpy from(data, &CorrectionData::from_edited);
  QSignalSpy to(data, &CorrectionData::to_edited);
  PUT_DATA(*data, from, QString("Bar"));
  QQuickItem* from_field = item("from_field");
  QQuickItem* to_field = item("to_field");
  // Both fields start at the same x, after the wider label.
  EXPECT_DOUBLE_EQ(from_field->x(), to_field->x());
  EXPECT_DOUBLE_EQ(from_field->x() + from_field->width(), 364);
  EXPECT_EQ(from_field->property("text").toString(), "Bar");
  // A logic's write is not reported as an edit.
  EXPECT_EQ(from.count(), 0);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(from_field));
  // The click may put the cursor anywhere in the text; End moves it behind "Bar", so that typing t
  // gives "Bart".
  QTest::keyClick(win.get(), Qt::Key_End);
  type(win.get(), "t");
  ASSERT_EQ(from.count(), 1);
  EXPECT_EQ(from[0][0], "Bart");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(to_field));
  type(win.get(), "Bo");
  // Two keys make two reports, "B" and then "Bo": each one carries the whole text and not the key
  // typed.
  ASSERT_EQ(to.count(), 2);
  EXPECT_EQ(to[1][0], "Bo");
  // Return replaces nothing.
  QSignalSpy replace(data, &CorrectionData::replace);
  // With can_replace on, the guard cannot be what holds Return back.
  PUT_DATA(*data, can_replace, true);
  QTest::keyClick(win.get(), Qt::Key_Return);
  EXPECT_EQ(replace.count(), 0);
  // A chip pick's new wrong words replace the field's text.
  PUT_DATA(*data, from, QString("Anne"));
  EXPECT_EQ(from_field->property("text").toString(), "Anne");
  EXPECT_EQ(from.count(), 1);
}

TEST_F(Panel, ReplaceSendsReplaceThenCloseOnlyWhileItCan) {
  QSignalSpy replace(data, &CorrectionData::replace);
  std::vector<std::string> order;
  // The entry records how many closes had been counted when replace was emitted. "replace:0" thus
  // proves that replace comes before close; the opposite order would give "replace:1".
  QObject::connect(data, &CorrectionData::replace, [&] { order.push_back("replace:" + std::to_string(root->property("closes").toInt())); });
  QQuickItem* button = item("replace");
  PUT_DATA(*data, can_replace, false);
  EXPECT_DOUBLE_EQ(button->opacity(), 0.45);
  EXPECT_EQ(controls_test::color_of(find_in(button, "label")), s.theme().label_on_accent_dim);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(button));
  EXPECT_EQ(replace.count(), 0);
  EXPECT_EQ(root->property("closes").toInt(), 0);
  // Dimmed it shows no hover colour.
  QTest::mouseMove(win.get(), centre(button));
  EXPECT_EQ(controls_test::color_of(find_in(button, "face")), s.theme().accent);
  PUT_DATA(*data, can_replace, true);
  EXPECT_DOUBLE_EQ(button->opacity(), 1);
  EXPECT_EQ(controls_test::color_of(find_in(button, "label")), s.theme().label_on_accent);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(button));
  ASSERT_EQ(replace.count(), 1);
  EXPECT_EQ(order, std::vector<std::string>{"replace:0"});
  EXPECT_EQ(root->property("closes").toInt(), 1);
  // Cancel only closes.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(item("cancel")));
  EXPECT_EQ(replace.count(), 1);
  EXPECT_EQ(root->property("closes").toInt(), 2);
  // A replace that left the data cleared leaves Replace deaf.
  PUT_DATA(*data, can_replace, false);
  PUT_DATA(*data, from, QString());
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(button));
  EXPECT_EQ(replace.count(), 1);
}

TEST_F(Panel, TheRememberRowTogglesElidesAndOffersTheKindMenuWhileOn) {
  QSignalSpy toggle(data, &CorrectionData::toggle_remember);
  QSignalSpy kind(data, &CorrectionData::pick_kind);
  PUT_DATA(*data, can_remember, true);
  PUT_DATA(*data, remember_text, QString("Remember “Bart” as a new entry of the dictionary, always, everywhere"));
  PUT_DATA(*data, new_entry, false);
  QQuickItem* text = item("remember_text");
  // Without a chooser the text takes the full 364 less the 22 that the box and its gap use.
  EXPECT_DOUBLE_EQ(text->width(), 342);
  PUT_DATA(*data, new_entry, true);
  PUT_DATA(*data, kind, QString("person"));
  // The cell hands out its chooser through an item property, so it is read after new_entry has
  // been turned on.
  QQuickItem* chooser = item("chooser_cell")->property("item").value<QQuickItem*>();
  ASSERT_TRUE(chooser);
  double person_width = chooser->width();
  // The chooser and a gap of 6 come off as well: a chooser 80 wide would leave 256 for the text,
  // which is elided to fit.
  EXPECT_DOUBLE_EQ(text->width(), 364 - 6 - person_width - 22);
  EXPECT_TRUE(text->property("truncated").toBool());
  EXPECT_DOUBLE_EQ(controls_test::pos_in(chooser, item("remember_cell")).x() + person_width, 364);
  PUT_DATA(*data, kind, QString("term"));
  EXPECT_LT(chooser->width(), person_width);
  // The label toggles as the box does.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(text));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(item("remember_box")));
  EXPECT_EQ(toggle.count(), 2);
  // Off: dimmed, and a click opens nothing.
  PUT_DATA(*data, remember, false);
  EXPECT_DOUBLE_EQ(chooser->opacity(), 0.45);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(chooser));
  EXPECT_FALSE(chooser->property("open_menu").value<QObject*>());
  // On: the menu opens at (0, 26) under the chooser; a pick closes it, then reports.
  PUT_DATA(*data, remember, true);
  EXPECT_DOUBLE_EQ(chooser->opacity(), 1);
  for (const char* key : {"person", "term"}) {
    SCOPED_TRACE(key);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(chooser));
    QObject* menu = chooser->property("open_menu").value<QObject*>();
    ASSERT_TRUE(menu);
    EXPECT_DOUBLE_EQ(menu->property("x").toDouble(), 0);
    EXPECT_DOUBLE_EQ(menu->property("y").toDouble(), 26);
    // Starts as true so that the check below fails both when pick_kind is not sent and when the
    // menu is still visible as it arrives.
    bool open_at_pick = true;
    auto c = QObject::connect(data, &CorrectionData::pick_kind, [&] { open_at_pick = menu->property("visible").toBool(); });
    // Emits the menu's own signal in place of a click on an entry, so this covers what the chooser
    // does with a pick.
    QMetaObject::invokeMethod(menu, "picked", Q_ARG(QString, QString(key)));
    // The lambda holds references to locals of this pass; left connected, it would write to a dead
    // variable on the next pick.
    QObject::disconnect(c);
    EXPECT_FALSE(open_at_pick);
    EXPECT_FALSE(chooser->property("open_menu").value<QObject*>());
    ASSERT_FALSE(kind.isEmpty());
    EXPECT_EQ(kind.last()[0], key);
  }
  EXPECT_EQ(kind.count(), 2);
  // Without can_remember the row and its gap go, chooser and all.
  PUT_DATA(*data, can_remember, false);
  EXPECT_FALSE(item("remember_cell")->isVisible());
}

TEST_F(Panel, TheHintIconComesWithAnEightGap) {
  PUT_DATA(*data, hint, QString("Changes 3 places"));
  PUT_DATA(*data, hint_icon, QString());
  QQuickItem* hint = item("hint");
  EXPECT_DOUBLE_EQ(hint->x(), 0);
  PUT_DATA(*data, hint_icon, QString("info.circle"));
  QQuickItem* icon = item("hint_icon")->property("item").value<QQuickItem*>();
  ASSERT_TRUE(icon);
  // An icon 16 wide would put the text at 24 and leave it 340, so the text still ends at 364.
  EXPECT_DOUBLE_EQ(hint->x(), icon->width() + 8);
  EXPECT_DOUBLE_EQ(hint->width(), 364 - icon->width() - 8);
}
