// The note header offscreen: its height and places, the pill, the speaker
// and fact chips, the title menu, the requests and the pop-overs.
#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <memory>

#include "app/ui/foundation/rows.h"
#include "app/ui/window/note.h"
#include "app/ui/window/rows.h"
#include "tests/ui/controls/support/controls.h"

// A statically linked QML plugin has to be referenced like this to be registered; the imports of
// Kavro.Window and Kavro.Note in kPane rely on it.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_NotePlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CorrectionPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ProcessingPlugin)

using controls_test::at;
using controls_test::centre;
using controls_test::find_in;
using controls_test::on_grid;
using controls_test::pos_in;
using ui_test::Scene;

namespace {

// The header in a pane-sized root at x 300 of a window, with the window's two
// pop-overs beside it, as the pane has them, each holding its real panel.
const char* kPane = R"qml(
import Kavro.Controls
import Kavro.Window
import Kavro.Note
Item {
  x: 300; width: 700; height: 500
  TextInput { objectName: "field"; x: 0; y: 480; width: 100; height: 20; text: "typed" }
  CorrectionPopover { id: correction; objectName: "correction" }
  CalendarPopover { id: calendar; objectName: "calendar" }
  NoteHeader { objectName: "header"; x: 0; y: 0; width: parent.width
    correction_popover: correction; calendar_popover: calendar }
})qml";

// The flags fill fields of other names: active sets enabled, muted sets clickable and style sets
// aside. A clickable fact has the chevron and a mouse area, an enabled one can really open
// something, and an aside is drawn as accent text without a chevron.
QVariant fact(const char* key, const char* icon, const char* text, bool active, bool muted, bool style,
              QVariantList menu = {}) {
  return QVariant::fromValue(Fact{.key = key,
                                  .icon = icon,
                                  .text = text,
                                  .enabled = active,
                                  .clickable = muted,
                                  .aside = style,
                                  .menu = std::move(menu)});
}
QVariant entry(const char* key, const char* title, const char* icon = "") {
  return QVariant::fromValue(MenuEntry{.key = key, .icon = icon, .title = title});
}
// State 0 is drawn in accent, 1 in ink with a mark before the name, and 2 as a chip that can be
// clicked; other values look like plain ink names.
QVariant person(const char* name, int state) { return QVariant::fromValue(Person{.name = name, .state = state}); }

// A conversation's facts: date, kind (done or not), folder, calendar.
QVariantList conversation_facts(bool done = true) {
  return {fact("", "clock", "Mon 5 Jan \u00b7 09:30", true, false, false),
          fact("kind", "bubble.left.and.bubble.right", "Conversations", done, true, false,
               {entry("conversation", "\u2713 Conversations"), entry("memo", "Memos")}),
          fact("folder", "folder.fill", "Work", true, true, false,
               {entry("folder=Work", "\u2713 Work", "folder"), QVariant::fromValue(MenuEntry{.separator = true}),
                entry("none", "No Folder")}),
          fact("calendar", "calendar", "Weekly sync", true, true, false)};
}
// There is no calendar chip here and the folder has no entries, which serves the cases where a
// request or a click must open nothing.
QVariantList memo_facts() {
  return {fact("", "clock", "Mon 5 Jan \u00b7 09:30", true, false, false),
          fact("kind", "mic", "Memos", true, true, false), fact("folder", "folder", "No folder", true, true, false),
          fact("", "", "Just you", false, false, true)};
}

struct Pane {
  Scene s;
  Note* note = nullptr;
  QQuickItem* root = nullptr;
  QQuickItem* header = nullptr;
  std::unique_ptr<QQuickWindow> window;

  Pane() {
    s.install_icons();
    // Set before the QML is loaded, so the first bindings already read scale 2 and no change
    // signal is needed.
    s.theme().scale = 2;
    root = s.load(kPane);
    header = find("header");
    // This is the engine's own Note, the same object that the loaded QML reads, so writes from C++
    // reach the header directly.
    note = s.engine().singletonInstance<Note*>(qmlTypeId("Kavro.Window", 1, 0, "Note"));
    PUT(note, state, 1);
    PUT(note, title, QStringLiteral("Planning the"));
    PUT(note, subtitle, QStringLiteral("roadmap"));
    PUT(note, title_width, 60.0);
    PUT(note, subtitle_width, 40.0);
    note->facts->set(conversation_facts());
    window = std::make_unique<QQuickWindow>();
    window->resize(1000, 500);
    // The root keeps its x of 300 in the window, which leaves room on its left for pop-overs that
    // reach past the pane's edge.
    root->setParentItem(window->contentItem());
    window->show();
    window->requestActivate();
    // Only exposure is required. The result of the wait for activation is dropped, so a window
    // that never becomes active does not fail the setup.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    (void)QTest::qWaitForWindowActive(window.get());
    settle();
  }
  // Rows place their cells when the window polishes them.
  void settle() { EXPECT_TRUE(QQuickTest::qWaitForPolish(window.get())); }
  // The logic's row-level updates, which keep the chips of equal keys.
  void facts(const QVariantList& rows) {
    note->facts->update(rows, "key");
    settle();
  }
  void people(const QVariantList& rows) {
    note->people->update(rows, "name");
    settle();
  }
  QQuickItem* find(const QString& name) const { return find_in(root, name); }
  // Pop-overs are objects and not visual items, so a walk over child items would miss them;
  // findChild searches the object tree instead.
  QObject* object(const QString& name) const { return root->findChild<QObject*>(name); }
  // False also when no object has that name, so a check that something is closed does not prove
  // that it exists.
  bool opened(const QString& name) const {
    QObject* p = object(name);
    return p && p->property("opened").toBool();
  }
  double h() const { return header->height(); }
  // The menu open under `under`, if any (closed ones go on the next turn).
  static QObject* shown_menu(QQuickItem* under, const QString& name = "fact_menu") {
    // Several menus of the same name may hang under one chip, because a closed one lingers for a
    // turn; the first open one is returned.
    for (auto* m : under->findChildren<QObject*>(name))
      if (m->property("opened").toBool()) return m;
    return nullptr;
  }
  void click(QQuickItem* item, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(window.get(), b, {}, centre(item));
  }
};

}  // namespace

TEST(NoteHeader, HeightFollowsSpeakersAndUndoStrip) {
  // The bare header is 22 + 37 + 8 + 16 + 16 = 99. Speakers add a gap of 10 and their tallest box,
  // 16 or 19 with a chip, and the strip adds 30, so both together with a chip give 99 + 10 + 19 +
  // 30 = 158.
  struct Case {
    QVariantList people;
    const char* undo;
    double height;
  } cases[] = {
      {{}, "", 99},
      {{person("Ann (you)", 0), person("Bo", 1)}, "", 109 + 16},
      {{person("Ann (you)", 0), person("S2 \u00b7 name", 2)}, "", 109 + 19},
      {{}, "Replaced 3 words.", 99 + 30},
      {{person("Bo", 1), person("S2 \u00b7 name", 2)}, "Replaced 3 words.", 109 + 19 + 30},
  };
  Pane p;
  for (const auto& c : cases) {
    p.people(c.people);
    PUT(p.note, undo_text, QString(c.undo));
    // The trace packs the case into one number: 21 is two speakers with the strip, 0 is neither.
    SCOPED_TRACE(p.note->people->count() * 10 + (*c.undo ? 1 : 0));
    EXPECT_EQ(p.h(), c.height);
    auto* row = p.find("people");
    auto* link = p.find("edit_names");
    EXPECT_EQ(row->isVisible(), !c.people.isEmpty());
    EXPECT_EQ(link->isVisible(), !c.people.isEmpty());
    auto* strip = p.find("undo_strip");
    // The strip is absent without a text, whereas the speaker row and its link stay in place and
    // are only hidden.
    EXPECT_EQ(strip != nullptr, *c.undo != 0);
    if (strip) {
      // The strip hangs from the header's bottom edge: in a header 158 high it starts at 124.
      EXPECT_EQ(pos_in(strip, p.header), QPointF(28, p.h() - 34));
      EXPECT_EQ(strip->width(), 700 - 56);
      EXPECT_EQ(strip->property("text").toString(), c.undo);
    }
    if (c.people.isEmpty()) continue;
    EXPECT_EQ(row->y(), 22 + 37 + 8 + 16 + 10);
    // Boxes of 16 sit 1.5 below 19-px chips; the link is centred the same way.
    double row_height = c.height - 99 - 10 - (*c.undo ? 30 : 0);
    for (int i = 0; i < c.people.size(); ++i) {
      auto* chip = p.find(QString("person%1").arg(i));
      EXPECT_EQ(chip->y(), (row_height - chip->height()) / 2) << i;
    }
    EXPECT_EQ(link->y(), (row_height - 16) / 2);
  }
}

TEST(NoteHeader, TitleLimitAndPill) {
  Pane p;
  auto* title = p.find("title");
  auto* pill = p.find("pill");
  auto* label = p.find("pill_label");
  auto* glyph = p.find("pill_icon");
  double icon = glyph->width();
  // The icon and label widths come from the font, so the sum is built from what was measured: 14
  // before the icon, 8 between the two and 14 after the label, plus 0.5.
  double pill_width = icon + 14 + 8 + label->property("natural_width").toDouble() + 14 + 0.5;
  EXPECT_EQ(pill->width(), pill_width);
  EXPECT_EQ(pill->x(), 700 - 28 - pill_width);
  EXPECT_EQ(pill->y(), 22);
  EXPECT_EQ(label->x(), 14 + icon + 8);
  EXPECT_EQ(label->y(), 8);
  EXPECT_TRUE(on_grid(glyph->y(), 2));
  EXPECT_EQ(pos_in(title, p.header), QPointF(28, 22));
  EXPECT_EQ(title->height(), 37);
  // The title gives up the pill's width and a gap of 16 from the 644 px between the margins of 28.
  EXPECT_EQ(title->width(), 700 - 56 - (pill_width + 16));
  EXPECT_TRUE(title->property("wave_shown").toBool());

  // In the pipeline the pill goes and the title may use the whole width.
  PUT(p.note, state, 2);
  EXPECT_FALSE(pill->isVisible());
  // A hidden pill must also give back its gap, or the title would stop at 628.
  EXPECT_EQ(title->width(), 700 - 56);

  // The menu area is as wide as the title drawn: its width, else the limit.
  auto* area = p.find("title_area");
  // The two parts of the title are 60 and 40 wide, far below the limit, so the area is their sum.
  EXPECT_EQ(area->width(), 100);
  // Too wide: the line elides and loses its wave, until the limit is 1 short.
  PUT(p.note, title_width, 900.0);
  EXPECT_EQ(area->width(), 700 - 56);
  EXPECT_FALSE(title->property("wave_shown").toBool());
  // The title is now 605 + 40 = 645 wide, one more than the limit of 644, and must still count as
  // fitting.
  PUT(p.note, title_width, 700.0 - 56 - 40 + 1);
  EXPECT_TRUE(title->property("wave_shown").toBool());
}

TEST(NoteHeader, PillReprocessesOnlyWhileNotPending) {
  Pane p;
  QSignalSpy reprocess(p.note, &Note::reprocess);
  auto* pill = p.find("pill");
  auto* label = p.find("pill_label");
  auto* fill = p.find("pill_fill");
  struct Case {
    bool pending;
    const char* text;
    double opacity;
    int calls;
  } cases[] = {{false, "Re-process", 1, 1}, {true, "Processing", 0.45, 0}};
  for (const auto& c : cases) {
    PUT(p.note, pending, c.pending);
    reprocess.clear();
    EXPECT_EQ(label->property("text").toString(), c.text);
    EXPECT_DOUBLE_EQ(pill->opacity(), c.opacity);
    // The pointer goes over the pill before the colour is read, since the tint is a hover colour;
    // a pending pill keeps the card colour even under the mouse.
    QTest::mouseMove(p.window.get(), centre(pill));
    EXPECT_EQ(controls_test::color_of(fill), c.pending ? p.s.theme().card : p.s.theme().tint) << c.pending;
    p.click(pill);
    EXPECT_EQ(reprocess.count(), c.calls) << c.pending;
  }
}

TEST(NoteHeader, LinksAndChipsCallTheLogic) {
  Pane p;
  p.people({person("Ann (you)", 0), person("Bo", 1), person("S2 \u00b7 name", 2)});
  PUT(p.note, undo_text, QStringLiteral("Replaced \u201cteh\u201d with \u201cthe\u201d."));
  QSignalSpy names(p.note, &Note::edit_names);
  QSignalSpy undo(p.note, &Note::undo_correction);
  // Each case names the spy that should hear the click. Of the speakers only the chip of state 2
  // sends anything.
  struct Case {
    const char* item;
    QSignalSpy* spy;
    int calls;
  } cases[] = {{"person0", &names, 0}, {"person1", &names, 0}, {"person2", &names, 1},
               {"edit_names", &names, 1}, {"undo_link", &undo, 1}};
  for (const auto& c : cases) {
    names.clear();
    undo.clear();
    // The undo link is called "undo" and is looked up inside the strip; "undo_link" is just this
    // table's name for it.
    auto* item = QString(c.item) == "undo_link" ? find_in(p.find("undo_strip"), "undo") : p.find(c.item);
    ASSERT_TRUE(item) << c.item;
    p.click(item);
    EXPECT_EQ(c.spy->count(), c.calls) << c.item;
    // The sum over both spies shows that the other signal did not come along.
    EXPECT_EQ(names.count() + undo.count(), c.calls) << c.item;
  }
}

TEST(PersonItem, DrawsEachState) {
  Pane p;
  p.people({person("Ann (you)", 0), person("Bo", 1), person("S2 \u00b7 name", 2), person("Cy", 7)});
  const auto& theme = p.s.theme();
  // State 7 stands for an unknown state: no mark, no chip, plain ink at weight 400.
  struct Case {
    int index;
    bool mark, chip;
    QColor color;
    int weight;
    double height;
  } cases[] = {{0, false, false, theme.accent, 600, 16},
               {1, true, false, theme.ink, 400, 16},
               {2, false, true, theme.ink, 400, 19},
               {3, false, false, theme.ink, 400, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    auto* box = p.find(QString("person%1").arg(c.index));
    auto* mark = find_in(box, "mark");
    auto* name = find_in(box, "name");
    auto* chip = find_in(box, "chip");
    EXPECT_EQ(mark->isVisible(), c.mark);
    EXPECT_EQ(chip->isVisible(), c.chip);
    EXPECT_EQ(name->isVisible(), !c.chip);
    EXPECT_EQ(box->height(), c.height);
    EXPECT_EQ(find_in(box, "tint") != nullptr, c.chip);
    // Plain names have a disabled mouse area, which is why clicks on them send nothing.
    EXPECT_EQ(find_in(box, "area")->property("enabled").toBool(), c.chip);
    double name_width = name->property("natural_width").toDouble();
    if (c.chip) {
      // A chip takes its width from the chip itself. The checks after this branch are about the
      // name, which is hidden here.
      EXPECT_EQ(box->width(), chip->property("preferred_width").toDouble());
      EXPECT_TRUE(chip->property("active").toBool());
      EXPECT_EQ(chip->property("icon").toString(), "questionmark.circle.fill");
      continue;
    }
    EXPECT_EQ(controls_test::color_of(name), c.color);
    EXPECT_EQ(name->property("weight").toInt(), c.weight);
    double lead = c.mark ? mark->width() + 4 : 0;
    // The mark has a width even while hidden, so a name at x 0 shows that the layout leaves a
    // hidden mark out instead of keeping its space.
    EXPECT_GT(mark->width(), 0);
    EXPECT_EQ(name->x(), lead);
    EXPECT_EQ(box->width(), lead + name_width);
    if (c.mark) {
      EXPECT_TRUE(on_grid(mark->y(), 2));
    }
  }
  // Many speakers keep their widths and run past the row's end.
  QVariantList many;
  // All thirty have the same name, which is also the key of the update, so equal keys must still
  // give separate items.
  for (int i = 0; i < 30; ++i) many.push_back(person("A rather long speaker name", 1));
  p.people(many);
  auto* last = p.find("person29");
  EXPECT_GT(pos_in(last, p.header).x() + last->width(), 700);
  // Equal to the first one's width: nothing is squeezed even though the row runs out of the pane.
  EXPECT_EQ(last->width(), p.find("person0")->width());
}

TEST(FactItem, WidthsAndParts) {
  Pane p;
  // The kind fact is clickable but not enabled, and two facts share the key "folder", so neither a
  // disabled fact nor a repeated key may cost a chip its parts.
  p.facts({fact("", "clock", "Mon 5 Jan \u00b7 09:30", true, false, false),
                      fact("kind", "mic", "Memos", false, true, false),
                      fact("", "", "Just you", false, false, true),
                      fact("folder", "", "No folder", true, true, false),
                      fact("folder", "folder.fill", "A very long folder name that is never cut at all, not once",
                           true, true, false)});
  const auto& theme = p.s.theme();
  struct Case {
    int index;
    bool chevron, accent, icon;
  } cases[] = {{0, false, false, true}, {1, true, false, true}, {2, false, true, false},
               {3, true, false, false}, {4, true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    auto* chip = p.find(QString("fact%1").arg(c.index));
    auto* glyph = find_in(chip, "icon");
    auto* text = find_in(chip, "text");
    auto* chevron = find_in(chip, "chevron");
    auto* accent = find_in(chip, "accent_text");
    EXPECT_EQ(chip->height(), 16);
    EXPECT_EQ(chevron->isVisible(), c.chevron);
    EXPECT_EQ(accent->isVisible(), c.accent);
    EXPECT_EQ(text->isVisible(), !c.accent);
    // The mouse area follows clickable alone; the kind chip is not enabled here and still has its
    // area on.
    EXPECT_EQ(find_in(chip, "area")->property("enabled").toBool(), c.chevron);
    EXPECT_EQ(find_in(chip, "tint") != nullptr, c.chevron);
    if (c.accent) {
      EXPECT_EQ(chip->width(), accent->property("natural_width").toDouble());
      EXPECT_EQ(accent->x(), 0);
      EXPECT_EQ(controls_test::color_of(accent), theme.accent);
      EXPECT_EQ(accent->property("weight").toInt(), 600);
      // An accent chip is its text and nothing else, so the places of icon and chevron do not
      // apply.
      continue;
    }
    double iw = glyph->width();
    EXPECT_EQ(iw > 0, c.icon);
    double tw = text->property("natural_width").toDouble();
    // The gap of 5 stays even without an icon: the glyph is then 0 wide and the text starts at 5.
    EXPECT_EQ(text->x(), iw + 5);
    EXPECT_EQ(text->width(), tw);
    EXPECT_EQ(controls_test::color_of(text), theme.secondary);
    EXPECT_TRUE(on_grid(glyph->y(), 2));
    double width = iw + 5 + tw;
    if (c.chevron) {
      EXPECT_EQ(chevron->x(), width + 5);
      EXPECT_TRUE(on_grid(chevron->y(), 2));
      // The expected width grows with each part: icon, 5 and text, then another 5 and the chevron
      // when there is one.
      width += 5 + chevron->width();
    }
    EXPECT_EQ(chip->width(), width);
  }
  // 18 px between chips; the long folder is never cut.
  auto* first = p.find("fact0");
  auto* second = p.find("fact1");
  EXPECT_EQ(pos_in(first, p.header), QPointF(28, 22 + 37 + 8));
  EXPECT_EQ(second->x(), first->x() + first->width() + 18);
  auto* long_one = p.find("fact4");
  EXPECT_GT(pos_in(long_one, p.header).x() + long_one->width(), 700 - 28);

  // An icon 11 px high sits at 2.5 at scale 2 and at 3 at scale 1.
  auto* glyph = find_in(first, "icon");
  for (double scale : {2.0, 1.0}) {
    p.s.theme().scale = scale;
    // The header is already loaded, so unlike in the constructor the change has to be announced by
    // hand.
    emit p.s.theme().scale_changed();
    EXPECT_TRUE(on_grid(glyph->y(), scale)) << scale;
    double exact = (16 - glyph->height()) / 2;
    // Halves round up: an exact 2.5 gives floor(5.5) / 2 = 2.5 at scale 2 and floor(3.0) = 3 at
    // scale 1.
    EXPECT_EQ(glyph->y(), std::floor(exact * scale + 0.5) / scale) << scale;
  }
  // No facts: the row stays a 16 px band.
  p.facts({});
  EXPECT_EQ(p.find("facts")->height(), 16);
  EXPECT_EQ(p.h(), 99);
}

TEST(FactItem, ClicksOpenMenusAndReportPicks) {
  Pane p;
  p.facts(conversation_facts(false));
  QSignalSpy picked(p.note, &Note::menu_picked);
  QSignalSpy calendar(p.note, &Note::calendar_opened);

  // Date: disabled; kind of a run not done: chevron, but nothing opens.
  auto* date = p.find("fact0");
  auto* kind = p.find("fact1");
  EXPECT_EQ(find_in(kind, "area")->property("cursorShape").value<Qt::CursorShape>(), Qt::ArrowCursor);
  for (auto* chip : {date, kind}) {
    QTest::mouseMove(p.window.get(), centre(chip));
    p.click(chip);
    EXPECT_FALSE(Pane::shown_menu(chip));
  }
  // The loop ended with the mouse over this chip, so the tint stays off because the chip cannot
  // act and not for want of hovering.
  EXPECT_FALSE(find_in(kind, "tint")->property("on").toBool());

  // Done: a menu at (-10, 21) from the chip; the pick closes it, then reports.
  p.facts(conversation_facts(true));
  EXPECT_EQ(find_in(kind, "area")->property("cursorShape").value<Qt::CursorShape>(), Qt::PointingHandCursor);
  QTest::mouseMove(p.window.get(), centre(kind));
  EXPECT_TRUE(find_in(kind, "tint")->property("on").toBool());
  struct Case {
    const char* chip;
    bool icons;
    int rows;
    const char* row;
    const char* value;
  } cases[] = {{"fact1", false, 2, "row0", "conversation"},  // the row already ticked still reports
               {"fact2", true, 3, "row2", "none"}};
  for (const auto& c : cases) {
    picked.clear();
    auto* chip = p.find(c.chip);
    p.click(chip);
    // Guarded because a closed menu is destroyed on a later turn; the check after the pick accepts
    // a menu that is already gone as well as one that is merely closed.
    QPointer<QObject> menu = Pane::shown_menu(chip);
    ASSERT_TRUE(menu) << c.chip;
    EXPECT_EQ(menu->property("x").toDouble(), -10);
    EXPECT_EQ(menu->property("y").toDouble(), 21);
    EXPECT_EQ(menu->property("icon_column").toBool(), c.icons);
    // The separator counts as a row, so "No Folder" is row2 of three.
    EXPECT_EQ(menu->property("entries").toList().size(), c.rows);
    auto* panel = menu->findChild<QQuickItem*>("panel");
    ASSERT_TRUE(panel);
    QTest::mouseClick(p.window.get(), Qt::LeftButton, {}, centre(find_in(panel, c.row)));
    ASSERT_EQ(picked.count(), 1) << c.chip;
    EXPECT_EQ(picked.at(0).at(0).toString(), c.chip == QString("fact1") ? "kind" : "folder");
    EXPECT_EQ(picked.at(0).at(1).toString(), c.value);
    EXPECT_FALSE(menu && menu->property("opened").toBool());
  }
  // A separator never reports.
  picked.clear();
  p.click(p.find("fact2"));
  QPointer<QObject> menu = Pane::shown_menu(p.find("fact2"));
  ASSERT_TRUE(menu);
  QTest::mouseClick(p.window.get(), Qt::LeftButton, {}, centre(find_in(menu->findChild<QQuickItem*>("panel"), "row1")));
  EXPECT_EQ(picked.count(), 0);
  EXPECT_TRUE(menu->property("opened").toBool());

  // A chip that can no longer act closes its menu (a run started meanwhile).
  p.click(kind);
  ASSERT_TRUE(Pane::shown_menu(kind));
  p.facts(conversation_facts(false));
  EXPECT_FALSE(Pane::shown_menu(kind));
  p.facts(conversation_facts(true));

  // The calendar chip tells the logic first, then opens the pop-over centred
  // under it.
  auto* cal = p.find("fact3");
  p.click(cal);
  EXPECT_EQ(calendar.count(), 1);
  // Here menu is still the folder's one from the separator check, which must not have survived the
  // later openings.
  EXPECT_FALSE(menu && menu->property("opened").toBool());
  ASSERT_TRUE(p.opened("calendar"));
  QPointF chip_at = pos_in(cal, p.root);
  auto* pop = p.object("calendar");
  // Half the chip's width is rounded to the half-pixel grid of scale 2, then half the pop-over's
  // 360 is taken off. A chip 101.3 wide gives floor(101.8) / 2 = 50.5, so the left edge is 129.5
  // left of the chip.
  EXPECT_EQ(pop->property("x").toDouble(), chip_at.x() + std::floor(cal->width() / 2 * 2 + 0.5) / 2 - 180);
  // The chip is 16 high and the pop-over starts 2 below it.
  EXPECT_EQ(pop->property("y").toDouble(), chip_at.y() + 18);
  EXPECT_EQ(pop->property("width").toDouble(), 360);
  // The pop-over follows its panel's implicit height plus 9, so content of another height moves
  // the bottom edge.
  EXPECT_EQ(pop->property("height").toDouble(), find_in(qvariant_cast<QQuickItem*>(pop->property("contentItem")), "calendar_panel")->implicitHeight() + 9);
  EXPECT_GT(pop->property("height").toDouble(), 63);

  // The folder menu of a library with no folder has no entries: nothing opens.
  p.facts(memo_facts());
  p.click(p.find("fact2"));
  EXPECT_FALSE(Pane::shown_menu(p.find("fact2")));
}

TEST(FactItem, OpenMenuRequests) {
  Pane p;
  QSignalSpy calendar(p.note, &Note::calendar_opened);
  struct Case {
    QVariantList facts;
    const char* request;
    const char* left;       // Note.open_menu afterwards
    const char* menu_chip;  // the chip whose menu opens, or ""
    bool calendar;
  } cases[] = {
      {conversation_facts(false), "kind", "", "", false},  // taken, opens nothing
      {conversation_facts(true), "kind", "", "fact1", false},
      {conversation_facts(true), "folder", "", "fact2", false},
      {memo_facts(), "calendar", "calendar", "", false},  // no such chip: stays
      {conversation_facts(true), "calendar", "", "", true},
      {conversation_facts(true), "nothing", "nothing", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // A request that no chip takes stays set, so the last case's is emptied before the next facts
    // bring in new chips.
    PUT(p.note, open_menu, QString());
    p.facts(c.facts);
    calendar.clear();
    for (int round = 0; round < 2; ++round) {  // a second request reopens
      PUT(p.note, open_menu, QString(c.request));
      // A request that was taken must leave the property empty; otherwise writing the same word in
      // the second round would be no change.
      EXPECT_EQ(p.note->open_menu, c.left);
      // The logic is told at each opening, so the count is 1 after the first round and 2 after the
      // second.
      EXPECT_EQ(calendar.count(), c.calendar ? round + 1 : 0);
      EXPECT_EQ(p.opened("calendar"), c.calendar);
      if (*c.menu_chip) {
        int open = 0;
        // Open menus are counted instead of fetched, because the reopening could leave the first
        // round's menu open beside the new one.
        for (auto* m : p.find(c.menu_chip)->findChildren<QObject*>("fact_menu")) open += m->property("opened").toBool();
        EXPECT_EQ(open, 1);
      }
    }
    // Closed by hand so that the next case starts without it; the last one expects the calendar
    // pop-over to be shut.
    p.object("calendar")->setProperty("visible", false);
  }
}

TEST(NoteHeader, CorrectionPopoverFromMenuAndRequest) {
  Pane p;
  QSignalSpy correct(p.note, &Note::correct);
  auto* pop = p.object("correction");

  // A request opens it without asking the logic, and is emptied.
  for (int round = 0; round < 2; ++round) {
    // The same word is sent twice and must work both times, which it does because the first
    // request was emptied.
    PUT(p.note, header_note, QStringLiteral("title"));
    EXPECT_EQ(p.note->header_note, "");
    EXPECT_TRUE(p.opened("correction"));
  }
  EXPECT_EQ(correct.count(), 0);
  // Centred under the title drawn 100 wide: 28 + 50 - 200, 2 below the title.
  EXPECT_EQ(pop->property("x").toDouble(), -122);
  EXPECT_EQ(pop->property("y").toDouble(), 22 + 37 + 2);
  EXPECT_EQ(pop->property("width").toDouble(), 400);
  auto* panel = p.root->findChild<QQuickItem*>("correction_panel");
  ASSERT_TRUE(panel);
  EXPECT_GT(panel->implicitHeight(), 0);
  EXPECT_EQ(pop->property("height").toDouble(), panel->implicitHeight() + 9);
  // The panel is stretched over the whole pop-over, so it is 9 higher than its own implicit
  // height.
  EXPECT_EQ(panel->height(), panel->implicitHeight() + 9);
  // The negative x is kept: the pop-over may reach out of the pane on the left and is not pushed
  // back inside.
  EXPECT_EQ(panel->mapToScene({0, 0}), p.root->mapToScene({-122, 61}));
  p.object("correction")->setProperty("visible", false);
  PUT(p.note, header_note, QStringLiteral("other"));
  // A word the header does not know is left in place and opens nothing.
  EXPECT_EQ(p.note->header_note, "other");
  EXPECT_FALSE(p.opened("correction"));

  // The title's context menu: "Correct Words…" asks the logic, then opens;
  // also while one is open.
  for (int round = 0; round < 2; ++round) {
    // In the second round the pop-over from the first is still open, so the right click must reach
    // the title past it.
    p.click(p.find("title_area"), Qt::RightButton);
    QObject* menu = Pane::shown_menu(p.header, "title_menu");
    ASSERT_TRUE(menu);
    auto* row = find_in(menu->findChild<QQuickItem*>("panel"), "row0");
    EXPECT_EQ(find_in(row, "title")->property("text").toString(), "Correct Words\u2026");
    QTest::mouseClick(p.window.get(), Qt::LeftButton, {}, centre(row));
    // An assert, since the arguments of this round's signal are read by index just below.
    ASSERT_EQ(correct.count(), round + 1);
    EXPECT_EQ(correct.at(round).at(0).toString(), "title");
    EXPECT_EQ(correct.at(round).at(1).toString(), "");
    EXPECT_TRUE(p.opened("correction"));
  }
  // A press outside closes it; the next opening works as before.
  QTest::mouseClick(p.window.get(), Qt::LeftButton, {}, at(p.header, 650, 300));
  EXPECT_FALSE(p.opened("correction"));
  PUT(p.note, header_note, QStringLiteral("title"));
  EXPECT_TRUE(p.opened("correction"));
  // A right click elsewhere opens no title menu.
  EXPECT_EQ(p.find("title_area")->width(), 100);
}

TEST(NoteHeader, OnePopoverAtATimeAndFocusReturns) {
  Pane p;
  auto* field = p.find("field");
  field->forceActiveFocus();
  ASSERT_TRUE(field->hasActiveFocus());

  PUT(p.note, header_note, QStringLiteral("title"));
  ASSERT_TRUE(p.opened("correction"));
  // The pop-over takes the focus on opening, which makes its return at the end worth checking.
  EXPECT_FALSE(field->hasActiveFocus());
  // The calendar pop-over closes the correction one first.
  PUT(p.note, open_menu, QStringLiteral("calendar"));
  EXPECT_TRUE(p.opened("calendar"));
  EXPECT_FALSE(p.opened("correction"));
  // So does a fact menu.
  PUT(p.note, open_menu, QStringLiteral("kind"));
  EXPECT_FALSE(p.opened("calendar"));
  // Closing gives the focus back.
  QObject* menu = Pane::shown_menu(p.find("fact1"));
  ASSERT_TRUE(menu);
  // Closed through its own method and not by a click, since a click could itself move the focus.
  QMetaObject::invokeMethod(menu, "close");
  PUT(p.note, header_note, QStringLiteral("title"));
  QMetaObject::invokeMethod(p.object("correction"), "close");
  // The focus has passed through both pop-overs and a menu since the field lost it, and must still
  // come back to the field.
  EXPECT_TRUE(field->hasActiveFocus());

  // Hiding the header closes what it opened last, menu or pop-over.
  for (const char* request : {"kind", "calendar"}) {
    PUT(p.note, open_menu, QString(request));
    // Either kind of opening satisfies this. Without it the two checks after hiding would pass
    // even if the request had opened nothing.
    ASSERT_TRUE(Pane::shown_menu(p.find("fact1")) || p.opened("calendar")) << request;
    p.header->setVisible(false);
    EXPECT_FALSE(Pane::shown_menu(p.find("fact1"))) << request;
    EXPECT_FALSE(p.opened("calendar")) << request;
    // Shown again so that the next request has a visible header to open from.
    p.header->setVisible(true);
  }
}

TEST(CalendarPopover, ButtonsAndChoices) {
  Pane p;
  QSignalSpy picked(p.note, &Note::menu_picked);
  QSignalSpy button(p.note, &Note::calendar_button);
  auto* pop = p.object("calendar");
  PUT(p.note, calendar_access, 2);
  EXPECT_EQ(pop->property("access").toInt(), 2);
  // The arrow points from the middle of the 360 px width.
  EXPECT_EQ(pop->property("arrow_x").toDouble(), 180);
  // A button leaves the pop-over open and is reported by its text, while a choice closes it and
  // goes out as a menu pick under "calendar".
  struct Case {
    const char* call;
    QVariant arg;
    bool stays;
    QStringList pick;  // menu_picked's arguments, empty when none
  } cases[] = {{"button", QString("Allow Calendar Access"), true, {}},
               {"pick", QString("event=ABC-123"), false, {"calendar", "event=ABC-123"}},
               {"no_event", {}, false, {"calendar", "none"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    picked.clear();
    button.clear();
    // The button case leaves the pop-over open, so the second round asks for one that is already
    // shown.
    PUT(p.note, open_menu, QStringLiteral("calendar"));
    ASSERT_TRUE(p.opened("calendar"));
    // The pop-over is closed already when the logic hears of the choice.
    bool open_when_told = true;
    auto conn = QObject::connect(p.note, &Note::menu_picked, [&] { open_when_told = p.opened("calendar"); });
    // An invalid variant marks a function without parameters. The argument goes as a QVariant
    // because that is the type of an untyped parameter in a QML function.
    if (c.arg.isValid())
      QMetaObject::invokeMethod(pop, c.call, Q_ARG(QVariant, c.arg));
    else
      QMetaObject::invokeMethod(pop, c.call);
    // The lambda holds a reference to a variable of this round, so the connection must end before
    // the round does.
    QObject::disconnect(conn);
    EXPECT_EQ(p.opened("calendar"), c.stays);
    if (c.pick.isEmpty()) {
      EXPECT_EQ(picked.count(), 0);
      ASSERT_EQ(button.count(), 1);
      EXPECT_EQ(button.at(0).at(0), c.arg);
    } else {
      ASSERT_EQ(picked.count(), 1);
      EXPECT_EQ(picked.at(0).at(0).toString(), c.pick[0]);
      EXPECT_EQ(picked.at(0).at(1).toString(), c.pick[1]);
      EXPECT_FALSE(open_when_told);
      EXPECT_EQ(button.count(), 0);
    }
  }
}

// Titles, names and facts are shown as they are, never as markup.
TEST(NoteHeader, DataTextIsPlain) {
  Pane p;
  // Holds tags and an entity, so any text read as markup would drop or change characters.
  const QString markup = "<b>x</b> &amp; <i>y</i>";
  PUT(p.note, title, markup);
  PUT(p.note, subtitle, markup);
  PUT(p.note, undo_text, markup);
  p.people({person("<b>Ann</b>", 0), person("<i>Bo</i>", 1)});
  p.facts({fact("folder", "folder", "<b>Work</b>", true, true, false),
                      fact("", "", "<i>Just</i>", false, false, true)});
  int texts = 0;
  // A std::function because the lambda calls itself for the children, which it can do only through
  // a named object it captures.
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    // Matched by class name because the type belongs to Qt Quick's private headers.
    if (QByteArray(item->metaObject()->className()) == "QQuickText") {
      ++texts;
      EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText))
          << qPrintable(item->property("text").toString());
    }
    for (auto* child : item->childItems()) walk(child);
  };
  walk(p.root);
  // The walk passes trivially when it finds no text, so a minimum count shows that the title,
  // names and facts were really visited.
  EXPECT_GT(texts, 6);
}
