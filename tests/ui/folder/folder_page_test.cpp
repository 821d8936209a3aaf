// The folder page offscreen: the icon grid, the problem line, the filing
// section's height per mode, the condition lines' widths, the indexes each
// line sends, and a typed value that is committed once before the press that
// took its focus still gets its click.
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/folder_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

// Tests load the page once per case, write fields of the engine's FolderData singleton as a
// presenter would, and check which parts exist, how large they are and which signals come back.
// Rules go in as groups of conditions, each group pointing to a condition list of its own, and the
// page's lines are then collected from the item tree in screen order. Size checks mostly work on
// the scene alone, while tests that send events show it in a window first. Several tests depend on
// the order of signals when one press both ends an edit and triggers an action.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_FolderPlugin)

using controls_test::centre;
using controls_test::find;
using controls_test::find_in;

namespace {

// An entry's title doubles as its key, and the entry equal to the marked title gets the checkmark.
// With the default, no title used here matches, so nothing is marked.
QVariantList menu(std::initializer_list<const char*> titles, const char* marked = "") {
  QVariantList out;
  for (const char* t : titles)
    out.push_back(QVariant::fromValue(MenuEntry{.key = t, .icon = QString(t) == marked ? "checkmark" : "", .title = t}));
  return out;
}

// Has no choices, so its value is edited in a text field. The numeric flag changes the field's
// label and asks for the narrow input, 70 wide instead of 180. The widest texts are given so that
// menus can be sized for their longest option, not for the one showing.
RuleCondition text_condition(const char* id, const char* value, bool removable, bool numeric = false) {
  return RuleCondition{.id = id,
                       .field = numeric ? "Length in minutes" : "Event title",
                       .numeric = numeric,
                       .op = "contains",
                       .ops = menu({"contains", "is", "starts with"}, "contains"),
                       .placeholder = "Weekly",
                       .removable = removable,
                       .value = value,
                       .widest_field = "Number of attendees",
                       .widest_op = "starts with"};
}

// Having choices makes the line show a value menu in place of the text field. The stored value,
// "2", is separate from the label on display.
RuleCondition choice_condition(const char* id, bool removable) {
  return RuleCondition{.id = id,
                       .choices = menu({"Sunday", "Monday", "Wednesday"}, "Monday"),
                       .field = "Day",
                       .op = "is",
                       .ops = menu({"is", "is not"}, "is"),
                       .removable = removable,
                       .value = "2",
                       .value_label = "Monday",
                       .widest_field = "Number of attendees",
                       .widest_op = "is not",
                       .widest_value = "Wednesday"};
}

// The fixture shows no window itself; a test that clicks or types calls controls_test::show after
// filling the data.
class FolderScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    QQuickItem* root = s.load("import Kavro.Folder\nFolderPage { width: 700; height: 900 }");
    ASSERT_TRUE(root);
    f = s.engine().singletonInstance<FolderData*>(qmlTypeId("Kavro.Window", 1, 0, "FolderData"));
    ASSERT_TRUE(f);
    PUT(f, folder, QString("Clients"));
    // The position in this list is the mode's number: the prompt test clicks the segment with
    // index 1 and expects mode 1.
    PUT(f, modes, (QStringList{"Off", "Static rules", "Analyse with AI"}));
    QVariantList icons;
    // Icon 0 is the one with the "folder" symbol and icon 4 the selected one. The grid test relies
    // on both.
    for (int i = 0; i < 20; ++i)
      icons.push_back(QVariant::fromValue(FolderIcon{.label = "x", .selected = i == 4, .symbol = i ? "star" : "folder"}));
    f->icons->update(icons, [](const QVariant& v) { return QString::number(v.value<FolderIcon>().selected) + v.value<FolderIcon>().symbol; });
  }
  // The groups as the presenter gives them: each group's lines in its own
  // list, updated by id.
  void groups(const std::vector<std::vector<RuleCondition>>& list) {
    // A group's lines are put into its list before the group row that points to that list is
    // handed over, so the page finds the conditions in place when a group appears. Groups are
    // keyed by position and lines by id, which lets a refill with the same ids match the existing
    // ones.
    QVariantList rows;
    for (std::size_t g = 0; g < list.size(); ++g) {
      QVariantList lines;
      for (const auto& c : list[g]) lines.push_back(QVariant::fromValue(c));
      f->conditions(g)->update(lines, "id");
      rows.push_back(QVariant::fromValue(RuleGroup{.key = QString::number(g),
                                                   .conditions = f->conditions(g),
                                                   .several = list.size() > 1,
                                                   .title = list[g].size() > 1 ? "When all of these match" : "When this matches"}));
    }
    f->groups->update(rows, "key");
  }
  // Walks the whole item tree and sorts by height in the scene, since child order need not be
  // screen order. The index runs on across groups: after a group of one and a group of three,
  // index 3 is the last line of the second group.
  std::vector<QQuickItem*> lines() {
    std::vector<QQuickItem*> out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
      if (i->objectName() == "condition_line") out.push_back(i);
      for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(s.root());
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
      return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return out;
  }

  ui_test::Scene s;
  FolderData* f = nullptr;
};

}  // namespace

TEST_F(FolderScreen, TheIconGridIsTwoRowsOfTen) {
  QQuickItem* grid = find(s, "icon_grid");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->height(), 78);
  // Takes the furthest right edge of the cells, so a row with an eleventh cell or a wrong gap
  // would show in the total. Children with another name are skipped.
  double right = 0;
  int selected = 0;
  for (QQuickItem* c : grid->childItems()) {
    if (c->objectName() != "icon_cell") continue;
    right = std::max(right, c->x() + c->width());
    if (c->property("color").value<QColor>() == s.theme().ink) ++selected;
  }
  EXPECT_EQ(right, 454);
  EXPECT_EQ(selected, 1);
  QSignalSpy picked(f, &FolderData::icon_picked);
  auto win = controls_test::show(s, 700, 900);
  // The click reports the icon's symbol, not its position in the grid.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(grid->childItems()[0]));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked[0][0].toString(), "folder");
}

TEST_F(FolderScreen, TheProblemLineComesAndGoes) {
  auto win = controls_test::show(s, 700, 900);
  QQuickItem* section = find(s, "name_section");
  // The height without a problem is measured and not written as a number, so the test checks just
  // what the line adds: its own height and 8 above it.
  double without = section->height();
  EXPECT_FALSE(find(s, "problem"));
  PUT(f, problem, QString("There's already a folder called “<b>Other</b>”."));
  QQuickItem* line = find(s, "problem");
  ASSERT_TRUE(line);
  // The section may take a moment to reach its new height, so this polls for up to 100 * 20 ms,
  // about two seconds. It ends quietly on a timeout, and the check below then reports the
  // difference.
  for (int i = 0; i < 100 && section->height() != without + 8 + line->height(); ++i) QTest::qWait(20);
  EXPECT_EQ(find(s, "problem_text")->property("text").toString(), "There's already a folder called “<b>Other</b>”.");
  EXPECT_EQ(section->height(), without + 8 + line->height());
  PUT(f, problem, QString());
  EXPECT_FALSE(find(s, "problem"));
  QTest::qWait(20);
  EXPECT_EQ(section->height(), without);
}

TEST_F(FolderScreen, FilingPartsAndHeightPerMode) {
  QQuickItem* filing = find(s, "filing");
  PUT(f, mode, int(FolderMode::Off));
  EXPECT_EQ(filing->height(), 77);
  EXPECT_TRUE(find(s, "hand_hint")->isVisible());
  // Hints are tested for visibility because they exist in every mode. The rules editor and the
  // prompt are created when needed, so there the lookup itself returns null.
  EXPECT_FALSE(find(s, "new_hint")->isVisible());
  EXPECT_FALSE(find(s, "rules_editor"));
  PUT(f, mode, int(FolderMode::Rules));
  groups({{text_condition("a", "acme", false)}});
  EXPECT_TRUE(find(s, "rules_editor"));
  EXPECT_TRUE(find(s, "past_line"));
  EXPECT_TRUE(find(s, "new_hint")->isVisible());
  // In rules mode the line about past recordings is there from the start, but its link is created
  // once it has a label.
  EXPECT_FALSE(find(s, "file_past"));
  PUT(f, past_label, QString("File it here"));
  EXPECT_TRUE(find(s, "file_past"));
  PUT(f, mode, int(FolderMode::Ai));
  EXPECT_FALSE(find(s, "rules_editor"));
  QQuickItem* prompt = find(s, "prompt");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->height(), 70);
}

// A folders.json that does not read: its error, as text, in the filing
// section's place in every mode; no mode, rule, filing or prompt to edit.
TEST_F(FolderScreen, AnUnreadRulesFileShowsItsErrorInsteadOfTheFiling) {
  // Rules and a label are supplied first, so that rules mode would show its parts if the error
  // were not there.
  groups({{text_condition("a", "acme", false)}});
  PUT(f, past_label, QString("File it here"));
  const QString why = "folders.json could not be read: /lib/folders.json: <b>not JSON</b>";
  PUT(f, unread, why);
  for (int mode : {int(FolderMode::Off), int(FolderMode::Rules), int(FolderMode::Ai)}) {
    SCOPED_TRACE(mode);
    PUT(f, mode, mode);
    // The host stays in the page; whether it has loaded an item tells if the notice is shown.
    QQuickItem* notice = find(s, "unread")->property("item").value<QQuickItem*>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(find_in(notice, "text")->property("text").toString(), why);
    EXPECT_FALSE(find(s, "mode_row")->isVisible());
    for (const char* hint : {"hand_hint", "rules_hint", "ai_hint", "new_hint"}) EXPECT_FALSE(find(s, hint)->isVisible()) << hint;
    for (const char* part : {"rules_editor", "past_line", "file_past", "prompt"}) EXPECT_FALSE(find(s, part)) << part;
  }
  auto shot = controls_test::snapshot(s.root(), 700, 900, "folder_unread");
  EXPECT_FALSE(shot.image.isNull());
  // The loop ended in the AI mode, so clearing the error must bring back the mode row together
  // with the prompt.
  PUT(f, unread, QString());
  EXPECT_TRUE(find(s, "mode_row")->isVisible());
  EXPECT_TRUE(find(s, "prompt"));
  EXPECT_FALSE(find(s, "unread")->property("item").value<QQuickItem*>());
}

TEST_F(FolderScreen, ConditionLineWidthsAndIndexes) {
  PUT(f, mode, int(FolderMode::Rules));
  groups({{text_condition("a", "acme", false)},
          {text_condition("b", "", true, true), choice_condition("c", true), text_condition("d", "x", true)}});
  auto all = lines();
  ASSERT_EQ(all.size(), 4u);
  auto width_of = [](QQuickItem* line, const char* name) { return find_in(line, name)->width(); };
  // Measures a text by loading a probe into the same scene. For that reason the widths of the
  // lines are read before the first call, and the comparisons after it use plain numbers, not the
  // page's items.
  auto natural = [&](const QString& text) {
    QQuickItem* probe = s.load(QString("Body { size: 13; text: \"%1\" }").arg(text));
    return probe->property("natural_width").toDouble();
  };
  double field_w = width_of(all[0], "field_menu");
  double op_w = width_of(all[0], "op_menu");
  double value_w = width_of(all[2], "value_menu");
  EXPECT_EQ(width_of(all[0], "value_field"), 180);
  EXPECT_EQ(width_of(all[1], "value_field"), 70);
  EXPECT_FALSE(find_in(all[0], "remove"));
  EXPECT_TRUE(find_in(all[1], "remove"));
  EXPECT_FALSE(find_in(all[2], "value_field"));
  // A menu is as wide as its longest option plus 46, whatever is selected. The operator shows
  // "contains" but is sized for "starts with", so picking another option does not shift the line.
  EXPECT_EQ(field_w, std::max(natural("Event title"), natural("Number of attendees")) + 46);
  EXPECT_EQ(op_w, natural("starts with") + 46);
  EXPECT_EQ(value_w, std::max(natural("Monday"), natural("Wednesday")) + 46);
}

TEST_F(FolderScreen, EachLineSendsItsOwnGroupAndIndex) {
  PUT(f, mode, int(FolderMode::Rules));
  groups({{text_condition("a", "acme", false)},
          {text_condition("b", "", true), choice_condition("c", true), text_condition("d", "x", true)}});
  auto win = controls_test::show(s, 700, 900);
  QSignalSpy removed(f, &FolderData::remove_condition);
  // Index 3 on screen is the third line of the second group, so the signal must carry group 1 and
  // index 2, not the running number.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(lines()[3], "remove")));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][0].toInt(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 2);
}

TEST_F(FolderScreen, AValueIsCommittedOnceOnReturnAndOnceOnLeaving) {
  PUT(f, mode, int(FolderMode::Rules));
  groups({{text_condition("a", "", false)}, {text_condition("b", "", false)}});
  auto win = controls_test::show(s, 700, 900);
  QSignalSpy edited(f, &FolderData::value_edited);
  QQuickItem* field = find_in(lines()[0], "value_field");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(field));
  controls_test::type(win.get(), "acme");
  EXPECT_EQ(edited.count(), 0);  // typing reports nothing
  QTest::keyClick(win.get(), Qt::Key_Return);
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][2].toString(), "acme");
  // Into the other line's field: the first reports once more, on leaving.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(lines()[1], "value_field")));
  ASSERT_EQ(edited.count(), 2);
  EXPECT_EQ(edited[1][0].toInt(), 0);
  controls_test::type(win.get(), "b");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "title")));
  ASSERT_EQ(edited.count(), 3);
  // The signal carries group, index and text in that order. Both groups have a single line, so it
  // is the first argument that tells the two fields apart.
  EXPECT_EQ(edited[2][0].toInt(), 1);
  EXPECT_EQ(edited[2][2].toString(), "b");
}

// The press on another line's remove takes the focus, the typed value is
// committed and the rows refilled; the same press still removes.
TEST_F(FolderScreen, ATypedValueThenARemoveBothHappen) {
  PUT(f, mode, int(FolderMode::Rules));
  std::vector<std::vector<RuleCondition>> rules = {{text_condition("a", "", true), text_condition("b", "", true)}};
  groups(rules);
  std::vector<std::pair<QString, QString>> calls;
  // Refills the model while the field is still losing focus, as a presenter would. The ids stay
  // the same, so the line under the pointer must survive until the release; if it were rebuilt
  // between press and release, the click on its remove button would be lost.
  QObject::connect(f, &FolderData::value_edited, f, [&](int g, int i, const QString& text) {
    calls.push_back({"value", QString("%1/%2 %3").arg(g).arg(i).arg(text)});
    rules[std::size_t(g)][std::size_t(i)].value = text;
    groups(rules);
  });
  QObject::connect(f, &FolderData::remove_condition, f, [&](int g, int i) {
    calls.push_back({"remove", QString("%1/%2").arg(g).arg(i)});
  });
  auto win = controls_test::show(s, 700, 900);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(lines()[0], "value_field")));
  controls_test::type(win.get(), "acme");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(lines()[1], "remove")));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::pair<QString, QString>{"value", "0/0 acme"}));
  EXPECT_EQ(calls[1], (std::pair<QString, QString>{"remove", "0/1"}));
}

// The page with a problem under the name, for looking at.
TEST_F(FolderScreen, PictureOfTheProblemLine) {
  // Nothing is compared here beyond the image not being empty; the fields are filled to make the
  // page look complete.
  PUT(f, problem, QString("There's already a folder called “Other”."));
  PUT(f, draft, QString("other"));
  PUT(f, count_text, QString("3 recordings"));
  PUT(f, symbol, QString("briefcase"));
  auto shot = controls_test::snapshot(s.root(), 700, 900, "folder_problem");
  EXPECT_FALSE(shot.image.isNull());
}

// The prompt is reported when a press elsewhere takes its focus, before
// what the press does: a mode picked here, or anything else in the window.
TEST_F(FolderScreen, ThePromptIsReportedBeforeTheModeChanges) {
  PUT(f, mode, int(FolderMode::Ai));
  auto win = controls_test::show(s, 700, 900);
  std::vector<QString> calls;
  QObject::connect(f, &FolderData::prompt_edited, f, [&](const QString& t) { calls.push_back("prompt " + t); });
  // The mode is put back from inside the handler, which takes the page out of the AI mode at once.
  // The prompt's text must have been reported by then.
  QObject::connect(f, &FolderData::mode_picked, f, [&](int m) {
    calls.push_back(QString("mode %1").arg(m));
    PUT(f, mode, m);
  });
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "prompt")));
  controls_test::type(win.get(), "pricing");
  QTest::keyClick(win.get(), Qt::Key_Return);  // a line break, not a report
  EXPECT_TRUE(calls.empty());
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(find(s, "modes"), "segment1")));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "prompt pricing\n");
  EXPECT_EQ(calls[1], "mode 1");
  // The handler above merely records the text, so the page itself has stored it in the data,
  // including the line break that Return added.
  EXPECT_EQ(f->prompt, "pricing\n");
}
