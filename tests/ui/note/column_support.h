// The note column's rows offscreen: NoteItem rows made from C++ and set on
// the scene's Note global as the logic sets them.
#pragma once

#include <QQuickItem>
#include <QString>
#include <QVariantList>

#include <vector>

#include "app/ui/window/note.h"
#include "app/ui/window/rows.h"
#include "tests/ui/note/pane_support.h"

namespace column_test {

// A row of `kind` at `y`, `height` high, keyed `id`.
NoteItem row(int kind, float y, float height, const QString& id = {});
// Text lines as the note view makes them: `n` lines of `size` px, 2 px apart.
QVariantList text_lines(int n, float size = 14);
// A NoteColumn W × H with rows `row_width` wide, in the scene.
QQuickItem* column(ui_test::Scene& s, double w, double h, double row_width);
QQuickItem* viewport(ui_test::Scene& s);
// The row containers in model order.
std::vector<QQuickItem*> rows(ui_test::Scene& s);
// The widget a row's host made, or null.
QQuickItem* widget(QQuickItem* row_container);
// The widget of the only row after putting `r` alone in the column.
QQuickItem* only(ui_test::Scene& s, Note& n, const NoteItem& r);

// A scene with its icons, its Note global and a column in it.
struct Column {
  ui_test::Scene s;
  Note& n;
  QQuickItem* root;
  explicit Column(double w = 500, double h = 400, double row_width = 470);
};

// Sets the rows as the logic does: row by row, keyed by kind and id.
void put(Note& n, const std::vector<NoteItem>& rows);

}  // namespace column_test
