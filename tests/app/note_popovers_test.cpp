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
