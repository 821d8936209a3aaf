/*
 * Builds NoteItem rows, hands them to the scene's Note and finds the widgets the column makes of
 * them. A test usually calls only, which puts one row, collects the containers and takes the
 * widget out of the sole one; null means another number of rows or an empty host. All rows live in
 * the one Note of the scene, so each put takes the place of the last.
 */
#include "tests/ui/note/column_support.h"

#include <algorithm>

namespace column_test {

NoteItem row(int kind, float y, float height, const QString& id) {
  // A time of -1 makes a row without a time until the test sets one.
  return NoteItem{.height = height, .id = id, .kind = kind, .time = -1, .top_gap = y};
}

QVariantList text_lines(int n, float size) {
  QVariantList out;
  float top = 0;
  for (int i = 0; i < n; ++i) {
    TextLine l{.runs = {QVariant::fromValue(pane_test::text_run(QString("line %1").arg(i), 0, 40, size))},
               .size = size,
               .y = top};
    // Size 14 gives tops of 0, 19 and 38; size 12 gives 0, 17 and 34.
    top += (size < 13 ? 15 : 17) + 2;
    out.push_back(QVariant::fromValue(l));
  }
  return out;
}

QQuickItem* column(ui_test::Scene& s, double w, double h, double row_width) {
  return pane_test::load(s, QString("NoteColumn { objectName: \"column\"; width: %1; height: %2; row_width: %3 }")
                                .arg(w).arg(h).arg(row_width));
}

QQuickItem* viewport(ui_test::Scene& s) { return pane_test::find(s, "viewport"); }

std::vector<QQuickItem*> rows(ui_test::Scene& s) {
  std::vector<QQuickItem*> out;
  auto* content = viewport(s)->property("contentItem").value<QQuickItem*>();
  for (QQuickItem* c : content->childItems())
    if (c->objectName() == "row") out.push_back(c);
  std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
    return a->property("index").toInt() < b->property("index").toInt();
  });
  return out;
}

QQuickItem* widget(QQuickItem* row_container) {
  QQuickItem* host = pane_test::find_in(row_container, "host");
  return host ? host->property("item").value<QQuickItem*>() : nullptr;
}

QQuickItem* only(ui_test::Scene& s, Note& n, const NoteItem& r) {
  put(n, {r});
  auto made = rows(s);
  return made.size() == 1 ? widget(made[0]) : nullptr;
}

// The comma expression installs the icons once s exists and before the Note is fetched and the
// column loaded.
Column::Column(double w, double h, double row_width)
    : n((s.install_icons(), pane_test::note(s))), root(column(s, w, h, row_width)) {}

void put(Note& n, const std::vector<NoteItem>& rows) {
  QVariantList list;
  for (const auto& r : rows) list.push_back(QVariant::fromValue(r));
  n.items->update(list, [](const QVariant& v) {
    NoteItem i = v.value<NoteItem>();
    // Rows without an id are told apart by their gap, so two of one kind with equal gaps would
    // share a key.
    return QString::number(i.kind) + "|" + (i.id.isEmpty() ? QString::number(i.top_gap) : i.id);
  });
}

}  // namespace column_test
