// The add-a-recording sheet offscreen with AddData filled from C++: which
// parts exist in each state, the list's height, the card's size and place,
// the footer, the run button's looks, the rows, the keys and the clicks.
#include <QQuickWindow>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

#include <gtest/gtest.h>

#include "app/ui/window/add_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

// Fills the AddData singleton from C++, opens the sheet in a real window and compares item
// geometry, colours and properties with numbers worked out in the test. The fixture loads a bare
// Kavro.Window item first to reach the singleton, so data can be filled before or after the sheet
// is opened. Because AddData's fields are written directly, their change signals are emitted by
// hand, and settle() lets a frame pass before layout is read. In the other direction, synthetic
// mouse and key events go to the window, and signal spies on AddData count what the sheet reports.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_AddPlugin)

using controls_test::centre;
using controls_test::find;
using controls_test::find_in;
using ui_test::Scene;

namespace {

// The index gives each row its own date text, counted from 1: memo(0) reads "1 min" and "Fri 1 Jan
// · 14:03". That text is also the row's key in rows(), so two rows with the same index would
// collide. A row that isn't local carries a problem text in place of its length.
MemoRow memo(int i, bool local = true, bool picked = false) {
  return MemoRow{.detail = local ? QString("%1 min").arg(i + 1) : "the file is empty",
                 .when = QString("Fri %1 Jan · 14:03").arg(i + 1),
                 .local = local,
                 .picked = picked};
}

// Every item of that name under `under`, depth first.
void all(QQuickItem* under, const QString& name, std::vector<QQuickItem*>& out) {
  // Lets lines() return an empty list when there is no root.
  if (!under) return;
  if (under->objectName() == name) out.push_back(under);
  for (auto* child : under->childItems()) all(child, name, out);
}

// A conditional part is there when its loader made it and shows it.
bool present(QQuickItem* loader) {
  // A loader can be visible and still have made nothing, so its item is checked too. A part that
  // isn't found counts as absent, which lets the tests pass find()'s result straight in.
  return loader && loader->isVisible() && loader->property("item").value<QQuickItem*>() != nullptr;
}

// Holds the scene, the window and a borrowed pointer to the engine's AddData. Members are
// destroyed in reverse order, so win goes before the Scene whose items it shows; keep win declared
// after s.
class Sheet : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    // The module has to be imported before qmlTypeId can look AddData up by name. A failed ASSERT
    // here also keeps the test body from running.
    ASSERT_TRUE(s.load("import Kavro.Window\nItem { }"));
    data = s.engine().singletonInstance<AddData*>(qmlTypeId("Kavro.Window", 1, 0, "AddData"));
    ASSERT_TRUE(data);
  }
  // Rows keyed by their date line, as the logic keys them by file.
  void rows(const std::vector<MemoRow>& list) {
    std::vector<QString> keys;
    for (const auto& r : list) keys.push_back(r.when);
    // The lambda captures its own copy of the list, so it doesn't lean on the caller's vector; j
    // is a position in keys and in that copy alike.
    data->memos->update_made(keys, [list](int j) { return QVariant::fromValue(list[std::size_t(j)]); });
  }
  // Writes the fields and emits every signal even when a value is unchanged. showing_all isn't
  // touched and keeps its last value, so a test that cares sets it through showing_all() as well.
  void fill(bool available, int access, int n, const QString& label = "", bool can_run = false) {
    data->memos_available = available;
    emit data->memos_available_changed();
    data->memos_folder = "/m/o";
    emit data->memos_folder_changed();
    data->access = access;
    emit data->access_changed();
    std::vector<MemoRow> list;
    // Rows are numbered from 0 each time, so a refill with a larger n keeps the keys of the rows
    // already there.
    for (int i = 0; i < n; ++i) list.push_back(memo(i));
    rows(list);
    data->show_all_label = label;
    emit data->show_all_label_changed();
    data->can_run = can_run;
    emit data->can_run_changed();
    // The two labels differ in length on purpose of the footer test, which needs the run button to
    // grow when can_run turns true.
    data->run_label = can_run ? "Process 1 recording" : "Process";
    emit data->run_label_changed();
  }
  void showing_all(bool on) {
    data->showing_all = on;
    emit data->showing_all_changed();
  }
  // The sheet in a window of w × h, wrapped in an item that counts the keys
  // the sheet passes on.
  QQuickItem* open(int w = 1000, int h = 760) {
    // Qt hands a key press that the focused item doesn't accept to its parents, so the outer
    // item's counter rises only for keys the sheet let through. Tests read it from the returned
    // root as "passed".
    QQuickItem* root = s.load(QString("import Kavro.Add\nItem { id: outer; property int passed: 0\n"
                                      "  Keys.onPressed: (event) => { outer.passed++ }\n"
                                      "  AddSheet { width: %1; height: %2 } }")
                                  .arg(w)
                                  .arg(h));
    if (root) win = controls_test::show(s, w, h);
    settle();
    return root;
  }
  void settle() { controls_test::next_frame(win.get()); }
  // Changes the scale under a sheet that is already open, so its bindings must follow the signal.
  // A test that loads the sheet afterwards can set the field alone.
  void set_scale(double scale) {
    s.theme().scale = scale;
    emit s.theme().scale_changed();
    settle();
  }
  // A property that doesn't exist reads as 0 here, so a mistyped name shows up as a wrong number,
  // not as an error.
  double num(const char* name, const char* prop) { return find(s, name)->property(prop).toDouble(); }
  std::vector<QQuickItem*> lines() {
    std::vector<QQuickItem*> out;
    all(s.root(), "memo_line", out);
    // Child order follows how the items were made and stacked, not where they stand, so they are
    // sorted by y to make index i the i-th row on screen.
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return out;
  }
  Scene s;
  AddData* data = nullptr;
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

// The table spells out the rules. Without availability nothing of the section shows, whatever the
// rows and label. Access 0 gives the list, or the all-added line when there are no rows. Access 1
// gives the unreadable notice, and both 2 and the out-of-range 7 give the missing one. The link
// depends on a non-empty label, so a single blank is enough to show it, even beside a notice.
TEST_F(Sheet, ShowsTheVoiceMemosPartsByAvailabilityAccessRowsAndLabel) {
  const QString unreadable = "kavro can't read the Sound Recorder folder /m/o. Check that kavro may read that folder.";
  const QString missing = "There is no Sound Recorder folder on this computer yet: kavro looks for memos in /m/o.";
  struct Case {
    bool available;
    int access, rows;
    QString label;
    bool section, notice, all_added, list, link;
    QString text;
  } cases[] = {
      {false, 0, 3, " ", false, false, false, false, false, ""},
      {false, 1, 0, "", false, false, false, false, false, ""},
      {true, 0, 0, "", true, false, true, false, false, ""},
      {true, 0, 0, " ", true, false, true, false, true, ""},
      {true, 0, 3, "", true, false, false, true, false, ""},
      {true, 0, 5, "Show 2 older recordings", true, false, false, true, true, ""},
      {true, 1, 0, "", true, true, false, false, false, unreadable},
      {true, 1, 3, " ", true, true, false, false, true, unreadable},
      {true, 2, 0, "", true, true, false, false, false, missing},
      {true, 2, 3, "", true, true, false, false, false, missing},
      {true, 7, 3, "", true, true, false, false, false, missing},
  };
  // One sheet goes through all the cases, so parts must also vanish again when the state changes,
  // not just appear in a new sheet.
  ASSERT_TRUE(open());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.available << " access " << c.access << " rows " << c.rows << " label '"
                                    << c.label.toStdString() << "'");
    fill(c.available, c.access, c.rows, c.label);
    settle();
    EXPECT_EQ(present(find(s, "memos_label")), c.section);
    EXPECT_EQ(present(find(s, "access_problem")), c.notice);
    EXPECT_EQ(present(find(s, "all_added")), c.all_added);
    EXPECT_EQ(present(find(s, "memo_list")), c.list);
    EXPECT_EQ(present(find(s, "show_all_link")), c.link);
    EXPECT_EQ(present(find(s, "divider")), c.section);
    // The model may hold rows while the list is hidden: access 1 with 3 rows must leave no row
    // items at all.
    EXPECT_EQ(int(lines().size()), c.list ? c.rows : 0);
    if (c.notice) {
      EXPECT_EQ(find_in(find(s, "access_problem"), "text")->property("text").toString(), c.text);
    }
    if (c.link) {
      EXPECT_EQ(find(s, "show_all")->property("text").toString(), c.label);
    }

    // The column: the parts that exist, 14 apart from 23 down, and the card
    // as tall as the column rounded up.
    QQuickItem* column = find(s, "column");
    // y is where the next part must start and sum gathers the heights without gaps, for the
    // column's total below.
    double y = 23, sum = 0;
    int count = 0;
    for (QQuickItem* child : column->childItems()) {
      // Parts that are hidden or have no height take no place and no gap, so they are left out of
      // the count.
      if (!child->isVisible() || child->height() == 0) continue;
      EXPECT_DOUBLE_EQ(child->y(), y) << child->objectName().toStdString();
      EXPECT_DOUBLE_EQ(child->width(), 512) << child->objectName().toStdString();
      y += child->height() + 14;
      sum += child->height();
      ++count;
    }
    // Three parts are always there, and the section adds its label and divider; the flags add as 0
    // or 1. With 5 rows and a link that is 3 + 2 + 0 + 0 + 1 + 1 = 7.
    EXPECT_EQ(count, 3 + 2 * c.section + c.notice + c.all_added + c.list + c.link);
    // 23 above, 24 below and a gap between neighbours: 7 parts have 6 gaps, 84 in all. Adding
    // fractional text heights in another order can differ in the last bits, hence the tolerance.
    EXPECT_NEAR(column->height(), 23 + 24 + sum + 14 * (count - 1), 1e-9);
    EXPECT_DOUBLE_EQ(num("card", "height"), std::ceil(column->height()));
  }
}

TEST_F(Sheet, TheListIsAsTallAsItsRowsOrAtMost320WhileAllAreShown) {
  ASSERT_TRUE(open(1000, 1400));
  struct Case {
    int rows;
    bool all;
  } cases[] = {{1, false}, {5, false}, {3, true}, {40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << (c.all ? " all" : ""));
    fill(true, 0, c.rows);
    showing_all(c.all);
    settle();
    QQuickItem* list = find(s, "memo_list");
    QQuickItem* view = find(s, "view");
    auto shown = lines();
    ASSERT_FALSE(shown.empty());
    double h = shown[0]->height();
    // 8 + the date line + 1 + the detail line + 8; the box centred on it.
    EXPECT_DOUBLE_EQ(h, 8 + find_in(shown[0], "when")->height() + 1 + find_in(shown[0], "detail")->height() + 8);
    EXPECT_DOUBLE_EQ(find_in(shown[0], "detail")->y(), 8 + find_in(shown[0], "when")->height() + 1);
    // Rows stand 2 apart with no gap after the last: 3 rows take 3h + 4, 40 rows take 40h + 78.
    // Only with all shown is the height cut to 320; 5 rows in the short list get their full
    // height.
    double p = c.rows * h + 2 * (c.rows - 1);
    EXPECT_DOUBLE_EQ(list->height(), c.all ? std::min(p, 320.0) : p);
    EXPECT_DOUBLE_EQ(view->property("contentHeight").toDouble(), p);
    // Checks the step between the row items that were made; their number isn't asserted, just that
    // there is at least one.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_DOUBLE_EQ(shown[i + 1]->y() - shown[i]->y(), h + 2);
    // The content may exceed the view only with 40 rows, so the shorter lists must have nothing to
    // scroll.
    EXPECT_EQ(view->property("contentHeight").toDouble() > view->height(), c.rows == 40);
  }
}

TEST_F(Sheet, TheCardIsCentredOnWholePhysicalPixels) {
  fill(true, 0, 3);
  for (double scale : {2.0, 1.0}) {
    SCOPED_TRACE(scale);
    // Set before the sheet is loaded, so no change signal is needed for the new items to read it.
    s.theme().scale = scale;
    // The column's height depends on the text sizes; the window is made so
    // that the card's offsets fall on half pixels.
    ASSERT_TRUE(open(1000, 760));
    double card = num("card", "height");
    EXPECT_EQ(card, std::ceil(num("column", "height")));
    // The first window served just to measure the card; it is let go before the sheet is loaded
    // again at the size worked out from it.
    win.reset();
    // The card's height is whole, as checked above, so int() loses nothing, and the spare 499
    // splits into 249.5 above and below. At scale 2 that is 499 physical pixels and stays; at
    // scale 1 it is half a pixel and rounds up to 250. Across, 220.5 likewise becomes 221.
    ASSERT_TRUE(open(1001, int(card) + 499));
    EXPECT_DOUBLE_EQ(num("card", "x"), scale == 2 ? 220.5 : 221);
    EXPECT_DOUBLE_EQ(num("card", "y"), scale == 2 ? 249.5 : 250);
    win.reset();
  }
}

TEST_F(Sheet, TheFooterCentresItsButtonsOnItsNote) {
  fill(false, 0, 0);
  ASSERT_TRUE(open());
  QQuickItem* note = find(s, "note");
  QQuickItem* cancel = find(s, "cancel");
  QQuickItem* run = find(s, "run");
  double p = note->height();
  // The numbers that follow hold while the note is lower than the 32 px buttons; a taller one
  // turns the centring round, as tested at the end.
  ASSERT_LT(p, 32);
  EXPECT_DOUBLE_EQ(num("footer", "height"), 36);
  EXPECT_DOUBLE_EQ(cancel->y(), 4);
  EXPECT_DOUBLE_EQ(run->y(), 4);
  // The note's offset is rounded to half units, which are whole pixels at scale 2. A note 16.5
  // high has 7.75 to spare on each side: 7.75 * 2 + 0.5 = 16, halved to 8, so y is 12.
  EXPECT_DOUBLE_EQ(note->y(), 4 + std::floor((32 - p) / 2 * 2 + 0.5) / 2);
  EXPECT_DOUBLE_EQ(run->x() + run->width(), 512);
  EXPECT_DOUBLE_EQ(cancel->x() + cancel->width() + 10, run->x());
  // Note, cancel, the gap of 10 and run add up to 480, which leaves 32 of the column's 512 between
  // the note and the buttons.
  EXPECT_DOUBLE_EQ(note->width(), 480 - cancel->width() - 10 - run->width());
  // A longer run label widens its button and narrows the note.
  double before = note->width();
  fill(false, 0, 0, "", true);
  settle();
  EXPECT_DOUBLE_EQ(note->width(), 480 - cancel->width() - 10 - run->width());
  EXPECT_LT(note->width(), before);
  // A 50 px note pushes the buttons to 4 + 9 and makes the footer 54 high.
  QQmlProperty::write(note, "height", 50);
  settle();
  EXPECT_DOUBLE_EQ(cancel->y(), 13);
  EXPECT_DOUBLE_EQ(run->y(), 13);
  EXPECT_DOUBLE_EQ(note->y(), 4);
  EXPECT_DOUBLE_EQ(num("footer", "height"), 54);
}

TEST_F(Sheet, TheRunButtonFollowsCanRun) {
  fill(true, 0, 2);
  ASSERT_TRUE(open());
  QSignalSpy ran(data, &AddData::run);
  QQuickItem* run = find(s, "run");
  QQuickItem* face = find_in(run, "face");
  QQuickItem* label = find_in(run, "label");
  // Ends on false again, so the button must also go back to its disabled looks after having been
  // enabled.
  for (bool can : {false, true, false}) {
    SCOPED_TRACE(can);
    fill(true, 0, 2, "", can);
    settle();
    EXPECT_EQ(label->property("text").toString(), can ? "Process 1 recording" : "Process");
    EXPECT_DOUBLE_EQ(run->opacity(), can ? 1 : 0.45);
    // The fourth number is alpha: the disabled label is itself translucent, on top of the opacity
    // of the whole button.
    EXPECT_EQ(controls_test::color_of(label), can ? QColor(0xff, 0xff, 0xff) : QColor(0xff, 0xff, 0xff, 0x75));
    EXPECT_EQ(find_in(run, "area")->property("enabled").toBool(), can);
    QTest::mouseMove(win.get(), centre(run));
    settle();
    // Hovering changes the face only while the button can run; otherwise the pointer leaves the
    // plain accent.
    EXPECT_EQ(controls_test::color_of(face), can ? s.theme().accent_pressed : s.theme().accent);
    // The spy counts over all rounds, so each round compares with the count before its own click.
    int before = ran.count();
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(run));
    EXPECT_EQ(ran.count() - before, can ? 1 : 0);
    // Takes the pointer off the button so that the next round starts without hover.
    QTest::mouseMove(win.get(), QPoint(2, 2));
  }
}

TEST_F(Sheet, RowsShowTheirTickAndOnlyRowsOnThisComputerReportClicks) {
  ASSERT_TRUE(open());
  // The rows here are made by hand, and fill() would replace them with its own, so only the
  // availability is set.
  data->memos_available = true;
  emit data->memos_available_changed();
  MemoRow marked = memo(2);
  // Text that would turn bold and lose its entity if it were taken for markup.
  marked.when = "<b>Fri</b> &amp; 3";
  rows({memo(0, true, true), memo(1, false, false), marked});
  settle();
  QSignalSpy toggled(data, &AddData::toggle);
  auto shown = lines();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(controls_test::color_of(find_in(shown[0], "fill")), s.theme().tint);
  EXPECT_TRUE(find_in(shown[0], "tick")->property("checked").toBool());
  EXPECT_EQ(controls_test::color_of(find_in(shown[2], "fill")).alpha(), 0);
  EXPECT_DOUBLE_EQ(shown[1]->opacity(), 0.55);
  EXPECT_DOUBLE_EQ(shown[2]->opacity(), 1);
  EXPECT_EQ(find_in(shown[1], "detail")->property("text").toString(),
            "the file is empty");
  // A memo's lines are drawn as their literal characters.
  for (QQuickItem* t : find_in(shown[2], "when")->childItems())
    if (t->inherits("QQuickText")) {
      EXPECT_EQ(t->property("text").toString(), "<b>Fri</b> &amp; 3");
      EXPECT_EQ(t->property("textFormat").toInt(), int(Qt::PlainText));
    }
  for (QQuickItem* line : shown) {
    QQuickItem* tick = find_in(line, "tick");
    EXPECT_DOUBLE_EQ(tick->x(), 10);
    // The 16 px box is centred and then rounded to a physical pixel. A row 49 high gives 16.5,
    // which stays 16.5 at scale 2 and becomes 17 at scale 1.
    EXPECT_DOUBLE_EQ(tick->y(), std::floor((line->height() - 16) / 2 * s.theme().scale + 0.5) / s.theme().scale);
  }
  // The row that isn't local is clicked first: had it reported, its index 1 would come ahead of
  // the expected 2 and 0.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(shown[1]));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(shown[2]));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(shown[0]));
  ASSERT_EQ(toggled.count(), 2);
  EXPECT_EQ(toggled.at(0).at(0).toInt(), 2);
  EXPECT_EQ(toggled.at(1).at(0).toInt(), 0);
  // A tick shows only when the logic sends the row again.
  EXPECT_FALSE(find_in(shown[2], "tick")->property("checked").toBool());
  // The dimmed row shows no hover tint; a row on this computer does.
  QTest::mouseMove(win.get(), centre(shown[1]));
  settle();
  EXPECT_FALSE(find_in(shown[1], "hover")->property("on").toBool());
  QTest::mouseMove(win.get(), centre(shown[2]));
  settle();
  EXPECT_TRUE(find_in(shown[2], "hover")->property("on").toBool());
}

// The vectors compared hold item pointers, so equality means the same row items survive an update,
// not just equal-looking ones. As the keys stay the same, the model must announce one changed row
// and no reset.
TEST_F(Sheet, ATickKeepsEveryRowsLine) {
  ASSERT_TRUE(open());
  data->memos_available = true;
  emit data->memos_available_changed();
  std::vector<MemoRow> list{memo(0), memo(1), memo(2), memo(3), memo(4)};
  rows(list);
  settle();
  auto before = lines();
  ASSERT_EQ(before.size(), 5u);
  // The spies start after the first fill, so they see only the second update.
  QSignalSpy changed(data->memos, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(data->memos, &QAbstractItemModel::modelReset);
  list[3].picked = true;
  rows(list);
  settle();
  EXPECT_EQ(lines(), before);
  EXPECT_TRUE(find_in(before[3], "tick")->property("checked").toBool());
  EXPECT_FALSE(find_in(before[2], "tick")->property("checked").toBool());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(reset.count(), 0);
}

TEST_F(Sheet, EscapeTheBackdropAndCancelLeaveButOtherKeysAndTheCardDoNot) {
  fill(true, 0, 6, "Show 1 older recording");
  QQuickItem* root = open();
  ASSERT_TRUE(root);
  QSignalSpy cancelled(data, &AddData::cancel);
  QSignalSpy chose(data, &AddData::choose_file);
  QSignalSpy all(data, &AddData::show_all);
  // The sheet must take the keyboard by itself on opening, without a click.
  ASSERT_TRUE(find(s, "keys")->hasActiveFocus());
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
    bool cancels;
  } keys[] = {
      {Qt::Key_Escape, {}, "\x1b", true},
      {Qt::Key_Escape, Qt::ShiftModifier, "\x1b", true},
      {Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier, "", true},
      {Qt::Key_Return, {}, "\r", false},
      {Qt::Key_A, {}, "a", false},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    // Both counters run on over the loop, so the differences are checked: a key either cancels or
    // is passed on, not both.
    int before = cancelled.count(), passed = root->property("passed").toInt();
    QKeyEvent e(QEvent::KeyPress, k.key, k.mods, k.text);
    QCoreApplication::sendEvent(win.get(), &e);
    EXPECT_EQ(cancelled.count() - before, k.cancels ? 1 : 0);
    // Every other key goes on to the items around the sheet.
    EXPECT_EQ(root->property("passed").toInt() - passed, k.cancels ? 0 : 1);
  }
  QQuickItem* card = find(s, "card");
  // 8 below the card's top is above the first part, which starts at 23, so this click lands on
  // bare card. The count stays at the 3 from the Escape presses.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(card, 280, 8));
  EXPECT_EQ(cancelled.count(), 3);
  // Near the window's corner, outside the centred card.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(cancelled.count(), 4);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "cancel")));
  EXPECT_EQ(cancelled.count(), 5);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "choose")));
  EXPECT_EQ(chose.count(), 1);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "show_all")));
  EXPECT_EQ(all.count(), 1);
}

TEST_F(Sheet, TheDropZoneAndTheAllAddedLineArePlacedOnTheGrid) {
  fill(true, 0, 0);
  ASSERT_TRUE(open());
  for (double scale : {2.0, 1.0}) {
    SCOPED_TRACE(scale);
    set_scale(scale);
    QQuickItem* bars = find(s, "bars");
    EXPECT_DOUBLE_EQ(bars->x(), 14);
    EXPECT_NEAR(bars->width(), 36.9, 1e-9);
    EXPECT_DOUBLE_EQ(bars->y(), 21);
    EXPECT_TRUE(bars->property("animated").toBool());
    EXPECT_EQ(controls_test::color_of(find_in(bars, "bar0")), s.theme().border);
    QQuickItem* hint = find(s, "hint");
    // 14 + 36.9 for the bars and a gap of 12.
    EXPECT_DOUBLE_EQ(hint->x(), 62.9);
    // Centred in a height of 60 and rounded to a physical pixel: a hint 17 high sits at 21.5 at
    // scale 2 and at 22 at scale 1.
    EXPECT_DOUBLE_EQ(hint->y(), std::floor((60 - hint->height()) / 2 * scale + 0.5) / scale);
    QQuickItem* choose = find(s, "choose");
    // 14 in from the right edge of the 512 column, matching the bars' 14 on the left.
    EXPECT_DOUBLE_EQ(choose->x() + choose->width(), 498);
    EXPECT_DOUBLE_EQ(choose->y(), 14);
    QQuickItem* mark = find(s, "mark");
    // The mark is centred on a fixed line, then rounded: 15 high, it would start at 1.407, giving
    // 1.5 at scale 2 and 1 at scale 1.
    EXPECT_DOUBLE_EQ(mark->y(), std::floor((8.9072265625 - mark->height() / 2) * scale + 0.5) / scale);
    EXPECT_DOUBLE_EQ(find_in(find(s, "all_added"), "text")->x(), mark->width() + 8);
  }
}
