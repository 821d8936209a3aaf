// What the transcript tests share: a scene whose documents import the note
// pane's module, the scene's own Note global, and rows built like the logic's.
#pragma once

#include <QQmlComponent>
#include <QTest>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/ui/window/global_support.h"
#include "app/ui/window/note.h"
#include "tests/ui/controls/support/controls.h"

namespace transcript_test {

inline QString doc(const QString& qml) { return "import Kavro.Window\nimport Kavro.Note\n" + qml; }

inline QQuickItem* load(ui_test::Scene& s, const QString& qml) { return controls_test::load(s, doc(qml)); }

// The scene's Note, made before any document is loaded (the module's types
// are registered by its first import).
inline Note& note_of(ui_test::Scene& s) {
  QQmlComponent c(&s.engine());
  c.setData("import QtQml\nimport Kavro.Window\nQtObject {}", QUrl("qrc:/import.qml"));
  delete c.create();
  return *s.engine().singletonInstance<Note*>(qmlTypeId("Kavro.Window", 1, 0, "Note"));
}

inline QVariant run(const QString& text, float x, float width, float size = 12, bool tabular = true) {
  return QVariant::fromValue(Run{.text = text, .size = size, .width = width, .x = x, .tabular = tabular});
}

// One line of 14 px text at its top y.
inline QVariant line(const QString& text, float y, float width = 120) {
  return QVariant::fromValue(TextLine{.runs = {run(text, 0, width, 14, false)}, .size = 14, .y = y});
}

// A turn of `n_lines` lines at y, height as the logic makes it (17 px lines
// 2 px apart, + 30, + 1.5 when marked).
inline TurnRow turn(const QString& speaker, float start, float y, int n_lines = 1, int mark = 0, bool is_me = false) {
  QVariantList lines;
  for (int i = 0; i < n_lines; ++i) lines.push_back(line("words " + QString::number(i), float(i) * 19));
  return TurnRow{.speaker = speaker,
                 .lines = std::move(lines),
                 .time_runs = {run("1:05", 0, 24)},
                 .mark = mark,
                 .height = float(n_lines * 19 - 2 + 30) + (mark > 0 ? 1.5f : 0),
                 .start = start,
                 .y = y,
                 .is_me = is_me};
}

inline QVariantList rows(const std::vector<TurnRow>& turns) {
  QVariantList out;
  for (const auto& t : turns) out.push_back(QVariant::fromValue(t));
  return out;
}

// Waits until a shown column makes its rows within its list's height of
// the view (it makes them in slices after its first frame); true once it does.
inline bool band_full(QQuickItem* column) {
  QQuickItem* list = column->findChild<QQuickItem*>("list");
  for (int i = 0; i < 500 && column->property("ahead").toDouble() < list->height(); ++i) QTest::qWait(2);
  return column->property("ahead").toDouble() == list->height();
}

inline void show_turns(Note& n, const std::vector<TurnRow>& turns) {
  n.turns->update(rows(turns), [](const QVariant& v) { return QString::number(v.value<TurnRow>().start); });
}

// The tops of the turns whose [y, y + height) meets [top, bottom), in order:
// the turns a column whose made band is that must have made.
inline std::vector<double> tops_within(const std::vector<TurnRow>& turns, double top, double bottom) {
  std::vector<double> out;
  for (const auto& t : turns)
    if (t.y < bottom && t.y + t.height > top) out.push_back(t.y);
  return out;
}

inline std::vector<double> tops_of(const std::vector<QQuickItem*>& items) {
  std::vector<double> out;
  for (auto* i : items) out.push_back(i->y());
  return out;
}

// The Turn items under `under`, top to bottom.
inline std::vector<QQuickItem*> turn_items(QQuickItem* under) {
  std::vector<QQuickItem*> out;
  std::vector<QQuickItem*> todo{under};
  while (!todo.empty()) {
    QQuickItem* i = todo.back();
    todo.pop_back();
    if (i->objectName() == "turn") out.push_back(i);
    for (auto* c : i->childItems()) todo.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  return out;
}

}  // namespace transcript_test
