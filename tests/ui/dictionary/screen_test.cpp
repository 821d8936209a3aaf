// The dictionary screen offscreen, with DictionaryData filled from C++ as the
// presenter fills it: the entry list's rows and overflow, the editor's
// states, the spelling chips, the flagged words' blocks, a keystroke in the
// search field, and markup shown as text. Pictures of each state at scale 2
// go to <build>/snapshots/dictionary-*.png.
#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/dictionary_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

// Tests drive the pane from both ends: they write fields of the engine's DictionaryData singleton
// and read the resulting QML items by object name, or send mouse and key events and watch the
// signals that come back. The fixture owns the scene, the window and that singleton, and its
// helpers build rows and words, put them into the model and then let the window lay out. Item
// pointers are fetched again after a change that may replace them. The spellings test stands apart
// and loads its component into a scene of its own, without the fixture.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_DictionaryPlugin)

using controls_test::at;
using controls_test::centre;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;

namespace {

// Pictures at scale 2; positions stay logical.
const bool scaled = [] {
  // Runs while the file's globals are initialised, because Qt takes this variable into account
  // when the application object is built. Set any later, grabbed images would come out at the
  // wrong size and the width check in picture() would fail.
  qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

// The number becomes the row's key in decimal, so entry(10, ...) is later found as "10" in
// row_items() and is what a click on the row sends. A header of 0 marks an ordinary row, which
// put_rows counts as 29 high.
DictRow entry(int id, const QString& label, int count = 0, bool problem = false) {
  return DictRow{.key = QString::number(id), .label = label, .count = count, .header = 0, .has_problem = problem,
                 .flagged = false};
}
DictRow heading(const QString& key, const QString& label) {
  return DictRow{.key = key, .label = label, .count = 0, .header = 1, .has_problem = false, .flagged = false};
}
// This row is not a heading (header is 0), so it takes an entry's 29 px in the height sum. Its
// fixed key, "flagged", is how the tests look it up.
DictRow flagged_row(int count) {
  return DictRow{.key = "flagged", .label = "Flagged in recordings", .count = count, .header = 0,
                 .has_problem = false, .flagged = true};
}
// An empty time stands for a word with no place in the recording, and start and end become -1. Any
// other time gives the same 12.5 to 40 range whatever the text says, so "0:12" and "1:02:05" both
// start at 12.5, the value the play test expects.
FlaggedWord word(const QString& heard, const QString& guess, const QString& context, const QString& time) {
  return FlaggedWord{.guess = guess, .heard = heard, .recording = "r1", .context = context, .time_text = time,
                     .title = "Weekly sync", .start = time.isEmpty() ? -1.f : 12.5f, .end = time.isEmpty() ? -1.f : 40.f};
}

// The window is declared after the scene, so it is destroyed first, while the scene still exists.
// The root and data pointers are looked up in SetUp and are not owned here.
class DictPane : public ::testing::Test {
 protected:
  // The pane is loaded before the singleton is asked for, and the instance comes from the same
  // engine, so a field written through d is the one the QML reads. The fatal assertions stop a
  // test here rather than let it follow a null pointer.
  void SetUp() override {
    s.install_icons();
    root = s.load(QString("import Kavro.Dictionary\nDictionaryPane { width: %1; height: %2 }").arg(width).arg(height));
    ASSERT_TRUE(root);
    d = s.engine().singletonInstance<DictionaryData*>(qmlTypeId("Kavro.Window", 1, 0, "DictionaryData"));
    ASSERT_TRUE(d);
    win = controls_test::show(s, width, height);
    settle();
  }

  // Lets the window lay its items out (lists and columns place their
  // children when the window polishes them) and drop the removed ones.
  void settle() {
    // The wait runs the event loop so that a polish can happen. The explicit send, with a null
    // receiver, then carries out the pending deferred deletions of any object, so that items a
    // loader or list has let go of are gone before a test looks for them.
    QTest::qWait(30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The window's picture, as <build>/snapshots/dictionary-<name>.png.
  void picture(const QString& name) {
    settle();
    QImage image = win->grabWindow();
    // A logical width of 1000 must give 2000 pixels, which proves that the scale factor set at
    // start-up took effect.
    EXPECT_EQ(image.width(), 2 * width) << name.toStdString();
    QDir().mkpath(QStringLiteral(KAVRO_BINARY_DIR "/snapshots"));
    image.save(QStringLiteral(KAVRO_BINARY_DIR "/snapshots/dictionary-%1.png").arg(name));
  }

  // Fills the list and also states its total height, which the pane takes from the data. The sum
  // is 14, plus 32 for a heading or 29 for another row, plus 2 between neighbours. For people(2)
  // that is 14 + 2 * 32 + 3 * 29 + 4 * 2 = 173.
  void put_rows(const std::vector<DictRow>& rows) {
    QVariantList list;
    double h = 14;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      list.push_back(QVariant::fromValue(rows[i]));
      h += (rows[i].header == 1 ? 32 : 29) + (i ? 2 : 0);
    }
    // Rows are matched by their key field, so keys within one list must differ. The keystroke test
    // relies on this match to find the same delegates after filtering.
    d->rows->update(list, "key");
    PUT(d, rows_height, h);
    settle();
  }
  // Gives n + 3 rows: the flagged row, the people heading, n entries and an empty terms section.
  // Entry keys count up from 10, so "Person 3" has key "13", and the counts cycle through 0, 1 and
  // 2 so that a zero count occurs too.
  std::vector<DictRow> people(int n) {
    std::vector<DictRow> rows = {flagged_row(3), heading("person", QString("People \u00b7 %1").arg(n))};
    for (int i = 0; i < n; ++i) rows.push_back(entry(10 + i, QString("Person %1").arg(i), i % 3));
    rows.push_back(heading("term", "Terms \u00b7 0"));
    return rows;
  }
  void put_flagged(const std::vector<FlaggedWord>& words) {
    QVariantList list;
    for (const auto& w : words) list.push_back(QVariant::fromValue(w));
    // The heard text serves as the key here, so the words given in one call need different heard
    // texts.
    d->flagged->update(list, [](const QVariant& v) { return v.value<FlaggedWord>().heard; });
    settle();
  }
  // Editing is switched on first, so the remaining values reach an editor that is already open.
  // The changed flag also sets can_save, which is why the Save button is expected to be active
  // exactly when a case is changed. Titles are left alone; a test that needs them sets them
  // itself.
  void open_entry(bool is_new, int kind, bool changed, const QString& problem = "") {
    PUT(d, editing, true);
    PUT(d, is_new, is_new);
    PUT(d, kind, kind);
    PUT(d, changed, changed);
    PUT(d, can_save, changed);
    PUT(d, problem, problem);
    settle();
  }
  // Reads the item a named host has loaded. The result is null both when no such host exists below
  // the given item and when the host is empty, and the tests take null as "this part is not
  // there".
  QQuickItem* loaded(QQuickItem* under, const char* name) {
    QQuickItem* l = find_in(under, name);
    return l ? l->property("item").value<QQuickItem*>() : nullptr;
  }
  QQuickItem* editor() { return loaded(root, "editor_host"); }
  QQuickItem* flagged_view() { return loaded(root, "flagged_host"); }
  QQuickItem* list() { return find(s, "rows"); }
  // The list's row delegates by key (not those kept aside for reuse).
  std::map<QString, QQuickItem*> row_items() {
    std::map<QString, QQuickItem*> out;
    // The content item can hold children other than rows, so names are filtered by their prefix,
    // and dropping its four characters turns "row_10" into the key "10". The map is a snapshot:
    // take a new one after the rows change.
    for (QQuickItem* c : list()->property("contentItem").value<QQuickItem*>()->childItems())
      if (c->objectName().startsWith("row_") && !c->property("pooled").toBool()) out[c->objectName().mid(4)] = c;
    return out;
  }

  // Expected numbers throughout the fixture's tests follow from this size: with the default list
  // width of 340 the right side is 1000 - 340 = 660 wide, and the list's area is 700 - 97 = 603
  // high.
  int width = 1000, height = 700;
  ui_test::Scene s;
  std::unique_ptr<QQuickWindow> win;
  QQuickItem* root = nullptr;
  DictionaryData* d = nullptr;
};

}  // namespace

TEST_F(DictPane, TheListAndTheRightViewFollowTheWidthAndTheEditing) {
  QQuickItem* entries = find(s, "entry_list");
  EXPECT_EQ(entries->width(), 340);
  EXPECT_EQ(find(s, "divider")->x(), 340);
  ASSERT_TRUE(flagged_view());
  EXPECT_FALSE(editor());
  EXPECT_EQ(flagged_view()->x(), 0);  // in its host at the list's width
  EXPECT_EQ(find(s, "flagged_host")->x(), 340);
  EXPECT_EQ(flagged_view()->width(), 660);
  // The right side gets what the list leaves: 1000 - 400 = 600. The editor opened below must take
  // the same width, since it replaces the flagged view in that space.
  PUT(d, list_width, 400.0);
  settle();
  EXPECT_EQ(entries->width(), 400);
  EXPECT_EQ(flagged_view()->width(), 600);
  open_entry(false, 1, false);
  EXPECT_FALSE(flagged_view());
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->width(), 600);
  EXPECT_EQ(editor()->height(), 700);
  PUT(d, editing, false);
  settle();
  EXPECT_TRUE(flagged_view());
}

TEST_F(DictPane, RowsTheirHeightsLinksAndSelection) {
  put_rows(people(2));
  auto rows = row_items();
  // This has to be a fatal check. Indexing the map with a missing key would insert a null pointer,
  // and the lines below dereference what they get.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows["flagged"]->height(), 29);
  EXPECT_EQ(rows["person"]->height(), 32);
  EXPECT_EQ(rows["10"]->height(), 29);
  // Positions count from the top of the list's content: the flagged row at 0, the heading at 31,
  // the first entry at 65. The 14 that put_rows adds to the total does not show up in them.
  EXPECT_EQ(rows["10"]->y(), 29 + 2 + 32 + 2);
  EXPECT_EQ(rows["10"]->x(), 10);
  EXPECT_EQ(rows["10"]->width(), 340 - 20);
  EXPECT_EQ(list()->y(), 57);
  // The list starts at 57 and ends 40 above the bottom, at 660. The undo link, at 674, sits in
  // that strip.
  EXPECT_EQ(list()->height(), 700 - 97);
  EXPECT_EQ(find(s, "search")->width(), 340 - 28);
  QQuickItem* undo = find(s, "undo");
  EXPECT_EQ(undo->position(), QPointF(22, 700 - 26));
  EXPECT_FALSE(undo->isEnabled());
  PUT(d, can_undo, true);
  // No settle is needed here, because the binding follows the field as soon as it is written.
  // Layout, unlike this, has to wait for a polish.
  EXPECT_TRUE(undo->isEnabled());

  // The heading's link names its section and sends its key.
  QQuickItem* person_add = loaded(rows["person"], "heading")->findChild<QQuickItem*>("add");
  QQuickItem* term_add = loaded(rows["term"], "heading")->findChild<QQuickItem*>("add");
  EXPECT_EQ(person_add->property("text").toString(), "Person");
  EXPECT_EQ(term_add->property("text").toString(), "Term");
  EXPECT_EQ(person_add->x() + person_add->width(), 320 - 8);
  QSignalSpy add(d, &DictionaryData::add);
  QSignalSpy pick(d, &DictionaryData::pick);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(term_add));
  // A click on the heading's label, beside the link, must do nothing. The add count of 1 below
  // comes from the link alone, and the pick count of 1 after the next click shows that the label
  // did not pick a row either.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(loaded(rows["person"], "heading")->findChild<QQuickItem*>("label")));
  ASSERT_EQ(add.count(), 1);
  EXPECT_EQ(add[0][0].toString(), "term");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(rows["11"]));
  ASSERT_EQ(pick.count(), 1);
  EXPECT_EQ(pick[0][0].toString(), "11");
  EXPECT_EQ(add.count(), 1);

  // The flagged row is selected while nothing is open; then the picked row.
  auto selected = [&](const char* key) { return loaded(row_items()[key], "entry")->property("selected").toBool(); };
  EXPECT_TRUE(selected("flagged"));
  // Up to here the selected field has not been touched, which is the state in which the flagged
  // row counts as selected. The lambda fetches the rows anew on each call, so it does not hold on
  // to a delegate from before the change.
  PUT(d, selected, QString("11"));
  settle();
  EXPECT_FALSE(selected("flagged"));
  EXPECT_TRUE(selected("11"));
}

// Growing rows turn the overflow on only past 1 px; a new size at once.
TEST_F(DictPane, TheOverflowSwitch) {
  QQuickItem* entries = find(s, "entry_list");
  const double area = 700 - 97;
  // 2 headings and n entries: 14 + 64 + 29 (n + 1) + 2 (n + 2).
  auto height_of = [](int n) { return 14 + 64 + 29.0 * (n + 1) + 2.0 * (n + 2); };
  // Finds the largest number of entries that still fits. The formula comes to 111 + 31 n, so 15
  // entries need 576 of the 603 available and 16 would need 607. The test then moves rows_height
  // alone and leaves the real rows as they are.
  int n = 0;
  while (height_of(n + 1) <= area) ++n;
  put_rows(people(n));
  EXPECT_FALSE(entries->property("overflowing").toBool());
  // Exactly 1 px too much, 604 against 603, is still tolerated; the half pixel more in the next
  // step is what turns the switch on.
  PUT(d, rows_height, area + 1);
  EXPECT_FALSE(entries->property("overflowing").toBool());
  PUT(d, rows_height, area + 1.5);
  EXPECT_TRUE(entries->property("overflowing").toBool());
  settle();
  // Once the overflow is on, rows give up the scrollbar's width besides their two 10 px margins.
  EXPECT_EQ(row_items()["10"]->width(), 340 - 20 - s.theme().scrollbar_width);
  PUT(d, rows_height, area);
  EXPECT_FALSE(entries->property("overflowing").toBool());
  PUT(d, rows_height, area + 0.5);
  // The area becomes 602.75 while the rows stand at 603.5. That is just 0.75 too much, which
  // growing rows would be allowed, but a resize compares without the tolerance. At 700.5 the area
  // is 603.5, an exact fit, and the switch goes off again.
  entries->setHeight(700 - 0.25);  // smaller than the rows by any amount
  EXPECT_TRUE(entries->property("overflowing").toBool());
  entries->setHeight(700 + 0.5);
  EXPECT_FALSE(entries->property("overflowing").toBool());
}

// The editor's states: which rows and buttons exist, and where.
TEST_F(DictPane, TheEditorStates) {
  // A case holds the values to put, then which optional parts must exist. The table spells out the
  // rules: the full name and "me" belong to persons (kind 0), Cancel to new entries, Delete to
  // saved ones, and Revert to saved ones with changes. The banner needs a problem text that is not
  // empty, so a single blank is enough.
  struct Case {
    const char* name;
    bool is_new;
    int kind;
    bool changed;
    QString problem;
    bool full_name, me, revert, del, cancel, banner;
    // Compared just where the Delete link is expected, so new entries leave it empty.
    const char* delete_text;
  } cases[] = {
      {"new-person", true, 0, true, "", true, true, false, false, true, false, ""},
      {"new-term", true, 1, true, "", false, false, false, false, true, false, ""},
      {"saved-term", false, 1, false, "", false, false, false, true, false, false, "Delete term"},
      {"changed-person", false, 0, true, "", true, true, true, true, false, false, "Delete person"},
      {"problem", false, 1, true, "“Sprint” is already in the dictionary", false, false, true, true, false, true,
       "Delete term"},
      {"blank-problem", false, 1, false, " ", false, false, false, true, false, true, "Delete term"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closing the editor first means that a case is reached by opening an entry, not by altering
    // the one the previous case left open.
    PUT(d, editing, false);
    PUT(d, title_head, QString(c.is_new ? "New " : ""));
    PUT(d, title_tail, QString(c.is_new ? (c.kind ? "term" : "person") : "Sprint"));
    open_entry(c.is_new, c.kind, c.changed, c.problem);
    QQuickItem* e = editor();
    ASSERT_TRUE(e);
    EXPECT_EQ(loaded(e, "full_name") != nullptr, c.full_name);
    EXPECT_EQ(loaded(e, "me") != nullptr, c.me);
    if (QQuickItem* me = loaded(e, "me")) {
      // The hover tint covers the whole row it answers for.
      EXPECT_EQ(find_in(me, "tint")->width(), me->width());
      EXPECT_EQ(find_in(me, "area")->width(), me->width());
      // The row hugs its label, at the text's uncut width plus 24, and does not stretch over the
      // column.
      EXPECT_EQ(me->width(), find_in(me, "label")->property("natural_width").toDouble() + 24);
    }
    EXPECT_EQ(loaded(e, "revert") != nullptr, c.revert);
    EXPECT_EQ(loaded(e, "delete") != nullptr, c.del);
    EXPECT_EQ(loaded(e, "cancel") != nullptr, c.cancel);
    EXPECT_EQ(loaded(e, "problem") != nullptr, c.banner);
    QQuickItem* save = find_in(e, "save");
    EXPECT_EQ(save->property("active").toBool(), c.changed);
    // The column is the editor's width less 28 on both sides, capped at 624. Here 660 - 56 = 604
    // lies under the cap, so 604 is expected.
    EXPECT_EQ(find_in(e, "buttons")->width(), 660 - 56 > 624 ? 624 : 660 - 56);
    if (c.revert) {
      EXPECT_EQ(find_in(e, "revert")->x(), save->width() + 10);
    }
    if (c.del) {
      QQuickItem* link = loaded(e, "delete");
      EXPECT_EQ(link->property("text").toString(), c.delete_text);
      // The link's position is read from its host and its width from the loaded item; together
      // they must end at the right edge of the button row.
      EXPECT_EQ(find_in(e, "delete")->x() + link->width(), find_in(e, "buttons")->width());
      EXPECT_EQ(find_in(e, "delete")->y(), 8);
    }
    EXPECT_EQ(find_in(e, "name")->property("label").toString(),
              c.kind ? "Term, as it should be written" : "Name, as written in conversations");
    // The rows stack 18 apart below a 28 top; hidden ones take no room.
    QQuickItem* notes = find_in(e, "notes");
    QQuickItem* name = find_in(e, "name");
    // For a person the full name stands between the two fields, so the distance is 51 + 18 + 51 +
    // 18 = 138. For a term it is 51 + 18 = 69, which shows that the missing field leaves no gap
    // behind.
    EXPECT_EQ(notes->y() - name->y(), c.full_name ? 51 + 18 + 51 + 18 : 51 + 18);
    EXPECT_EQ(find_in(e, "title")->y(), 0);
    EXPECT_EQ(pos_in(find_in(e, "title"), e), QPointF(28, 28));
    picture(QString("editor-%1").arg(c.name));
  }
}

TEST_F(DictPane, TheEditorColumnOnWideAndNarrowEditors) {
  open_entry(false, 0, false);
  // With no list the editor is 1000 wide, and 1000 - 56 = 944 is cut to the cap of 624. With a
  // list of 600 it is 400 wide, and 400 - 56 = 344 stays below the cap.
  for (auto [list_width, column] : {std::pair{0.0, 624.0}, {600.0, 344.0}}) {
    PUT(d, list_width, list_width);
    settle();
    EXPECT_EQ(find_in(editor(), "buttons")->width(), column) << list_width;
    EXPECT_EQ(find_in(editor(), "always")->width(), column) << list_width;
  }
}

// A name wider than the column is cut there: the rows keep the column's
// width, nothing scrolls sideways, and the Delete link stays on screen.
TEST_F(DictPane, ALongNameIsCutToTheColumn) {
  open_entry(false, 0, false);
  // One run of letters without a space, so there is no word boundary at which the title could
  // wrap. The cases put it once in the tail and once in the head, since the two parts of the title
  // are separate fields.
  const QString word = QString("Wolfeschlegelsteinhausenberger").repeated(3);
  struct Case {
    const char* name;
    QString head, tail;
  } cases[] = {{"long-word", "Hubert ", word}, {"long-lead", word + " ", "Junior"}};
  for (const Case& c : cases) {
    for (auto [list_width, column] : {std::pair{340.0, 604.0}, {600.0, 344.0}}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(column));
      PUT(d, title_head, c.head);
      PUT(d, title_tail, c.tail);
      PUT(d, list_width, list_width);
      settle();
      QQuickItem* e = editor();
      ASSERT_TRUE(e);
      QQuickItem* title = find_in(e, "title");
      EXPECT_LE(title->width(), column);
      for (const char* row : {"buttons", "name", "notes", "always", "context"})
        EXPECT_EQ(find_in(e, row)->width(), column) << row;
      // A content width equal to the editor's own width leaves nothing to scroll sideways.
      EXPECT_EQ(find_in(e, "scroller")->property("contentWidth").toDouble(), e->width());
      QQuickItem* link = loaded(e, "delete");
      ASSERT_TRUE(link);
      EXPECT_LE(pos_in(link, e).x() + link->width(), e->width() - 28);
      // The picture's name holds just the case, so it is taken at one of the two widths; a second
      // one would overwrite it.
      if (list_width == 340.0) picture(QString("editor-%1").arg(c.name));
    }
  }
}

// A dictionary.yml that does not read: its error alone, as text, where the
// list and the right side would be; nothing to add, edit or ignore.
TEST_F(DictPane, AnUnreadDictionaryShowsItsErrorAlone) {
  // The list has rows before the error arrives, so its absence below is due to the error and not
  // to missing data.
  put_rows(people(2));
  const QString why = "dictionary.yml could not be read: /lib/dictionary.yml does not parse as YAML: <b>line 2</b>";
  // Both values of editing are tried because the error has to displace the flagged view as well as
  // an open editor. When it is cleared, the pane must return to the one that editing asks for.
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing);
    PUT(d, editing, editing);
    PUT(d, unread, why);
    settle();
    EXPECT_FALSE(find(s, "entry_list")->isVisible());
    EXPECT_FALSE(find(s, "divider")->isVisible());
    EXPECT_FALSE(flagged_view());
    EXPECT_FALSE(editor());
    QQuickItem* notice = loaded(root, "unread");
    ASSERT_TRUE(notice);
    EXPECT_EQ(find_in(notice, "text")->property("text").toString(), why);
    EXPECT_EQ(find_in(root, "unread")->position(), QPointF(28, 28));
    // The notice is 624 wide although the pane offers 1000 - 56 = 944, so its width is capped.
    EXPECT_EQ(notice->width(), 680 - 56);
    if (!editing) picture("unread");
    PUT(d, unread, QString());
    settle();
    EXPECT_FALSE(loaded(root, "unread"));
    EXPECT_TRUE(find(s, "entry_list")->isVisible());
    EXPECT_EQ(editor() != nullptr, editing);
    EXPECT_EQ(flagged_view() != nullptr, !editing);
  }
}

// Chip widths, the cross's tint over its whole click area, and Return.
TEST(Spellings, ChipsAndReturn) {
  ui_test::Scene s;
  s.install_icons();
  // The spelling "a" is given twice on purpose: equal spellings still get a chip each, and three
  // are expected.
  QQuickItem* root = s.load("import Kavro.Dictionary\nSpellings { width: 500; title: \"Always replace\"; "
                            "explanation: \"Replaced everywhere.\"; spellings: [\"Kubrnetes\", \"a\", \"a\"] }");
  ASSERT_TRUE(root);
  QQuickItem* chips = find_in(root, "chips");
  std::vector<QQuickItem*> cells;
  for (QQuickItem* c : chips->childItems())
    if (c->width() > 0 && c->objectName() != "") cells.push_back(c);
  // Chips are told from the row's other children, such as the input pill, by having a text_width
  // property.
  std::vector<QQuickItem*> chip;
  for (QQuickItem* c : chips->childItems())
    if (c->property("text_width").isValid()) chip.push_back(c);
  ASSERT_EQ(chip.size(), 3u);
  // Walks along the row adding up widths and 6 px gaps. After the last chip the sum is where the
  // next item belongs, which is the expected position of the pill.
  double x = 0;
  for (QQuickItem* c : chip) {
    EXPECT_EQ(c->x(), x);
    EXPECT_DOUBLE_EQ(c->width(), 10 + c->property("text_width").toDouble() + 4 + c->property("cross_width").toDouble() + 10);
    x += c->width() + 6;
  }
  QQuickItem* pill = find_in(root, "pill");
  EXPECT_EQ(pill->x(), x);
  EXPECT_EQ(pill->width(), 170);
  EXPECT_EQ(chips->y(), find_in(root, "explanation")->y() + find_in(root, "explanation")->height() + 6);
  EXPECT_EQ(root->height(), chips->y() + 23);
  QQuickItem* cross = find_in(chip[1], "cross");
  QQuickItem* tint = find_in(cross, "tint");
  EXPECT_EQ(tint->width(), cross->width());
  EXPECT_EQ(tint->height(), 17);

  // These signals are declared in QML and have no C++ member to point to, so the spies name them
  // by signature.
  QSignalSpy added(root, SIGNAL(added(QString)));
  QSignalSpy removed(root, SIGNAL(removed(QString)));
  auto win = controls_test::show(s, 600, 200);
  QQuickItem* input = find_in(root, "input");
  QQuickItem* placeholder = find_in(root, "placeholder");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(input));
  EXPECT_TRUE(placeholder->isVisible());
  QTest::keyClick(win.get(), Qt::Key_Return);
  ASSERT_EQ(added.count(), 1);
  // Return reports an empty field too; the component leaves it to its listener to decide what an
  // empty spelling means.
  EXPECT_EQ(added[0][0].toString(), "");
  QTest::keyClick(win.get(), Qt::Key_Space);
  EXPECT_FALSE(placeholder->isVisible());
  controls_test::type(win.get(), "ab");
  EXPECT_EQ(added.count(), 1);  // typing alone reports nothing
  QTest::keyClick(win.get(), Qt::Key_Return);
  ASSERT_EQ(added.count(), 2);
  // The leading blank arrives untouched, so nothing is trimmed on the way out. The field empties
  // itself after reporting.
  EXPECT_EQ(added[1][0].toString(), " ab");
  EXPECT_EQ(input->property("text").toString(), "");
  EXPECT_TRUE(placeholder->isVisible());
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(chip[2], "text")));
  EXPECT_EQ(removed.count(), 0);
  // The chips found before the typing are still used here, because the test does not change the
  // spellings in answer to what was added. What the cross reports is the spelling, not its
  // position.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(cross));
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][0].toString(), "a");
}

// A block's offsets with and without a time, a guess and a context.
TEST_F(DictPane, FlaggedBlocks) {
  QQuickItem* view = flagged_view();
  ASSERT_TRUE(view);
  EXPECT_TRUE(loaded(view, "empty"));
  EXPECT_EQ(find_in(view, "nothing")->property("text").toString(), "Nothing flagged.");
  // The heading: the title's box 2 px taller than the title, then 6, the
  // explanation, 14, the line; the empty state 28 below the line.
  QQuickItem* page_title = find_in(view, "title");
  QQuickItem* explanation = find_in(view, "explanation");
  QQuickItem* rule = find_in(view, "rule");
  EXPECT_EQ(page_title->position(), QPointF(28, 22));
  EXPECT_EQ(explanation->y(), 22 + page_title->height() + 2 + 6);
  EXPECT_EQ(rule->y(), explanation->y() + explanation->height() + 14);
  EXPECT_EQ(rule->width(), 660);
  EXPECT_EQ(find_in(view, "empty")->y(), rule->y() + 1 + 28);
  // The four words cover no time, a time, a time with guess and context, and a last block that is
  // like the first. Comparing first and last isolates what the separator adds.
  put_flagged({word("Alpha", "", "", ""), word("Beta", "", "", "0:12"),
               word("Gamma", "Claude\u2019s guess: Gamma", "a line", "1:02:05"), word("Delta", "", "", "")});
  EXPECT_FALSE(loaded(view, "empty"));
  QQuickItem* list = loaded(view, "list_host");
  ASSERT_TRUE(list);
  std::vector<QQuickItem*> blocks;
  for (QQuickItem* c : list->property("contentItem").value<QQuickItem*>()->childItems())
    if (c->objectName() == "block") blocks.push_back(c);
  // The order of child items says nothing about their place on screen, so the blocks are sorted
  // from top to bottom before being indexed.
  std::sort(blocks.begin(), blocks.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  ASSERT_EQ(blocks.size(), 4u);
  auto links_y = [](QQuickItem* b) { return b->property("links_y").toDouble(); };
  EXPECT_EQ(blocks[0]->property("guess_y").toDouble(), 38);
  EXPECT_EQ(blocks[1]->property("guess_y").toDouble(), 39.25);
  EXPECT_EQ(links_y(blocks[0]), 40);
  EXPECT_EQ(links_y(blocks[1]), 41.25);
  // From the links to the bottom edge is 31: 40 + 31 = 71 and 41.25 + 31 = 72.25. The last block
  // has no separator and is 1 px shorter, 70.
  EXPECT_EQ(blocks[0]->height(), 71);
  EXPECT_EQ(blocks[1]->height(), 72.25);
  EXPECT_EQ(blocks[3]->height(), 70);
  EXPECT_TRUE(find_in(blocks[0], "separator")->isVisible());
  EXPECT_FALSE(find_in(blocks[3], "separator")->isVisible());
  EXPECT_FALSE(loaded(blocks[0], "time"));
  EXPECT_TRUE(loaded(blocks[1], "time"));
  QQuickItem* g = blocks[2];
  double guess_h = find_in(g, "guess")->height(), context_h = find_in(g, "context")->height();
  EXPECT_EQ(g->property("context_y").toDouble(), 39.25 + guess_h + 5);
  // A text that is present adds its own height and 5 below it, and the links follow 2 further
  // down. The heights are read from the items because they depend on the font.
  EXPECT_EQ(links_y(g), 39.25 + guess_h + 5 + context_h + 5 + 2);
  // Offsets fall on whole physical pixels of the column.
  for (QQuickItem* b : blocks)
    EXPECT_TRUE(controls_test::on_grid(b->y() + find_in(b, "ignore")->y(), 2)) << b->y();
  EXPECT_EQ(blocks[0]->x(), 28);
  EXPECT_EQ(blocks[0]->width(), std::min(660 - s.theme().scrollbar_width, 860.0) - 56);
  QQuickItem* title = find_in(blocks[0], "recording_title");
  EXPECT_EQ(title->x() + title->width(), blocks[0]->width());

  QSignalSpy term(d, &DictionaryData::add_as_term);
  QSignalSpy ignore(d, &DictionaryData::ignore);
  QSignalSpy play(d, &DictionaryData::play_at);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(blocks[1], "add_as_term")));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find_in(blocks[1], "ignore")));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(loaded(blocks[1], "time")));
  ASSERT_EQ(term.count(), 1);
  EXPECT_EQ(term[0][0].toString(), "Beta");
  EXPECT_EQ(ignore[0][0].toString(), "Beta");
  ASSERT_EQ(play.count(), 1);
  EXPECT_EQ(play[0][0].toString(), "r1");
  EXPECT_EQ(play[0][1].toDouble(), 12.5);
}

// A keystroke in the search field: the field keeps its cursor and the rows
// that stay keep their delegates.
TEST_F(DictPane, AKeystrokeKeepsTheDelegatesAndTheCursor) {
  put_rows(people(6));
  // Plays the presenter: an edit filters the rows and writes the text back. As put_rows settles,
  // the list is rebuilt inside the keystroke's own signal, before the search field's value returns
  // to the page.
  QObject::connect(d, &DictionaryData::search_edited, d, [&](const QString& text) {
    std::vector<DictRow> rows = {flagged_row(3), heading("person", "People")};
    for (int i = 0; i < 6; ++i)
      if (QString("Person %1").arg(i).contains(text.trimmed())) rows.push_back(entry(10 + i, QString("Person %1").arg(i), i % 3));
    rows.push_back(heading("term", "Terms \u00b7 0"));
    put_rows(rows);
    PUT(d, search, text);
  });
  auto before = row_items();
  QQuickItem* input = find_in(find(s, "search"), "input");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(input));
  controls_test::type(win.get(), "n 3");
  settle();
  EXPECT_EQ(d->search, "n 3");
  EXPECT_EQ(input->property("text").toString(), "n 3");
  EXPECT_EQ(input->property("cursorPosition").toInt(), 3);
  auto after = row_items();
  // Just "Person 3" contains "n 3", so the flagged row, two headings and the entry with key "13"
  // remain.
  EXPECT_EQ(after.size(), 4u);
  EXPECT_EQ(after["13"], before["13"]);
  EXPECT_EQ(after["flagged"], before["flagged"]);
  // Typing left the cursor at the end, where a rewritten text would put it as well. Deleting the
  // blank from the middle gives "n3" with the cursor at 1; had the write-back reset the field, it
  // would stand at 2.
  QTest::keyClick(win.get(), Qt::Key_Left);
  QTest::keyClick(win.get(), Qt::Key_Backspace);
  settle();
  EXPECT_EQ(d->search, "n3");
  EXPECT_EQ(input->property("cursorPosition").toInt(), 1);
}

// Names, words and titles are text, never markup.
TEST_F(DictPane, MarkupIsShownAsText) {
  put_rows({flagged_row(1), heading("person", "People"), entry(10, "<b>Ana</b>"), heading("term", "Terms")});
  put_flagged({word("<i>x</i>", "Claude\u2019s guess: <b>y</b>", "<u>line</u>", "0:01")});
  QQuickItem* name = loaded(row_items()["10"], "entry")->findChild<QQuickItem*>("name");
  // The item called "name" is a wrapper; the format and the string are properties of the text item
  // inside it.
  QQuickItem* shown = name->findChild<QQuickItem*>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->property("textFormat").toInt(), Qt::PlainText);
  EXPECT_EQ(shown->property("text").toString(), "<b>Ana</b>");
  QQuickItem* block = nullptr;
  for (QQuickItem* c : loaded(flagged_view(), "list_host")->property("contentItem").value<QQuickItem*>()->childItems())
    if (c->objectName() == "block") block = c;
  ASSERT_TRUE(block);
  for (const char* part : {"word", "guess", "context", "recording_title"}) {
    QQuickItem* text = nullptr;
    // As with the name, the text item sits within the named part and is recognised by having a
    // textFormat. The format alone is compared here, so the recording title counts too, although
    // its sample text holds no markup.
    for (QQuickItem* c : find_in(block, part)->findChildren<QQuickItem*>())
      if (c->property("textFormat").isValid()) text = c;
    ASSERT_TRUE(text) << part;
    EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText) << part;
  }
  picture("flagged-markup");
}
