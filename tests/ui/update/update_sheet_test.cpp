// The update sheet offscreen with UpdateData filled from C++: which parts
// show in each state and what dismissal does there, the card's cap and the
// notes box's floor, note rows, the automatic-install row's click, and
// markup in the notes and the problem drawn as text.
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/update_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

// Statically linked QML plugins need this reference, or the linker may drop them and the imports
// below fail.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_UpdatePlugin)

using controls_test::find;
using controls_test::find_in;
using ui_test::Scene;

namespace {

QVariantList notes(int n, const QString& lead = "New:") {
  QVariantList out;
  for (int i = 0; i < n; ++i)
    out.push_back(QVariant::fromValue(UpdateNote{.lead = lead, .text = QString("Change number %1 of the release.").arg(i)}));
  return out;
}

// Item must not be null: the loop would be skipped and the answer would be true.
bool present(QQuickItem* item) {
  for (; item; item = item->parentItem())
    if (!item->isVisible()) return false;
  return true;
}
double num(QQuickItem* item, const char* name) { return item->property(name).toDouble(); }

class UpdateSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    // The empty Item is there for its import, which makes the module's types known before
    // qmlTypeId looks one up. The same engine later loads the sheet, so values written to data
    // before open reach it.
    ASSERT_TRUE(s.load("import Kavro.Window\nItem { }"));
    data = s.engine().singletonInstance<UpdateData*>(qmlTypeId("Kavro.Window", 1, 0, "UpdateData"));
    ASSERT_TRUE(data);
    data->version = "0.9.3";
    data->current_version = "0.9.0";
  }
  // Returns null when the QML does not load, which callers catch with ASSERT_TRUE. The size goes
  // to both the sheet and its window.
  QQuickItem* open(int w = 1000, int h = 760) {
    QQuickItem* sheet = s.load(QString("import Kavro.Update\nUpdateSheet { width: %1; height: %2 }").arg(w).arg(h));
    if (sheet) win = controls_test::show(s, w, h);
    settle();
    return sheet;
  }
  void settle() { controls_test::next_frame(win.get()); }
  // Writes both values before waiting for a frame, so checks see the finished pair. An empty
  // problem clears the one left by an earlier case.
  void set(const QString& state, const QString& problem) {
    PUT(data, state, state);
    PUT(data, problem, problem);
    settle();
  }
  Scene s;
  UpdateData* data = nullptr;
  // Declared after s so that it is destroyed first, while the scene still exists.
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

TEST_F(UpdateSheetTest, EachStateShowsItsPartsAndDismissesItsWay) {
  data->notes->set(notes(2));
  ASSERT_TRUE(open());
  QSignalSpy later(data, &UpdateData::later), cancel(data, &UpdateData::cancel);
  struct Case {
    const char* state;
    const char* problem;
    bool offer, working, failed;
    int later, cancel;  // after Escape
  };
  // Dismissal means later while state is empty, cancel while downloading, and nothing while
  // installing. A problem hides the offer even with an empty state, and in the last row it shows
  // beside the running work.
  const Case cases[] = {
      {"", "", true, false, false, 1, 0},
      {"downloading", "", false, true, false, 0, 1},
      {"installing", "", false, true, false, 0, 0},
      {"", "The update could not be downloaded: x.", false, false, true, 1, 0},
      {"downloading", "The update could not be installed: y.", false, true, true, 0, 1},
  };
  for (const auto& c : cases) {
    set(c.state, c.problem);
    // Spies add up over the whole loop, so they are emptied before each way of dismissing.
    later.clear();
    cancel.clear();
    EXPECT_EQ(present(find(s, "auto_install_row")), c.offer) << c.state << c.problem;
    EXPECT_EQ(present(find(s, "offer_buttons")), c.offer) << c.state << c.problem;
    EXPECT_EQ(present(find(s, "working")), c.working) << c.state << c.problem;
    EXPECT_EQ(present(find(s, "failed")), c.failed) << c.state << c.problem;
    QTest::keyClick(win.get(), Qt::Key_Escape);
    EXPECT_EQ(later.count(), c.later) << c.state << c.problem;
    EXPECT_EQ(cancel.count(), c.cancel) << c.state << c.problem;
    // A click on the dim layer does the same; one on the card nothing.
    later.clear();
    cancel.clear();
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // Both clicks share one count: were the card to dismiss too, the first case would give 2
    // laters where 1 is expected.
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(find(s, "card"), 4, 4));
    EXPECT_EQ(later.count(), c.later) << c.state << c.problem;
    EXPECT_EQ(cancel.count(), c.cancel) << c.state << c.problem;
  }
}

TEST_F(UpdateSheetTest, TheCardGrowsToTheWindowLess80AndTheNotesBoxNeverBelow80) {
  ASSERT_TRUE(open(1000, 760));
  QQuickItem* card = find(s, "card");
  QQuickItem* box = find(s, "notes_box");
  EXPECT_EQ(num(box, "height"), 80);  // no notes: still there, 80 high
  // Height without notes, the baseline that forty notes must exceed.
  double few = num(card, "height");
  data->notes->set(notes(40));
  settle();
  // 760 - 80 is 680, which leaves 40 above and below, hence y 40. Width 600 in 1000 leaves 200 on
  // either side, hence x 200.
  EXPECT_EQ(num(card, "height"), 760 - 80);
  EXPECT_GE(num(box, "height"), 80);
  EXPECT_GT(num(card, "height"), few);
  EXPECT_EQ(num(card, "width"), 600);
  EXPECT_EQ(num(card, "x"), 200);
  EXPECT_EQ(num(card, "y"), 40);
  // A short window: the notes box keeps 80 and scrolls.
  win->resize(1000, 300);
  // The sheet got its height as a fixed number in open, so it is changed along with the window.
  s.root()->setHeight(300);
  settle();
  EXPECT_EQ(num(card, "height"), 300 - 80);
  EXPECT_EQ(num(box, "height"), 80);
  // Content taller than the box shows that the rows overflow it and were not squeezed to fit.
  EXPECT_GT(num(find(s, "notes"), "contentHeight"), 80);
}

TEST_F(UpdateSheetTest, NoteRowsShowTheLeadOnItsOwnLineAndMarkupAsText) {
  QVariantList rows;
  rows.push_back(QVariant::fromValue(UpdateNote{.lead = "New:", .text = "<b>bold</b> &amp; <a href='x'>link</a>"}));
  rows.push_back(QVariant::fromValue(UpdateNote{.lead = "", .text = "Only text"}));
  data->notes->set(rows);
  // Set before open, so the sheet is built with the problem already there.
  PUT(data, problem, QString("<i>not italic</i>"));
  ASSERT_TRUE(open());
  std::vector<QQuickItem*> found;
  // Both rows carry the same objectName, so a walk gathers them. Parents come before children and
  // siblings in child order, which makes found[0] the row with a lead. The std::function lets the
  // lambda call itself.
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
    if (i->objectName() == "note") found.push_back(i);
    for (auto* c : i->childItems()) walk(c);
  };
  walk(s.root());
  ASSERT_EQ(found.size(), 2u);
  QQuickItem* lead = find_in(found[0], "lead");
  QQuickItem* text = find_in(found[0], "text");
  EXPECT_TRUE(present(lead));
  EXPECT_GT(controls_test::pos_in(text, found[0]).y(), controls_test::pos_in(lead, found[0]).y());
  EXPECT_EQ(controls_test::pos_in(text, found[0]).x(), 16);
  EXPECT_FALSE(present(find_in(found[1], "lead")));
  // Text shown is the text given, read as plain text.
  auto plain = [](QQuickItem* paragraph) {
    // The paragraph wraps the item that draws, so the format is read from its first child that has
    // one.
    for (auto* c : paragraph->childItems())
      if (c->property("textFormat").isValid()) return c->property("textFormat").toInt();
    // Qt::PlainText is 0, so a missing property read as a number would pass for it; -1 matches no
    // format.
    return -1;
  };
  EXPECT_EQ(text->property("text").toString(), "<b>bold</b> &amp; <a href='x'>link</a>");
  // The text property would hold the same string even if drawn as rich text, so the format is
  // checked too.
  EXPECT_EQ(plain(text), int(Qt::PlainText));
  EXPECT_EQ(plain(find(s, "problem")), int(Qt::PlainText));
}

TEST_F(UpdateSheetTest, TheAutomaticInstallRowAsksForTheOppositeOfWhatItShows) {
  ASSERT_TRUE(open());
  QSignalSpy toggled(data, &UpdateData::installs_by_itself_toggled);
  QQuickItem* row = find(s, "auto_install_row");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(row, 460, 4));  // right of the label
  ASSERT_EQ(toggled.count(), 1);
  EXPECT_EQ(toggled[0][0].toBool(), true);
  // The click only sends a request; the check mark follows data, which the test has not changed
  // yet.
  EXPECT_FALSE(find(s, "check")->property("checked").toBool());  // until the logic writes it
  PUT(data, installs_by_itself, true);
  // Now the row shows on, so the click asks for false, and the mark stays on because nobody
  // answers the request.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(row, 30, 4));
  ASSERT_EQ(toggled.count(), 2);
  EXPECT_EQ(toggled[1][0].toBool(), false);
  EXPECT_TRUE(find(s, "check")->property("checked").toBool());
}

TEST_F(UpdateSheetTest, CancelIsDimmedAndDeadWhileInstalling) {
  PUT(data, state, QString("installing"));
  ASSERT_TRUE(open());
  QSignalSpy cancel(data, &UpdateData::cancel);
  QQuickItem* button = find(s, "cancel");
  EXPECT_DOUBLE_EQ(num(button, "opacity"), 0.45);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(button));
  EXPECT_EQ(cancel.count(), 0);
  // Installing shows a full bar, though this test has set no done_fraction yet.
  EXPECT_DOUBLE_EQ(num(find(s, "progress"), "progress"), 1.0);
  set("downloading", "");
  PUT(data, done_fraction, 0.25);
  settle();
  EXPECT_DOUBLE_EQ(num(find(s, "cancel"), "opacity"), 1.0);
  EXPECT_DOUBLE_EQ(num(find(s, "progress"), "progress"), 0.25);
  // The same click counts once downloading, which shows that the zero above came from the state
  // and not from a missed button.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "cancel")));
  EXPECT_EQ(cancel.count(), 1);
}
