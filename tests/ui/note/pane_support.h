// The note pane's components offscreen: a scene whose documents import the
// note module, the window's Note global filled from C++, and a shown window
// for pointer events.
#pragma once

#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>

#include <memory>

#include "app/ui/window/note.h"
#include "app/ui/window/rows.h"
#include "tests/ui/controls/support/controls.h"

namespace pane_test {

// Builds `qml` with Kavro.Controls, Kavro.Window and Kavro.Note imported.
QQuickItem* load(ui_test::Scene& s, const QString& qml);
// The scene's own Note global.
Note& note(ui_test::Scene& s);

using controls_test::at;
using controls_test::centre;
using controls_test::on_grid;
using controls_test::find;
using controls_test::find_in;
using controls_test::pos_in;
using controls_test::show;

// Whether the item is drawn: it and every parent visible.
bool drawn(QQuickItem* item);

// Rows for the list properties.
QVariantList lanes(int n, bool mine = false);
Run text_run(const QString& text, float x, float width, float size = 13);

// Sets a plain property of the global and announces it.
template <class T, class V>
void set(Note& n, T Note::*member, void (Note::*changed)(), V value) {
  n.*member = T(value);
  emit(n.*changed)();
}
#define NOTE_SET(n, name, value) pane_test::set((n), &Note::name, &Note::name##_changed, (value))

}  // namespace pane_test
