#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "tests/ui/controls/support/controls.h"

using controls_test::color_of;
using controls_test::find;
using controls_test::find_in;
using controls_test::load;
using ui_test::Scene;

namespace {
// The item that takes the keyboard in a field.
QQuickItem* editor(QQuickItem* field) {
  auto input = field->property("input").value<QQuickItem*>();
  auto inner = input ? input->property("editor").value<QQuickItem*>() : nullptr;
  return inner ? inner : input;
}
void type(QWindow* win, const char* text) {
  for (QChar c : QString::fromUtf8(text)) {
    Qt::Key key = c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::sendKeyEvent(QTest::Click, win, key, c, mods);
  }
}
}  // namespace

TEST(Field, PlaceholderChangedAndEditedTimings) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 300
    Field { objectName: "f"; x: 10; y: 10; width: 320; placeholder: "Folder name" }
    Item { objectName: "elsewhere"; x: 10; y: 200; width: 100; height: 50 }
  })qml"));
  auto win = controls_test::show(s);
  auto* f = find(s, "f");
  EXPECT_EQ(f->height(), 31);
  auto* placeholder = find_in(f, "placeholder");
  EXPECT_TRUE(placeholder->isVisible());
  QSignalSpy changed(f, SIGNAL(changed(QString)));
  QSignalSpy edited(f, SIGNAL(edited(QString)));

  // Focus and leave without typing: one edited with the same text.
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(f));
  EXPECT_TRUE(editor(f)->hasActiveFocus());
  EXPECT_EQ(edited.count(), 0);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "elsewhere")));
  EXPECT_FALSE(editor(f)->hasActiveFocus());
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][0].toString(), "");

  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(f));
  type(win.get(), "a");
  EXPECT_FALSE(placeholder->isVisible());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toString(), "a");
  QTest::keyClick(win.get(), Qt::Key_Backspace);
  EXPECT_TRUE(placeholder->isVisible());
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[1][0].toString(), "");
  type(win.get(), "Clients");
  int typed = changed.count();
  EXPECT_EQ(typed, 2 + 7);

  // Return: edited once, focus and text stay; a click elsewhere: a second time.
  QTest::keyClick(win.get(), Qt::Key_Return);
  ASSERT_EQ(edited.count(), 2);
  EXPECT_EQ(edited[1][0].toString(), "Clients");
  EXPECT_TRUE(editor(f)->hasActiveFocus());
  EXPECT_EQ(f->property("text").toString(), "Clients");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "elsewhere")));
  ASSERT_EQ(edited.count(), 3);
  EXPECT_EQ(edited[2][0].toString(), "Clients");

  // The parent setting the text reports nothing; a single space hides the placeholder.
  f->setProperty("text", " ");
  EXPECT_FALSE(placeholder->isVisible());
  EXPECT_EQ(changed.count(), typed);
  EXPECT_EQ(edited.count(), 3);
}

// A press on anything else in the window ends the editing, also on controls
// that handle the pointer themselves and take no focus; a press on the
// field's own box keeps it.
TEST(Field, PressOnAnyOtherControlTakesTheFocus) {
  Scene s;
  s.install_icons();
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 300
    Field { objectName: "f"; x: 10; y: 10; width: 200; text: "Clients" }
    Segmented { objectName: "segment"; x: 10; y: 60; width: 200; labels: ["By hand", "By AI"] }
    LinkButton { objectName: "link"; x: 10; y: 100; text: "Show all" }
    Switch { objectName: "switch"; x: 10; y: 130 }
    PopUp { objectName: "pop"; x: 10; y: 160; text: "is" }
  })qml"));
  auto win = controls_test::show(s);
  auto* f = find(s, "f");
  QSignalSpy edited(f, SIGNAL(edited(QString)));
  int n = 0;
  for (const char* other : {"segment", "link", "switch", "pop"}) {
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(f));
    ASSERT_TRUE(editor(f)->hasActiveFocus()) << other;
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::at(f, 3, 3));
    EXPECT_TRUE(editor(f)->hasActiveFocus()) << other;
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, other)));
    EXPECT_FALSE(editor(f)->hasActiveFocus()) << other;
    ASSERT_EQ(edited.count(), ++n) << other;
    EXPECT_EQ(edited.last()[0].toString(), "Clients");
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(450, 280));
  }
  EXPECT_EQ(edited.count(), n);
}

TEST(Field, OneLineKeepsOneLineAndEscapeGoesOn) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(FocusScope { width: 400; height: 100
    property int escapes: 0
    Keys.onEscapePressed: escapes++
    Field { objectName: "f"; x: 10; y: 10; width: 70 }
    Field { objectName: "next"; x: 10; y: 50; width: 70 } })qml"));
  auto win = controls_test::show(s);
  auto* f = find(s, "f");
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(f));
  QGuiApplication::clipboard()->setText("two\nlines");
  QTest::keySequence(win.get(), QKeySequence::Paste);
  EXPECT_EQ(f->property("text").toString(), "two lines");
  EXPECT_EQ(f->height(), 31);
  QTest::keyClick(win.get(), Qt::Key_Escape);
  EXPECT_EQ(s.root()->property("escapes").toInt(), 1);
  EXPECT_EQ(f->property("text").toString(), "two lines");
  // Tab types nothing: it moves on, which ends the editing.
  QSignalSpy edited(f, SIGNAL(edited(QString)));
  QTest::keyClick(win.get(), Qt::Key_Tab);
  EXPECT_EQ(f->property("text").toString(), "two lines");
  EXPECT_TRUE(editor(find(s, "next"))->hasActiveFocus());
  EXPECT_EQ(edited.count(), 1);
}

TEST(Field, MultiLineGrowsAndReturnBreaksTheLine) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 400
    Field { objectName: "f"; x: 10; y: 10; width: 200; multiline: true; text: "one line" } })qml"));
  auto win = controls_test::show(s);
  auto* f = find(s, "f");
  EXPECT_EQ(f->height(), 70);
  EXPECT_EQ(f->property("input").value<QQuickItem*>()->height(), 54);
  QSignalSpy changed(f, SIGNAL(changed(QString)));
  QSignalSpy edited(f, SIGNAL(edited(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(f));
  QTest::keyClick(win.get(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(win.get(), Qt::Key_Return);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(f->property("text").toString(), "one line\n");
  for (int i = 0; i < 4; ++i) {
    type(win.get(), "more");
    QTest::keyClick(win.get(), Qt::Key_Return);
  }
  double t = f->property("text_height").toDouble();
  EXPECT_GT(t, 54);
  EXPECT_EQ(f->height(), t + 16);
  EXPECT_EQ(edited.count(), 0);
}

TEST(Field, DestroyedWhileFocusedStillReportsEdited) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 100
    property var seen: []
    Loader { id: page; objectName: "page"; active: true
      sourceComponent: Field { objectName: "f"; width: 200; text: "Draft"
        onEdited: (text) => { seen = seen.concat([text]) } } }
  })qml"));
  auto win = controls_test::show(s);
  auto* f = find(s, "f");
  ASSERT_TRUE(f);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(f));
  type(win.get(), "!");
  find(s, "page")->setProperty("active", false);
  QTest::qWait(10);
  auto seen = s.root()->property("seen").toList();
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen[0].toString(), "Draft!");
}

TEST(CorrectionField, ReportsChangesOnlyAndDropsItsPlaceholder) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 100
    CorrectionField { objectName: "c"; x: 10; y: 10; width: 120; placeholder: "Words as they are written, a long placeholder" }
  })qml"));
  auto win = controls_test::show(s);
  auto* c = find(s, "c");
  EXPECT_EQ(c->height(), 27);
  auto* ph = find_in(c, "placeholder");
  ASSERT_TRUE(ph);
  EXPECT_GT(ph->width(), 120);  // not elided
  QSignalSpy changed(c, SIGNAL(changed(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(c));
  type(win.get(), "Jon");
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(find_in(c, "placeholder"), nullptr);
  QTest::keyClick(win.get(), Qt::Key_Return);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, QPoint(300, 80));
  EXPECT_EQ(changed.count(), 3);
  c->setProperty("text", "");
  EXPECT_TRUE(find_in(c, "placeholder"));
  EXPECT_EQ(changed.count(), 3);
}

TEST(EntryField, CaptionPlaceholderAndChanges) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 100
    property int kind: 0
    EntryField { objectName: "e"; x: 28; width: 300
      label: kind === 0 ? "Name, as written in conversations" : "Term, as it should be written" } })qml"));
  auto win = controls_test::show(s);
  auto* e = find(s, "e");
  EXPECT_EQ(e->height(), 51);
  auto* box = find_in(e, "box");
  EXPECT_EQ(box->y(), 20);
  EXPECT_EQ(box->height(), 31);
  EXPECT_EQ(box->property("placeholder").toString(), "Name, as written in conversations");
  s.root()->setProperty("kind", 1);
  EXPECT_EQ(find_in(e, "caption")->property("text").toString(), "Term, as it should be written");
  EXPECT_EQ(box->property("placeholder").toString(), "Term, as it should be written");
  QSignalSpy changed(e, SIGNAL(changed(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(box));
  type(win.get(), "Ad");
  QTest::keyClick(win.get(), Qt::Key_Return);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[1][0].toString(), "Ad");
  EXPECT_EQ(e->property("text").toString(), "Ad");
}

// A value set through assistive technology replaces the text and is reported
// like typing, focused or not; a change by the parent is not.
TEST(Fields, AssistiveSetValueIsAUserChange) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 500; height: 300
    property string bound: "from the logic"
    Field { objectName: "field"; x: 10; y: 10; width: 200; text: parent.bound }
    Field { objectName: "notes"; x: 10; y: 50; width: 200; multiline: true }
    CorrectionField { objectName: "correction"; x: 10; y: 130; width: 200; text: parent.bound }
    EntryField { objectName: "entry"; x: 10; y: 170; width: 200; text: parent.bound }
  })qml"));
  auto win = controls_test::show(s);
  QAccessible::setActive(true);
  struct Case {
    const char* name;
    bool focused;
    const char* value;
    const char* reported;
  } cases[] = {
      {"field", false, "Clients", "Clients"},
      {"field", true, "two\nlines", "two lines"},
      {"notes", false, "two\nlines", "two\nlines"},
      {"correction", false, "Jon", "Jon"},
      {"correction", true, "John", "John"},
      {"entry", false, "Ada", "Ada"},
  };
  for (const auto& c : cases) {
    auto* w = find(s, c.name);
    QQuickItem* input = editor(w);
    if (!input) input = find_in(w, "input");
    ASSERT_TRUE(input) << c.name;
    if (c.focused) input->forceActiveFocus();
    else s.root()->forceActiveFocus();
    QSignalSpy changed(w, SIGNAL(changed(QString)));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(input);
    ASSERT_TRUE(a) << c.name;
    EXPECT_EQ(a->role(), QAccessible::EditableText) << c.name;
    a->setText(QAccessible::Value, QString::fromUtf8(c.value));
    EXPECT_EQ(w->property("text").toString(), QString::fromUtf8(c.reported)) << c.name;
    ASSERT_EQ(changed.count(), 1) << c.name << c.focused;
    EXPECT_EQ(changed[0][0].toString(), QString::fromUtf8(c.reported)) << c.name;
    EXPECT_EQ(a->text(QAccessible::Value), QString::fromUtf8(c.reported)) << c.name;
  }
  QSignalSpy field(find(s, "field"), SIGNAL(changed(QString)));
  QSignalSpy correction(find(s, "correction"), SIGNAL(changed(QString)));
  s.root()->setProperty("bound", "again from the logic");
  EXPECT_EQ(field.count() + correction.count(), 0);
  QAccessible::setActive(false);
}

TEST(SettingsField, PasswordIsMaskedUncopiableAndHasNoAccessibleValue) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 100
    SettingsField { objectName: "key"; x: 10; y: 9; width: 240; password: true; placeholder: "sk-ant-…" } })qml"));
  auto win = controls_test::show(s);
  auto* key = find(s, "key");
  auto* input = editor(key);
  QSignalSpy edited(key, SIGNAL(edited(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(key));
  type(win.get(), "sk-secret");
  EXPECT_NE(input->property("displayText").toString(), "sk-secret");
  QGuiApplication::clipboard()->setText("before");
  QTest::keySequence(win.get(), QKeySequence::SelectAll);
  QTest::keySequence(win.get(), QKeySequence::Copy);
  QTest::keySequence(win.get(), QKeySequence::Cut);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_EQ(key->property("text").toString(), "sk-secret");
  QMetaObject::invokeMethod(input, "copy");
  QMetaObject::invokeMethod(input, "cut");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_EQ(key->property("text").toString(), "sk-secret");

  QTest::keyClick(win.get(), Qt::Key_Return);
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][0].toString(), "sk-secret");

  // Nothing in the window's accessibility tree gives the key away; the
  // field is there as a password input.
  QAccessible::setActive(true);
  bool password_input = false;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
    if (!a) return;
    for (auto kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
      EXPECT_FALSE(a->text(kind).contains("secret")) << a->text(QAccessible::Name).toStdString();
    if (auto* t = a->textInterface()) {
      EXPECT_FALSE(t->text(0, t->characterCount()).contains("secret"));
    }
    if (a->role() == QAccessible::EditableText && a->state().passwordEdit) password_input = true;
    for (int i = 0; i < a->childCount(); ++i) walk(a->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(win.get()));
  EXPECT_TRUE(password_input);
  QAccessible::setActive(false);
}

TEST(SettingsField, FocusRequestTakesFocusOnceEachTime) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 100
    property bool wants: true
    property int accepts: 0
    SettingsField { objectName: "key"; x: 10; y: 9; width: 240; focus_on_open: wants
      onAccepted: { accepts++; wants = false } }
    SettingsField { objectName: "other"; x: 10; y: 40; width: 240 } })qml"));
  auto win = controls_test::show(s);
  auto* key = find(s, "key");
  QTest::qWait(10);
  EXPECT_TRUE(editor(key)->hasActiveFocus());
  EXPECT_EQ(s.root()->property("accepts").toInt(), 1);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(find(s, "other")));
  EXPECT_FALSE(editor(key)->hasActiveFocus());
  s.root()->setProperty("wants", true);
  QTest::qWait(10);
  EXPECT_TRUE(editor(key)->hasActiveFocus());
  EXPECT_EQ(s.root()->property("accepts").toInt(), 2);
  EXPECT_FALSE(s.root()->property("wants").toBool());
}

TEST(SettingsField, ReportsReturnOnlyAndSnapsItsPlaceholder) {
  Scene s;
  ASSERT_TRUE(load(s, R"qml(Item { width: 400; height: 100
    SettingsField { objectName: "uv"; x: 10; y: 9; width: 100; placeholder: "/opt/homebrew/bin/uv and far more text" } })qml"));
  auto win = controls_test::show(s);
  auto* uv = find(s, "uv");
  EXPECT_EQ(uv->height(), 22);
  auto* ph = find_in(uv, "placeholder");
  ASSERT_TRUE(ph);
  EXPECT_EQ(ph->parentItem()->y(), 3.5);
  EXPECT_EQ(ph->width(), 88);
  EXPECT_TRUE(ph->property("overflow").toInt() != 0);
  s.theme().scale = 1;
  emit s.theme().scale_changed();
  EXPECT_EQ(ph->parentItem()->y(), 4);
  QSignalSpy edited(uv, SIGNAL(edited(QString)));
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(uv));
  type(win.get(), "/usr/bin/uv");
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(find_in(uv, "placeholder"), nullptr);
  QTest::keyClick(win.get(), Qt::Key_Return);
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited[0][0].toString(), "/usr/bin/uv");
}
