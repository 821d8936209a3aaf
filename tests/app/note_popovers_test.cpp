// The note header's pop-overs in the shown window, with the real presenters:
// the calendar pop-over opened again while open (by clicks and by requests)
// draws on; the correction pop-over shows the logic's words at each
// opening; Escape closes it and its kind menu, giving the focus back.
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/support/note_library.h"
#include "tests/app/support/shown_window.h"

namespace fs = std::filesystem;

namespace {

using shown_window::centre;
using shown_window::find_item;
struct Window : testing::Test {
  Shell s{false, "{}", fs::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library"};
  Note* n = nullptr;
  QQuickWindow* w = nullptr;

  void SetUp() override {
    s.list().select(kTalk);
    n = s.g().find<Note>();
    w = shown_window::show(s);
    ASSERT_TRUE(w);
  }
  void frames(int count = 3) { shown_window::frames(w, count); }
  QQuickItem* item(const char* name) { return find_item(w->contentItem(), name); }
  QObject* popover(const char* name) { return w->findChild<QObject*>(name); }
  bool opened(const char* name) {
    QObject* p = popover(name);
    return p && p->property("opened").toBool();
  }
  void click(QQuickItem* at) {
    ASSERT_TRUE(at);
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(at));
  }
  void key(Qt::Key k) { QTest::keyClick(w, k); }
  QQuickItem* fact(const char* key) {
    for (int i = 0; i < n->facts->count(); ++i)
      if (n->facts->row<Fact>(i).key == key) return item(qPrintable(QString("fact%1").arg(i)));
    return nullptr;
  }
};

}  // namespace

// Once the window has drawn the note, both pop-overs are made, closed, in
// idle slices after that frame, so the first click on the calendar fact only
// shows its panel.
TEST_F(Window, ThePopOversAreMadeAfterTheNotesFrameAndTheFirstClickShowsOne) {
  frames();
  QDeadlineTimer deadline(5000);
  while (!(popover("calendar_popover") && popover("correction_popover")) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(popover("calendar_popover"));
  ASSERT_TRUE(popover("correction_popover"));
  EXPECT_FALSE(opened("calendar_popover"));
  EXPECT_FALSE(opened("correction_popover"));
  click(fact("calendar"));
  frames(1);
  EXPECT_TRUE(opened("calendar_popover"));
  EXPECT_TRUE(item("calendar_panel"));
}

// Opening the calendar pop-over while it is open closes and opens it in one
// turn; the window keeps drawing it. Escape leaves it open; a press outside
// closes it.
TEST_F(Window, TheCalendarPopOverOpensAgainWhileOpen) {
  QQuickItem* calendar = fact("calendar");
  ASSERT_TRUE(calendar);
  // As the snapshot steps ask for a menu.
  auto open = [&](const char* menu) { PUT(s.c().g().find<Note>(), open_menu, QString(menu)); };
  struct Case {
    const char* name;
    std::function<void()> again;
  } cases[] = {
      {"a second click on the fact", [&] { click(calendar); }},
      {"two requests in one turn", [&] { open("calendar"); open(""); open("calendar"); }},
      {"a request after a pick", [&] { emit n->menu_picked("calendar", "event=e1"); open("calendar"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click(calendar);
    frames();
    ASSERT_TRUE(opened("calendar_popover"));
    c.again();
    frames();
    EXPECT_TRUE(opened("calendar_popover"));
    EXPECT_TRUE(item("calendar_panel"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(opened("calendar_popover"));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 20, w->height() - 20));
    frames();
    EXPECT_FALSE(opened("calendar_popover"));
  }
}

// Each opening of the correction pop-over shows exactly the logic's words,
// however the one before was left: Cancel, Replace or a press outside.
TEST_F(Window, TheCorrectionFieldsStartFromTheLogicsWords) {
  auto open = [&] {
    s.note().open_correction("title", "");
    PUT(n, header_note, QStringLiteral("title"));
    frames(1);
  };
  auto type = [&](const char* field, const char* text) {
    click(item(field));
    shown_window::type(w, text);
  };
  auto field_text = [&](const char* field) { return item(field)->property("text").toString().toStdString(); };
  auto* d = s.g().find<CorrectionData>();
  struct Case {
    const char* name;
    std::function<void()> leave;
  } cases[] = {
      {"Cancel", [&] { click(item("cancel")); }},
      {"a press outside", [&] { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 20, w->height() - 20)); }},
      {"Replace", [&] { click(item("replace")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    ASSERT_TRUE(opened("correction_popover"));
    type("from_field", "devis");
    type("to_field", "Kavro");
    EXPECT_EQ(d->to, "Kavro");
    EXPECT_TRUE(d->can_replace);
    c.leave();
    frames(1);
    EXPECT_FALSE(opened("correction_popover"));

    open();
    ASSERT_TRUE(opened("correction_popover"));
    EXPECT_EQ(field_text("to_field"), "");
    EXPECT_EQ(field_text("from_field"), d->from.toStdString());
    EXPECT_EQ(d->to, "");
    EXPECT_FALSE(d->can_replace);
    key(Qt::Key_Escape);
    frames(1);
  }
}

// Escape closes the kind menu (which holds the focus while open) and then the
// pop-over, from a field of its panel; each time the focus goes back to
// where it was.
TEST_F(Window, EscapeClosesTheKindMenuThenThePopOver) {
  QQuickItem* search = item("search_field");
  ASSERT_TRUE(search);
  click(search);
  QQuickItem* before = w->activeFocusItem();
  ASSERT_TRUE(before);

  s.note().open_correction("title", "");
  PUT(n, header_note, QStringLiteral("title"));
  frames(1);
  ASSERT_TRUE(opened("correction_popover"));
  click(item("from_field"));
  shown_window::type(w, "devis");
  click(item("to_field"));
  shown_window::type(w, "Zorblat");
  QQuickItem* field = w->activeFocusItem();
  auto* d = s.g().find<CorrectionData>();
  ASSERT_TRUE(d->can_remember);
  if (!d->remember) click(item("remember_area"));
  frames(1);
  ASSERT_TRUE(d->new_entry);

  click(item("chooser_area"));
  frames(1);
  ASSERT_TRUE(opened("kind_menu"));
  EXPECT_NE(w->activeFocusItem(), field);  // the menu holds the focus
  key(Qt::Key_Escape);
  frames(1);
  EXPECT_FALSE(opened("kind_menu"));
  EXPECT_TRUE(opened("correction_popover"));
  EXPECT_EQ(w->activeFocusItem(), field);

  key(Qt::Key_Escape);
  frames(1);
  EXPECT_FALSE(opened("correction_popover"));
  EXPECT_EQ(w->activeFocusItem(), before);
}

// A pop-over that does not fit the window where it is asked for is moved
// inside it, whole, its pointer hidden (it would point at nothing); one that
// fits opens where asked, with its pointer. Each opening of the correction
// pop-over sets no focus in its panel, however the last one was left.
TEST_F(Window, PopOversStayInsideTheWindowAndOpenWithNoFieldFocused) {
  w->resize(1440, 900);
  frames();
  // Made by a first opening from the header.
  s.note().open_correction("title", "");
  PUT(n, header_note, QStringLiteral("title"));
  frames(1);
  PUT(n, open_menu, QStringLiteral("calendar"));
  frames(1);
  for (const char* name : {"correction_popover", "calendar_popover"}) {
    QObject* p = popover(name);
    ASSERT_TRUE(p) << name;
    QQuickItem* pane = qobject_cast<QQuickItem*>(p->parent());
    ASSERT_TRUE(pane) << name;
    struct Case {
      const char* where;
      double x, y;
      bool moved;
    } cases[] = {
        {"near the bottom", 200, pane->height() - 40, true},
        {"past the right edge", pane->width() - 60, 80, true},
        {"where it fits", 200, 80, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.where);
      QMetaObject::invokeMethod(p, "open_at", Q_ARG(QVariant, c.x), Q_ARG(QVariant, c.y));
      frames(1);
      ASSERT_TRUE(p->property("opened").toBool());
      QQuickItem* box = p->property("contentItem").value<QQuickItem*>();
      ASSERT_TRUE(box);
      QRectF r = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
      // The card as drawn, whole inside the window.
      QQuickItem* card = find_item(box, "card");
      ASSERT_TRUE(card);
      QRectF drawn = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
      EXPECT_GE(drawn.left(), 0);
      EXPECT_GE(r.top(), 0);
      EXPECT_LE(drawn.right(), w->width());
      EXPECT_LE(drawn.bottom(), w->height());
      EXPECT_EQ(p->property("moved").toBool(), c.moved);
      QQuickItem* pointer = find_item(box, "pointer");
      EXPECT_EQ(pointer != nullptr, !c.moved);
      if (!c.moved) {
        QPointF at = pane->mapToScene(QPointF(c.x, c.y));
        EXPECT_NEAR(r.top(), at.y(), 1);
      }
      QMetaObject::invokeMethod(p, "close");
      frames(1);
    }
  }

  // A field typed in, then Cancel: the next opening focuses none of them.
  QQuickItem* search = item("search_field");
  click(search);
  QQuickItem* before = w->activeFocusItem();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    s.note().open_correction("title", "");
    PUT(n, header_note, QStringLiteral("title"));
    frames(1);
    ASSERT_TRUE(opened("correction_popover"));
    QQuickItem* focused = w->activeFocusItem();
    for (const char* field : {"from_field", "to_field"}) {
      QQuickItem* f = item(field);
      ASSERT_TRUE(f);
      EXPECT_FALSE(f->hasActiveFocus()) << field;
      EXPECT_FALSE(focused && f->isAncestorOf(focused)) << field;
    }
    click(item("to_field"));
    shown_window::type(w, "Kavro");
    click(item("cancel"));
    frames(1);
    EXPECT_EQ(w->activeFocusItem(), before);
  }
}

// Escape closes the note header's folder menu, which holds the focus while
// open, and gives the focus back.
TEST_F(Window, EscapeClosesTheFolderMenu) {
  QQuickItem* search = item("search_field");
  click(search);
  QQuickItem* before = w->activeFocusItem();
  s.c().view.write()->prefs.folders = {"Work", "Clients"};
  s.c().show();
  frames(1);
  QQuickItem* folder = fact("folder");
  ASSERT_TRUE(folder);
  click(folder);
  frames(1);
  auto menu_open = [&] {
    for (QObject* m : folder->findChildren<QObject*>("fact_menu"))
      if (m->property("opened").toBool()) return true;
    return false;
  };
  ASSERT_TRUE(menu_open());
  key(Qt::Key_Escape);
  frames(1);
  EXPECT_FALSE(menu_open());
  EXPECT_EQ(w->activeFocusItem(), before);
}
