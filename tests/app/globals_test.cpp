/*
 * Checks the objects that a window shares with its QML screens: that each window has its own set,
 * what they start with, how signals raised in QML reach C++ and which properties QML may write.
 * Each test builds a window, and those that need QML code add a component to its engine with
 * popup(), call its functions through invokeMethod and read the outcome from the C++ side. The
 * property test walks the names in global_names, so a global is covered only once it is listed
 * there, and a property made writable must be entered in writable.
 */
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>

#include <set>
#include <string>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/window.h"
#include "tests/app/support/app_fixture.h"

namespace {

std::unique_ptr<MainWindow> window() {
  // Qt needs its application object before any window or engine is made, so this has to come
  // first.
  ensure_app();
  auto w = MainWindow::create();
  if (!w) throw std::runtime_error(w.error().full());
  return std::move(*w);
}

// A second component of the same engine, as a pop-up is: it reads the
// window's globals.
QObject* popup(QQmlEngine& engine, const char* body) {
  // The component is local and ends with this function, but the object it creates lives on and
  // belongs to the caller. The tests hold it in a unique_ptr declared after the window, so it goes
  // before the engine it depends on.
  QQmlComponent c(&engine);
  // The three imports come before the body, so a line given in an error message counts them too.
  c.setData(QByteArray("import QtQuick\nimport Kavro.Window\nimport Kavro.Foundation\n") + body, QUrl("qrc:/popup.qml"));
  QObject* o = c.create();
  if (!o) throw std::runtime_error(c.errorString().toStdString());
  return o;
}

}  // namespace

TEST(Globals, EachWindowHasItsOwnSet) {
  auto a = window();
  auto b = window();
  ASSERT_NE(a->g.find<Note>(), nullptr);
  EXPECT_NE(a->g.find<Note>(), b->g.find<Note>());
  EXPECT_NE(a->g.find<Theme>(), b->g.find<Theme>());
  PUT(a->g.find<Theme>(), scale, 3.0);
  PUT(a->g.find<App>(), list_title, QStringLiteral("Memos"));
  // Still the starting value. Had the two windows shared one Theme, the 3.0 set in the first would
  // show here.
  EXPECT_EQ(b->g.find<Theme>()->scale, 2.0);
  EXPECT_EQ(b->g.find<App>()->list_title, QString());
}

TEST(Globals, APopupSharesItsWindowsGlobals) {
  auto w = window();
  std::unique_ptr<QObject> p(popup(w->engine(), "QtObject { property string t: Note.title; function set(x) { Note.open_menu = x } }"));
  // Set after the popup exists, so the text can arrive only if the binding hears of the change and
  // not from its first reading.
  PUT(w->g.find<Note>(), title, QStringLiteral("Weekly sync"));
  EXPECT_EQ(p->property("t").toString(), "Weekly sync");
  // An untyped parameter of a QML function is a QVariant to the meta-object system, so the text
  // has to be wrapped in one for the call to be found.
  QMetaObject::invokeMethod(p.get(), "set", Q_ARG(QVariant, QVariant("facts")));
  EXPECT_EQ(w->g.find<Note>()->open_menu, "facts");
}

TEST(Globals, DefaultsBeforeAnyLogicRuns) {
  auto w = window();
  EXPECT_EQ(w->g.find<AppMenu>()->record_title, "Record");
  EXPECT_TRUE(w->g.find<AppMenu>()->record_enabled);
  EXPECT_TRUE(w->g.find<AppMenu>()->list_shown);
  EXPECT_EQ(w->g.find<App>()->sidebar_width, 0);
  EXPECT_EQ(w->g.find<App>()->note_left, 550);
  EXPECT_EQ(w->g.find<AppMenu>()->delete_title, "Delete Conversation…");
  EXPECT_EQ(w->g.find<AppMenu>()->move_title, "Move to Memos");
  EXPECT_EQ(w->g.find<AppMenu>()->speed_title, "Speed 1×");
  EXPECT_EQ(w->g.find<AlertData>()->confirm_label, "Move to Trash");
  EXPECT_TRUE(w->g.find<AlertData>()->destructive);
  EXPECT_FALSE(w->g.find<CorrectionData>()->remember);
  EXPECT_EQ(w->g.find<CorrectionData>()->kind, "person");
  EXPECT_EQ(w->g.find<DictionaryData>()->list_width, 340);
  EXPECT_EQ(w->g.find<DictionaryData>()->selected, "flagged");
  EXPECT_FALSE(w->g.find<Icons>()->square_boxes);
  EXPECT_TRUE(w->g.find<Note>()->has_audio);
  EXPECT_EQ(w->g.find<Note>()->strip_height, 12);
  EXPECT_EQ(w->g.find<Note>()->progress, -1.0);
  EXPECT_EQ(w->g.find<Note>()->rate_text, "1×");
  EXPECT_EQ(w->g.find<Note>()->split, 0.5);
  EXPECT_EQ(w->g.find<Note>()->follow_text, "follows the audio");
  // Settings and tray globals start at their zero values.
  const QMetaObject* metas[] = {&SettingsData::staticMetaObject, &TrayData::staticMetaObject};
  QObject* objects[] = {w->g.find<SettingsData>(), w->g.find<TrayData>()};
  for (int k = 0; k < 2; ++k)
    for (int i = metas[k]->propertyOffset(); i < metas[k]->propertyCount(); ++i) {
      QVariant v = metas[k]->property(i).read(objects[k]);
      // A list is a pointer and would never equal a null one, so for a list "zero" means that it
      // holds no rows.
      if (auto* model = v.value<RowList*>()) {
        EXPECT_EQ(model->count(), 0);
        continue;
      }
      // A QVariant made from a type alone holds that type's default value, such as 0, false or an
      // empty string, so one comparison serves every property.
      QVariant zero(v.metaType());
      EXPECT_EQ(v, zero) << metas[k]->className() << "." << metas[k]->property(i).name();
    }
}

TEST(Globals, CallbacksAreSignalsTheScreensRaise) {
  auto w = window();
  std::unique_ptr<QObject> p(popup(w->engine(), "QtObject { function go() { AlertData.confirm(); App.sidebar_picked(\"memos\") } }"));
  int confirmed = 0;
  QString picked;
  QObject::connect(w->g.find<AlertData>(), &AlertData::confirm, [&] { ++confirmed; });
  QObject::connect(w->g.find<App>(), &App::sidebar_picked, [&](const QString& k) { picked = k; });
  // The call runs directly, as everything lives on one thread, so both results are in place when
  // it returns.
  QMetaObject::invokeMethod(p.get(), "go");
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(picked, "memos");
}

namespace {

// The window's globals, by their names in QML.
const char* const global_names[] = {
    "AddData",  "AlertData",      "App",           "AppMenu",     "Calls",      "ClaudeData",
    "CorrectionData", "DictionaryData", "Drags", "FolderData", "ModelsData", "MyActions",
    "Note",     "ProcessingData", "ReprocessData", "RowMenu",     "SettingsData", "Sheets",
    "SpeakersData", "Toast",      "TrayData",      "UpdateData"};

// The only properties a screen writes: two-way text fields, requests the
// screen resets once it has acted on them, and the View item's list toggle.
const std::set<std::string> writable = {
    "AppMenu.list_shown",    "Calls.mic_menu_requested", "DictionaryData.full_name", "DictionaryData.name",
    "DictionaryData.notes",  "DictionaryData.search",    "FolderData.draft",         "FolderData.prompt",
    "Note.header_note",      "Note.open_menu",           "SettingsData.api_key",     "SettingsData.pocket_key",
    "SettingsData.wants_key_focus",
    "FolderData.name_focus_requested",
};

QObject* global(QQmlEngine& engine, const char* name) {
  // Asks the engine for the instance that QML itself uses under this name, which is not created
  // anew for the test.
  return engine.singletonInstance<QObject*>(qmlTypeId("Kavro.Window", 1, 0, name));
}

}  // namespace

// Every property of a global announces its changes (or is a fixed list), and
// QML may write only the listed ones.
TEST(Globals, PropertiesAreReadOnlyButTheListedFew) {
  auto w = window();
  // Collected for the comparison after the loop. The check within it finds a writable property
  // that is not listed, and this one finds a listed name that is no longer writable or no longer
  // exists.
  std::set<std::string> seen_writable;
  int properties = 0;
  for (const char* name : global_names) {
    QObject* g = global(w->engine(), name);
    ASSERT_NE(g, nullptr) << name;
    const QMetaObject* meta = g->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      QMetaProperty p = meta->property(i);
      std::string full = std::string(name) + "." + p.name();
      ++properties;
      if (p.isConstant()) {
        // A fixed property must be a list that exists: its pointer never changes, and the model's
        // own signals tell of its rows.
        EXPECT_NE(p.read(g).value<RowList*>(), nullptr) << full;
        EXPECT_FALSE(p.isWritable()) << full;
        continue;
      }
      // An assertion and not an expectation, because the next line reads the name of that signal.
      ASSERT_TRUE(p.hasNotifySignal()) << full;
      // The naming rule is the property's name with "_changed" added, so title goes with
      // title_changed.
      EXPECT_EQ(p.notifySignal().name(), QByteArray(p.name()) + "_changed") << full;
      EXPECT_EQ(p.isWritable(), writable.contains(full)) << full;
      if (p.isWritable()) seen_writable.insert(full);
    }
  }
  EXPECT_EQ(seen_writable, writable);
  // moc saw the properties that the one-line declarations make.
  EXPECT_GT(properties, 250);
}

TEST(Globals, AScreenCannotWriteADisplayedProperty) {
  auto w = window();
  PUT(w->g.find<App>(), list_title, QStringLiteral("Memos"));
  std::unique_ptr<QObject> p(popup(w->engine(), R"(QtObject {
    property string t: App.list_title
    function set() { try { App.list_title = "Mine"; return "written" } catch (e) { return "refused" } }
  })"));
  QVariant answer;
  // In QML, assigning to a read-only property throws, and the function turns that into a text the
  // test can read.
  QMetaObject::invokeMethod(p.get(), "set", Q_RETURN_ARG(QVariant, answer));
  EXPECT_EQ(answer.toString(), "refused");
  EXPECT_EQ(w->g.find<App>()->list_title, "Memos");
  // A later change from C++ must still reach the popup, which shows that the refused write did not
  // break its binding.
  PUT(w->g.find<App>(), list_title, QStringLiteral("Conversations"));
  EXPECT_EQ(p->property("t").toString(), "Conversations");
}
