// The calendar event panel offscreen in the window's real pop-over, with Note
// filled from C++: the parts each access state shows, the column's heights
// and gaps, the event rows, and what each choice sends (and whether the
// pop-over is closed by then).
#include <algorithm>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/note.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

// Opens the real CalendarPopover once per test, then pushes an access state and events into Note
// and reads the panel inside it. state() writes the values, updates the event model and waits for
// a frame, so the same open panel switches from one state to the next. Most parts sit in loaders:
// the loader gives place and presence, and its item property gives the content. What the user does
// comes back as Note's calendar_button and menu_picked signals, the latter recorded together with
// whether the pop-over was open at that moment.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CalendarPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_NotePlugin)

using controls_test::centre;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;
using ui_test::Scene;

namespace {

// The default id is shared by all events that don't set one; a test that checks which event was
// picked must give each its own.
QVariant event(const char* title, const char* detail, bool linked, const char* id = "event=e") {
  return QVariant::fromValue(CalendarEvent{.detail = detail, .id = id, .title = title, .linked = linked});
}

// The raw pointers are borrowed from the engine and the loaded scene. win is declared last, so it
// is destroyed first, before the Scene whose items it shows.
class Popover : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    // Importing the module makes Note known to qmlTypeId; the real content is loaded after the
    // singleton has been fetched.
    ASSERT_TRUE(s.load("import Kavro.Window\nItem { }"));
    note = s.engine().singletonInstance<Note*>(qmlTypeId("Kavro.Window", 1, 0, "Note"));
    ASSERT_TRUE(note);
    root = s.load("import Kavro.Note\nItem { width: 420; height: 700\n"
                  "CalendarPopover { objectName: \"popover\" } }");
    ASSERT_TRUE(root);
    // Looked up through QObject children because a pop-up isn't an item and so isn't among the
    // root's child items.
    popover = root->findChild<QObject*>("popover");
    ASSERT_TRUE(popover);
    win = controls_test::show(s, 420, 700);
    // A QML function's untyped parameters are QVariants to the meta-object system, so the numbers
    // are passed as such.
    QMetaObject::invokeMethod(popover, "open_at", Q_ARG(QVariant, 20), Q_ARG(QVariant, 10));
    settle();
    // The pop-up's content lives in the window's overlay.
    panel = find_in(qvariant_cast<QQuickItem*>(popover->property("contentItem")), "calendar_panel");
    ASSERT_TRUE(panel);
  }
  void settle() { controls_test::next_frame(win.get(), 300); }
  // Events are set whatever the access, which lets the tests show that they count in state 1 only.
  void state(int access, QVariantList rows) {
    PUT(note, calendar_access, access);
    PUT(note, calendar_folder, QString("~/.local/share/kavro/calendars"));
    note->events->update(rows, "title");
    settle();
  }
  // Asks whether the loader is active, not whether it has height: an empty event list is still
  // shown in this sense. A part that isn't found reads as not shown.
  bool shows(const char* part) {
    QQuickItem* p = find_in(panel, part);
    return p && p->property("active").toBool();
  }
  // A cell's y in the content area.
  double top(const char* part) { return find_in(panel, part)->y(); }
  double bottom(const char* part) { return top(part) + find_in(panel, part)->height(); }
  bool opened() { return popover->property("opened").toBool(); }
  // The event rows the list made, top to bottom.
  std::vector<QQuickItem*> event_rows() {
    std::vector<QQuickItem*> out;
    for (QQuickItem* child : qvariant_cast<QQuickItem*>(find_in(panel, "event_rows")->property("item"))->childItems())
      if (child->objectName() == "event_row") out.push_back(child);
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return out;
  }

  Scene s;
  Note* note = nullptr;
  QQuickItem* root = nullptr;
  QObject* popover = nullptr;
  QQuickItem* panel = nullptr;
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

TEST_F(Popover, EachAccessStateShowsItsParts) {
  const char* parts[] = {"intro_text", "allow_button", "off_text",  "settings_button", "no_calendar_text",
                         "no_overlap_text", "event_rows", "none_link", "attendees_hint"};
  struct Case {
    int access;
    bool events;
    std::vector<bool> shown;
  };
  // The flags follow the order of parts, nine to a case. Events make a difference only with access
  // 1, where they remove no_overlap_text; the list itself stays active without any. Values outside
  // 0 to 3, on either side, show none of the parts.
  const Case cases[] = {
      {0, false, {1, 1, 0, 0, 0, 0, 0, 0, 0}}, {0, true, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {1, false, {0, 0, 0, 0, 0, 1, 1, 1, 1}}, {1, true, {0, 0, 0, 0, 0, 0, 1, 1, 1}},
      {2, false, {0, 0, 1, 1, 0, 0, 0, 0, 0}}, {2, true, {0, 0, 1, 1, 0, 0, 0, 0, 0}},
      {3, false, {0, 0, 0, 0, 1, 0, 0, 1, 1}}, {3, true, {0, 0, 0, 0, 1, 0, 0, 1, 1}},
      {7, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, {-1, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    state(c.access, c.events ? QVariantList{event("Sync", "09:30–10:00 · 2 attendees", false)} : QVariantList{});
    for (std::size_t i = 0; i < std::size(parts); ++i)
      EXPECT_EQ(shows(parts[i]), c.shown[i]) << "access " << c.access << (c.events ? " with" : " without")
                                             << " events: " << parts[i];
    // The pop-over is the panel's preferred height plus 9.
    EXPECT_EQ(popover->property("height").toDouble(), panel->implicitHeight() + 9) << c.access;
  }
  // Outside 0-3 the title alone: 18 + 18 + 18, and 9 for the pointer.
  state(7, {});
  EXPECT_EQ(panel->implicitHeight(), 54);
  EXPECT_EQ(popover->property("height").toDouble(), 63);
  // The access texts name the calendars folder, as plain text.
  state(2, {});
  QQuickItem* off = find_in(panel, "off_text");
  ASSERT_TRUE(off);
  auto* p = qvariant_cast<QQuickItem*>(off->property("item"));
  // The path is the one state() puts into calendar_folder.
  EXPECT_EQ(p->property("text").toString(), "The calendars folder ~/.local/share/kavro/calendars can't be read.");
  QQuickItem* button = qvariant_cast<QQuickItem*>(find_in(panel, "settings_button")->property("item"));
  EXPECT_EQ(button->property("label").toString(), "Open Calendars Folder");
}

TEST_F(Popover, TheColumnIsPacked10ApartWithTheEmptyListKeepingItsGaps) {
  state(0, {});
  EXPECT_EQ(find_in(panel, "panel_title")->y(), 18);
  EXPECT_EQ(find_in(panel, "panel_title")->height(), 18);
  // Top margin 18, title 18 and a gap of 10.
  EXPECT_EQ(top("intro_text"), 46);
  EXPECT_EQ(top("allow_button"), bottom("intro_text") + 10);
  // Title 18, the text, a button of 32, two gaps of 10, and 36 for the margins of 18 above and
  // below.
  EXPECT_EQ(panel->implicitHeight(), 18 + find_in(panel, "intro_text")->height() + 32 + 2 * 10 + 36);
  // The card starts under the pointer's 9 and is as high as the panel.
  EXPECT_EQ(find_in(panel, "card")->y(), 9);
  EXPECT_EQ(find_in(panel, "card")->height(), panel->height());
  EXPECT_EQ(find_in(panel, "pointer")->x(), 170);

  state(1, {});
  EXPECT_EQ(find_in(panel, "event_rows")->height(), 0);
  // The list has no height but keeps its place in the column, so the gaps before and after it add
  // up to 20.
  EXPECT_EQ(top("none_link") - bottom("no_overlap_text"), 20);
  EXPECT_EQ(panel->implicitHeight(), bottom("attendees_hint") + 18);

  state(1, {event("One", "09:00–09:30 · 0 attendees", false), event("Two", "", true),
            event("A title far longer than the row is wide, which runs past its edge", "x", false)});
  QQuickItem* list = find_in(panel, "event_rows");
  // Three rows of 44 and two gaps of 10 make 152. The second event has an empty detail and still
  // takes its full 44.
  EXPECT_EQ(list->height(), 3 * 44 + 20);
  EXPECT_EQ(top("none_link"), bottom("event_rows") + 10);
  std::vector<QQuickItem*> rows = event_rows();
  ASSERT_EQ(rows.size(), 3u);
  for (QQuickItem* row : rows) {
    EXPECT_EQ(row->height(), 44) << row->property("event").value<QVariantMap>()["title"].toString().toStdString();
    EXPECT_EQ(pos_in(find_in(row, "title"), row).x(), 30);
    EXPECT_EQ(find_in(row, "title")->height(), 17);
    // A long title is cut with an ellipsis 8 inside the row, within the card.
    EXPECT_LE(pos_in(find_in(row, "title"), row).x() + find_in(row, "title")->width(), 316);
  }
  EXPECT_TRUE(find_in(rows[2], "title")->property("truncated").toBool());
  EXPECT_FALSE(find_in(rows[0], "title")->property("truncated").toBool());
  // An empty detail keeps its line; only the linked row shows the check.
  EXPECT_EQ(find_in(rows[0], "check_box")->opacity(), 0);
  EXPECT_EQ(find_in(rows[1], "check_box")->opacity(), 1);
  EXPECT_EQ(rows[1]->y() - (rows[0]->y() + 44), 10);
}

TEST_F(Popover, TheLinkedTintStaysUnderThePointer) {
  state(1, {event("One", "d", false), event("Two", "d", true)});
  std::vector<QQuickItem*> rows = event_rows();
  ASSERT_EQ(rows.size(), 2u);
  auto fill = [&](QQuickItem* row) { return controls_test::color_of(find_in(row, "fill")); };
  EXPECT_EQ(fill(rows[0]).alpha(), 0);
  EXPECT_EQ(fill(rows[1]), s.theme().tint);
  QTest::mouseMove(win.get(), centre(rows[0]));
  settle();
  // An unlinked row goes from clear to the hover colour; the linked one below must keep its tint
  // instead.
  EXPECT_EQ(fill(rows[0]), s.theme().hover);
  QTest::mouseMove(win.get(), centre(rows[1]));
  settle();
  EXPECT_EQ(fill(rows[1]), s.theme().tint);
  // The pointer has moved on to the other row, so the first must have dropped its hover colour.
  EXPECT_EQ(fill(rows[0]).alpha(), 0);
}

TEST_F(Popover, ButtonsKeepItOpenAndChoicesCloseItFirst) {
  QSignalSpy buttons(note, &Note::calendar_button);
  std::vector<std::pair<QString, bool>> picks;  // the value, and whether it was still open
  // Runs directly inside the emit, as sender and receiver share a thread, so opened() tells the
  // state at the moment of the signal and not after the click has been dealt with.
  QObject::connect(note, &Note::menu_picked, note, [&](const QString& menu, const QString& value) {
    EXPECT_EQ(menu, "calendar");
    picks.push_back({value, opened()});
  });
  auto click = [&](const char* part) {
    // The click aims at the loader's item, so the part must be active in the current state before
    // click() is used.
    QQuickItem* loader = find_in(panel, part);
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(qvariant_cast<QQuickItem*>(loader->property("item"))));
    settle();
  };
  state(0, {});
  click("allow_button");
  ASSERT_EQ(buttons.count(), 1);
  EXPECT_EQ(buttons[0][0].toString(), "Allow Calendar Access");
  EXPECT_TRUE(opened());
  // The logic answers while it is open: the same panel switches.
  state(2, {});
  click("settings_button");
  ASSERT_EQ(buttons.count(), 2);
  // The value sent isn't the text on the button, which reads "Open Calendars Folder"; whoever
  // handles the signal has to match this one.
  EXPECT_EQ(buttons[1][0].toString(), "Open System Settings");
  EXPECT_TRUE(opened());

  state(1, {event("One", "d", false, "event=cal/one"), event("Two", "d", true, "event=cal/two")});
  std::vector<QQuickItem*> rows = event_rows();
  ASSERT_EQ(rows.size(), 2u);
  // Picks the event that is already linked: it is reported like any other.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(rows[1]));
  settle();
  ASSERT_EQ(picks.size(), 1u);
  // false means the pop-over was no longer open when the value arrived. The extra parentheses keep
  // the macro from splitting the pair at its comma.
  EXPECT_EQ(picks[0], (std::pair<QString, bool>{"event=cal/two", false}));

  // The pick closed the pop-over, so it is opened again for the next choice; panel is still the
  // item found in SetUp.
  QMetaObject::invokeMethod(popover, "open_at", Q_ARG(QVariant, 20), Q_ARG(QVariant, 10));
  settle();
  state(3, {});
  click("none_link");
  ASSERT_EQ(picks.size(), 2u);
  // The link sends the fixed word "none" through the same signal as the events, whose values here
  // start with "event=".
  EXPECT_EQ(picks[1], (std::pair<QString, bool>{"none", false}));
}
