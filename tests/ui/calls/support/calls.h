// Loads the call screens and the processing pane offscreen, with the window's
// globals of the scene's engine to fill as the logic would.
#pragma once

#include <QString>
#include <QVariantList>

#include "app/ui/window/calls.h"
#include "app/ui/window/processing_data.h"
#include "tests/ui/controls/support/controls.h"

namespace calls_test {

// Builds `qml` with the controls, the window's globals and both screen modules imported.
QQuickItem* load(ui_test::Scene& s, const QString& qml);

Calls& calls(ui_test::Scene& s);
ProcessingData& processing(ui_test::Scene& s);

// Rows for a global's list.
MenuEntry entry(const QString& key, const QString& title, const QString& icon = "");
QVariantList mic_rows(const QString& picked = "default");
RunStep step(const QString& title, const QString& icon, int state, float progress = -1, const QString& detail = "");
RunButton button(const QString& label, bool primary = false);

template <class Row>
QVariantList rows(std::initializer_list<Row> list) {
  QVariantList out;
  for (const auto& r : list) out.push_back(QVariant::fromValue(r));
  return out;
}

// The menu panels shown in the window.
int open_menus(QQuickWindow* window);

// A document shown in a window of its own size, with the screens' globals;
// `item` is the element named `name` in it.
struct Shown {
  ui_test::Scene s;
  std::unique_ptr<QQuickWindow> win;
  Calls* calls = nullptr;
  ProcessingData* processing = nullptr;
  QQuickItem* item = nullptr;

  Shown(const QString& qml, const QString& name, int width, int height);
  // An element under `item`, or anywhere in the window (popups included).
  QQuickItem* at(const QString& name) const;
  QQuickItem* anywhere(const QString& name) const;
  void click(QQuickItem* target) const;
  void click(const QString& name) const { click(at(name)); }
  // Asks for the microphone menu as the snapshot steps do.
  void request_menu() const;
};

// What the controller writes for a recorder state (0 idle, 1 starting,
// 2 recording, 3 saving): levels 0.2 and 0.7 and 0:00 while recording.
void recording(Calls& g, int state, const QString& warning = "");

// Six pipeline steps: those before `current` done, `current` with `icon` and
// `progress` (and `detail`), the rest pending.
QVariantList six_steps(int current, float progress, const QString& icon = "", const QString& detail = "");

}  // namespace calls_test
