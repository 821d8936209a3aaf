// The speakers sheet offscreen with SpeakersData filled from C++: the lines
// and their parts, the list's stack and scrolling, the card's place, the
// keys and clicks that close it, and edits that keep the field's focus.
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/speakers_data.h"
#include "tests/ui/controls/support/controls.h"
#include "tests/support/scene.h"

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_SpeakersPlugin)

using controls_test::find;
using controls_test::find_in;
using controls_test::type;
using ui_test::Scene;

namespace {

// The status text follows from the tone: 0 gives "you", 1 gives "sure", anything else "unsure".
// The parameters are not in the order of the struct's fields, which is why the fields are named
// below.
SpeakerRow row(const QString& label, int tone, bool confirmed, const QString& name = "", const QString& evidence = "",
               bool can_hear = true) {
  return SpeakerRow{.evidence = evidence,
                    .label = label,
                    .name = name,
                    .detail = "3 min talking · 4 turns",
                    .status = tone == 0 ? "you" : tone == 1 ? "sure" : "unsure",
                    .tone = tone,
                    .can_hear = can_hear,
                    .confirmed = confirmed};
}

// Labels run from S1 to Sn. Each row is unsure, unconfirmed and without evidence, so the lines
// come out equally high.
QVariantList rows(int n) {
  QVariantList out;
  for (int i = 0; i < n; ++i) out.push_back(QVariant::fromValue(row(QString("S%1").arg(i + 1), 2, false)));
  return out;
}

std::vector<QQuickItem*> all(Scene& s, const QString& name) { return controls_test::all_in(s.root(), name); }

// An item's own opacity does not reflect its parents', so the walk goes up to the root and fails
// at the first ancestor that is hidden or fully transparent.
bool drawn(QQuickItem* item) {
  for (; item; item = item->parentItem())
    if (!item->isVisible() || item->opacity() == 0) return false;
  return true;
}

double num(QQuickItem* item, const char* name) { return item->property(name).toDouble(); }

// Each test fills `data` first and then calls open(), which builds the sheet and shows it in
// `win`. Later changes to `data` reach the open sheet through its change signals. `data` belongs
// to the engine side and must not be deleted here.
class Sheet : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    // This small document imports the module before the lookup below, since qmlTypeId finds only
    // types that are already registered.
    ASSERT_TRUE(s.load("import Kavro.Window\nItem { }"));
    data = s.engine().singletonInstance<SpeakersData*>(qmlTypeId("Kavro.Window", 1, 0, "SpeakersData"));
    ASSERT_TRUE(data);
  }
  // The sheet over a window of w × h, with the rows given.
  QQuickItem* open(QVariantList list, int w = 1000, int h = 760) {
    // The rows go in before the sheet is loaded, so its first layout and its initial focus already
    // see them.
    data->rows->set(std::move(list));
    QQuickItem* sheet = s.load(QString("import Kavro.Speakers\nSpeakersSheet { width: %1; height: %2 }").arg(w).arg(h));
    if (sheet) win = controls_test::show(s, w, h);
    settle();
    return sheet;
  }
  // Positioners place their items when the window polishes before its next frame.
  void settle() { controls_test::next_frame(win.get()); }
  // `scale` is a plain field, so assigning it notifies nobody; bindings read it again only after
  // the signal.
  void set_scale(double scale) {
    s.theme().scale = scale;
    emit s.theme().scale_changed();
  }
  // Members are destroyed in reverse order, so `win` goes before the scene and engine it depends
  // on. Keep `s` first.
  Scene s;
  SpeakersData* data = nullptr;
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

// With no rows the content is just the 20 of padding. A line without evidence is 47 + 31 + 18 = 96
// high, so three rows need 97 + 97 + 96 + 20 = 310 and fit in 485, while twelve need 11 × 97 + 96
// + 20 = 1183 and scroll.
TEST_F(Sheet, StacksOneLinePerRowWithDividersBetweenAndScrollsInItsFixedArea) {
  for (int n : {0, 1, 3, 12}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(open(rows(n)));
    auto entries = all(s, "entry");
    ASSERT_EQ(int(entries.size()), n);
    int dividers = 0;
    double sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      QQuickItem* line = find_in(entries[i], "line");
      QQuickItem* divider = find_in(entries[i], "divider");
      bool last = i + 1 == entries.size();
      EXPECT_EQ(divider->isVisible(), !last);
      dividers += divider->isVisible();
      // The divider takes one unit of its entry's height, and the last entry has none to make room
      // for.
      EXPECT_DOUBLE_EQ(entries[i]->height(), line->height() + (last ? 0 : 1));
      EXPECT_DOUBLE_EQ(entries[i]->x(), 14);
      EXPECT_DOUBLE_EQ(entries[i]->width(), 732);
      EXPECT_DOUBLE_EQ(divider->x(), 14);
      EXPECT_DOUBLE_EQ(divider->width(), 704);
      EXPECT_EQ(line->property("first").toBool(), i == 0);
      sum += entries[i]->height();
    }
    EXPECT_EQ(dividers, std::max(n - 1, 0));
    QQuickItem* list = find(s, "list");
    EXPECT_DOUBLE_EQ(list->height(), 485);
    EXPECT_DOUBLE_EQ(num(list, "contentHeight"), sum + 20);
    EXPECT_EQ(num(list, "contentHeight") > 485, n == 12);
    if (n == 12) {
      // Scrolling moves the lines; the header and the footer stay.
      QQuickItem* save = find(s, "save");
      QPointF before = save->mapToScene(QPointF(0, 0));
      list->setProperty("contentY", 200);
      // The 10 is the upper half of the content's 20 of padding; scrolling by 200 moves the first
      // entry up by exactly that much.
      EXPECT_DOUBLE_EQ(entries[0]->mapToScene(QPointF(0, 0)).y(), list->mapToScene(QPointF(0, 0)).y() + 10 - 200);
      EXPECT_EQ(save->mapToScene(QPointF(0, 0)), before);
      EXPECT_EQ(find(s, "title")->mapToScene(QPointF(0, 0)).y(), find(s, "card")->mapToScene(QPointF(0, 0)).y() + 24);
    }
  }
}

TEST_F(Sheet, TheCardIsCentredOnWholePixelsAlsoInAWindowSmallerThanIt) {
  struct Case {
    int w, h;
    double scale, x, y;
  } cases[] = {
      {1000, 760, 2, 120, 60},
      {1001, 761, 2, 120.5, 60.5},
      {1001, 761, 1, 121, 61},
      {601, 501, 2, -79.5, -69.5},
      {601, 501, 1, -79, -69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " @" << c.scale);
    // Set before the sheet is opened, so the card is placed with this scale from the start.
    set_scale(c.scale);
    ASSERT_TRUE(open(rows(1), c.w, c.h));
    QQuickItem* card = find(s, "card");
    EXPECT_DOUBLE_EQ(card->x(), c.x);
    EXPECT_DOUBLE_EQ(card->y(), c.y);
    EXPECT_DOUBLE_EQ(card->width(), 760);
    EXPECT_DOUBLE_EQ(card->height(), 640);
  }
}

// 704 is the card's 760 less 28 on either side.
TEST_F(Sheet, ALongRecordingTitleIsCutAt704OnOneLine) {
  data->title = QString("A very long meeting title ").repeated(12);
  emit data->title_changed();
  ASSERT_TRUE(open(rows(1)));
  QQuickItem* title = find(s, "recording_title");
  EXPECT_DOUBLE_EQ(title->width(), 704);
  EXPECT_TRUE(title->property("truncated").toBool());
  EXPECT_EQ(title->property("line_count").toInt(), 1);
  // Text that shows data is never read as markup.
  data->title = "<b>Bold</b>";
  emit data->title_changed();
  EXPECT_FALSE(title->property("truncated").toBool());
  // Parsed as markup, only the four letters of "Bold" would be measured; shown as typed, all
  // eleven characters count and the width passes 60.
  EXPECT_GT(title->property("natural_width").toDouble(), 60);
}

// The counts are running totals over one open sheet: the spies record the signals, and cancelling
// here does not close it. That lets each way of closing be tried in turn.
TEST_F(Sheet, EscapeFromAFieldTheBackdropAndCancelCloseButOtherKeysAndTheCardDoNot) {
  QSignalSpy cancel(data, &SpeakersData::cancel);
  QSignalSpy save(data, &SpeakersData::save);
  ASSERT_TRUE(open(rows(2)));
  QQuickItem* input = find(s, "input");
  ASSERT_TRUE(input->hasActiveFocus());
  // An ordinary key goes to the focused field and must not reach whatever handles Escape.
  QTest::keyClick(win.get(), Qt::Key_A);
  EXPECT_EQ(cancel.count(), 0);
  QTest::keyClick(win.get(), Qt::Key_Escape);
  EXPECT_EQ(cancel.count(), 1);
  // Empty space of the card swallows the click; the backdrop cancels at the press.
  QQuickItem* card = find(s, "card");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(card, 400, 60));
  EXPECT_EQ(cancel.count(), 1);
  // The card begins at (120, 60) in a 1000 × 760 window, so (20, 20) lies on the backdrop. Press
  // and release are sent apart to show that the press alone cancels.
  QTest::mousePress(win.get(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(cancel.count(), 2);
  QTest::mouseRelease(win.get(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "cancel")));
  EXPECT_EQ(cancel.count(), 3);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "save")));
  EXPECT_EQ(save.count(), 1);
  EXPECT_EQ(cancel.count(), 3);
}

// `saving` is set before the sheet opens and cleared while it is open, so both the initial state
// and the live change of the button are covered.
TEST_F(Sheet, WhileSavingTheSaveButtonIsDimmedAndDeafAndCancelStillWorks) {
  data->saving = true;
  emit data->saving_changed();
  QSignalSpy cancel(data, &SpeakersData::cancel);
  QSignalSpy save(data, &SpeakersData::save);
  ASSERT_TRUE(open(rows(1)));
  QQuickItem* button = find(s, "save");
  EXPECT_DOUBLE_EQ(button->opacity(), 0.45);
  EXPECT_EQ(find_in(button, "label")->property("text").toString(), "Saving…");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(button));
  EXPECT_EQ(save.count(), 0);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "cancel")));
  EXPECT_EQ(cancel.count(), 1);
  data->saving = false;
  emit data->saving_changed();
  EXPECT_DOUBLE_EQ(button->opacity(), 1);
  EXPECT_EQ(find_in(button, "label")->property("text").toString(), "Save names");
}

// Checks the round trip of an edit: the field emits rename, the test plays the logic by replacing
// the row, and the line must survive that replacement.
TEST_F(Sheet, TheFirstFieldTakesTheFocusAndEditsInPlaceKeepItAndTheCaret) {
  QSignalSpy rename(data, &SpeakersData::rename);
  ASSERT_TRUE(open({QVariant::fromValue(row("S1", 2, false, "Ann")), QVariant::fromValue(row("S2", 2, false, "Bob"))}));
  auto inputs = all(s, "input");
  ASSERT_EQ(inputs.size(), 2u);
  QQuickItem* input = inputs[0];
  EXPECT_TRUE(input->hasActiveFocus());
  // The whole name is selected along with the focus, which is why the first "J" below yields "J"
  // and not "AnnJ".
  EXPECT_EQ(input->property("selectedText").toString(), "Ann");
  // Typing replaces the selected name; each keystroke sends the whole text.
  type(win.get(), "Jo");
  ASSERT_EQ(rename.count(), 2);
  EXPECT_EQ(rename[0], (QVariantList{"S1", "J"}));
  EXPECT_EQ(rename[1], (QVariantList{"S1", "Jo"}));
  // The logic's answer replaces the row in place: the line stays, with the
  // field's focus, text and caret.
  QQuickItem* line = all(s, "line")[0];
  // set_row changes one row, whereas set replaces the list. Comparing the item pointers afterwards
  // proves that the line was not built anew, which would lose focus and caret.
  data->rows->set_row(0, QVariant::fromValue(row("S1", 1, true, "Jo")));
  EXPECT_EQ(all(s, "line")[0], line);
  EXPECT_TRUE(input->hasActiveFocus());
  EXPECT_EQ(input->property("text").toString(), "Jo");
  EXPECT_EQ(input->property("cursorPosition").toInt(), 2);
  EXPECT_FALSE(find_in(line, "tint")->isVisible());
  EXPECT_TRUE(find_in(line, "confirmed_box")->property("checked").toBool());
  // The next letter shows where the caret really is: "Joe" needs it at the end with nothing
  // selected. A caret at the start would give "eJo", a renewed selection just "e".
  QTest::keyClick(win.get(), Qt::Key_E);
  EXPECT_EQ(rename.last(), (QVariantList{"S1", "Joe"}));
}

// Clicks are spread over both lines, so a line that sent a neighbour's label would be caught.
TEST_F(Sheet, EachLineSendsItsOwnLabelAndSuggestionsOnlyWhileThereArePeople) {
  QSignalSpy hear(data, &SpeakersData::hear);
  QSignalSpy suggest(data, &SpeakersData::suggest);
  QSignalSpy toggle(data, &SpeakersData::toggle_confirmed);
  ASSERT_TRUE(open(rows(2)));
  auto lines = all(s, "line");
  ASSERT_EQ(lines.size(), 2u);
  for (bool people : {false, true}) {
    SCOPED_TRACE(people);
    data->has_people = people;
    emit data->has_people_changed();
    for (QQuickItem* line : lines) EXPECT_DOUBLE_EQ(find_in(line, "suggestions")->opacity(), people ? 1 : 0.5);
    // The click is made in both passes, but only the one with people may emit, hence the single
    // suggestion expected after the loop.
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(lines[1], "suggestions")));
  }
  ASSERT_EQ(suggest.count(), 1);
  EXPECT_EQ(suggest[0][0], "S2");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(lines[1], "confirmed")));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find_in(lines[0], "hear")));
  ASSERT_EQ(toggle.count(), 1);
  EXPECT_EQ(toggle[0][0], "S2");
  ASSERT_EQ(hear.count(), 1);
  EXPECT_EQ(hear[0][0], "S1");
}

// A `field_top` of -1 marks rows with evidence, whose text height depends on the font and is not
// known beforehand. For the others the number is fixed: a tone 0 row has its field at 44 and is 44
// + 31 + 18 = 93 high.
TEST_F(Sheet, ALineShowsItsStatusEvidenceAndHearLinkByItsRow) {
  struct Case {
    SpeakerRow row;
    bool word, chip, chip_active, evidence, hear, tint;
    double field_top;
  } cases[] = {
      {row("S1", 0, true, "Me"), true, false, false, false, true, false, 44},
      {row("S2", 1, true, "Ann", "", false), false, true, false, false, false, false, 47},
      {row("S3", 2, false, "", "Named in the intro"), false, true, true, true, true, true, -1},
      {row("S4", 0, false, "", "Said it was them"), true, false, false, true, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.label.toStdString());
    ASSERT_TRUE(open({QVariant::fromValue(c.row)}));
    QQuickItem* line = find(s, "line");
    EXPECT_EQ(drawn(find_in(line, "status_word")), c.word);
    // The chip and the link sit behind an `item` property that is null when the row doesn't call
    // for them, so absence is tested by the pointer and not by visibility.
    QQuickItem* chip = find_in(line, "status_chip")->property("item").value<QQuickItem*>();
    EXPECT_EQ(chip != nullptr, c.chip);
    if (chip) {
      EXPECT_EQ(chip->property("active").toBool(), c.chip_active);
    }
    QQuickItem* evidence = find_in(line, "evidence");
    EXPECT_EQ(evidence->isVisible(), c.evidence);
    EXPECT_EQ(find_in(line, "hear")->property("item").value<QQuickItem*>() != nullptr, c.hear);
    EXPECT_EQ(find_in(line, "tint")->isVisible(), !c.row.confirmed);
    double top = c.row.tone == 0 ? 44 : 47;
    // Evidence pushes the field down by its own height plus a gap of 8; without it the field
    // starts right at `top`.
    double field_top = c.evidence ? top + evidence->height() + 8 : top;
    if (c.field_top >= 0) {
      EXPECT_DOUBLE_EQ(field_top, c.field_top);
    }
    EXPECT_DOUBLE_EQ(evidence->y(), top);
    EXPECT_DOUBLE_EQ(find_in(line, "name_field")->y(), field_top);
    EXPECT_DOUBLE_EQ(line->height(), field_top + 31 + 18);
    EXPECT_DOUBLE_EQ(find_in(line, "confirmed")->y(), field_top + 7);
    // "Confirmed" and "Hear them" end 14 from the right; the field is at most 260.
    QQuickItem* confirmed = find_in(line, "confirmed");
    EXPECT_DOUBLE_EQ(confirmed->x() + confirmed->width(), line->width() - 14);
    EXPECT_DOUBLE_EQ(find_in(line, "name_field")->width(), 260);
  }
}
