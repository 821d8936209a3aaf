/*
 * Gives the call and processing screen tests a loader, access to the window's globals, sample rows
 * and a ready-made window. Pages are built by load(), which adds the module imports, while calls()
 * and processing() fetch the objects those pages bind to from the same scene's engine. Tests
 * change these objects through recording(), six_steps() and the row builders, and the page
 * follows. Since the globals belong to the engine, a value set through one pointer is seen by
 * everything in that scene.
 */
#include "tests/ui/calls/support/calls.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are linked in as static plugins. Without these references the linker could drop
// them, and the imports would fail at run time.
Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_CallsPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ProcessingPlugin)

namespace calls_test {

// The last import must end in a newline, because the caller's text follows it directly.
QQuickItem* load(ui_test::Scene& s, const QString& qml) {
  return controls_test::load(s, "import Kavro.Window\nimport Kavro.Calls\nimport Kavro.Processing\n" + qml);
}

namespace {

// The engine's instance of a window global; the module registers its types
// when first imported, so a test may ask before loading anything.
template <class T>
T& global(ui_test::Scene& s, const char* name) {
  QQmlComponent c(&s.engine());
  c.setData("import QtQml\nimport Kavro.Window\nQtObject {}", QUrl("qrc:/register.qml"));
  // Only the import matters, so the object made from it is thrown away at once.
  delete c.create();
  auto* g = s.engine().singletonInstance<T*>(qmlTypeId("Kavro.Window", 1, 0, name));
  // qFatal ends the program, so callers get a valid reference and need no check.
  if (!g) qFatal("no %s global", name);
  return *g;
}

}  // namespace

Calls& calls(ui_test::Scene& s) { return global<Calls>(s, "Calls"); }

ProcessingData& processing(ui_test::Scene& s) { return global<ProcessingData>(s, "ProcessingData"); }

MenuEntry entry(const QString& key, const QString& title, const QString& icon) {
  // Designated initialisers must follow the struct's declaration order, which is why icon comes
  // before title here but after it in the parameters.
  return MenuEntry{.key = key, .icon = icon, .title = title};
}

QVariantList mic_rows(const QString& picked) {
  // A key that matches no row leaves them all without a tick. The heading row has an empty key and
  // never asks for one.
  auto tick = [&](const QString& key) { return key == picked ? QString("checkmark") : QString(); };
  return rows({entry("", "Record with"), entry("default", "System Default", tick("default")),
               entry("mic=alsa_input.usb", "USB Audio Device", tick("mic=alsa_input.usb")),
               entry("mic=alsa_input.pci", "Built-in Audio Analog Stereo", tick("mic=alsa_input.pci"))});
}

RunStep step(const QString& title, const QString& icon, int state, float progress, const QString& detail) {
  return RunStep{.title = title, .detail = detail, .icon = icon, .state = state, .progress = progress};
}

RunButton button(const QString& label, bool primary) {
  return RunButton{.label = label, .primary = primary};
}

namespace {

// Counts the item itself and then everything below it, so nested panels count separately.
// isVisible() is also false when a parent is hidden, so a panel inside a closed menu is left out.
int count_panels(QQuickItem* under) {
  int n = under->objectName() == "panel" && under->isVisible() ? 1 : 0;
  for (auto* child : under->childItems()) n += count_panels(child);
  return n;
}

}  // namespace

int open_menus(QQuickWindow* window) { return count_panels(window->contentItem()); }

}  // namespace calls_test

namespace calls_test {

// The globals are fetched before the page loads, so they are set even when loading fails. In that
// case `win` and `item` stay null, and a test should check `item` before using the helpers that
// depend on it.
Shown::Shown(const QString& qml, const QString& name, int width, int height) {
  s.install_icons();
  calls = &calls_test::calls(s);
  processing = &calls_test::processing(s);
  if (!load(s, qml)) return;
  win = controls_test::show(s, width, height);
  item = controls_test::find(s, name);
}

QQuickItem* Shown::at(const QString& name) const { return controls_test::find_in(item, name); }

QQuickItem* Shown::anywhere(const QString& name) const { return controls_test::find_in(win->contentItem(), name); }

void Shown::click(QQuickItem* target) const {
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, controls_test::centre(target));
}

// Leaves the microphone rows as they are; a test that wants entries in the menu sets them first.
void Shown::request_menu() const {
  calls->mic_menu_requested = true;
  emit calls->mic_menu_requested_changed();
}

// The state indexes the status array unchecked, so it must be 0 to 3. States 0 and 2 share the
// text "Recording" and are told apart by the two flags.
void recording(Calls& g, int state, const QString& warning) {
  const char* status[] = {"Recording", "Starting…", "Recording", "Saving…"};
  PUT(&g, active, state != 0);
  PUT(&g, recording, state == 2);
  PUT(&g, status, QString::fromUtf8(status[state]));
  PUT(&g, elapsed, QString(state == 2 ? "0:00" : ""));
  PUT(&g, mic_level, state == 2 ? 0.2 : 0.0);
  PUT(&g, mac_level, state == 2 ? 0.7 : 0.0);
  PUT(&g, mic_name, QString(state == 0 ? "" : "MacBook Pro Microphone"));
  PUT(&g, warning, warning);
}

QVariantList six_steps(int current, float progress, const QString& icon, const QString& detail) {
  const char* titles[] = {"Converting audio", "Transcribing", "Finding speakers", "Naming speakers", "Writing the note",
                          "Filing"};
  QVariantList out;
  for (int i = 0; i < 6; ++i) {
    // 1 is done, 2 is current and 0 is pending. A current of -1 leaves all six pending, and 6
    // makes them all done.
    int state = i < current ? 1 : i == current ? 2 : 0;
    QString symbol = state == 1 ? "checkmark.circle.fill" : state == 0 ? "circle" : icon;
    // Progress and detail reach only the current step; the others get -1, and done steps show a
    // fixed "0:12".
    out.push_back(QVariant::fromValue(
        step(titles[i], symbol, state, state == 2 ? progress : -1, state == 1 ? "0:12" : state == 2 ? detail : "")));
  }
  return out;
}

}  // namespace calls_test
