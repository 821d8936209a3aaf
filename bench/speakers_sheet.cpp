// Times the speakers sheet and the correction panel in the shown main window
// over a generated library of 10,000 recordings with one two-hour
// conversation of 12 speakers: opening the sheet to its first drawn frame,
// and a keystroke in a name field or a panel field to the next drawn frame.
//
//   bench_speakers_sheet [--recordings N]
// Before Qt, whose `emit` would clash with its member of that name.
#include "bench/library_gen.h"
#include "bench/note_bench.h"

#include "bench/app_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/list.h"
#include "app/presenters/note.h"
#include "app/presenters/sheets.h"
#include "app/startup.h"

namespace fs = std::filesystem;

namespace {

using note_bench::write;

// A two-hour conversation with 12 speakers and 1,500 turns.
void two_hours(const fs::path& folder) {
  std::mt19937 rng(7);
  note_bench::two_hour_meta(folder);
  Json t = Json::object();
  t["speakers"] = Json::array();
  for (int i = 1; i <= 12; ++i) {
    Json s = Json::object({{"label", "S" + std::to_string(i)}, {"is_owner", i == 1}});
    if (i % 3) s["name"] = "Personne " + std::to_string(i);
    s["confidence"] = i % 2 ? "high" : "low";
    if (i % 4 == 0) s["evidence"] = note_bench::sentence(rng, 24);
    t["speakers"].push_back(s);
  }
  t["turns"] = Json::array();
  for (int i = 0; i < 1500; ++i)
    t["turns"].push_back(Json::object({{"i", i},
                                       {"speaker", "S" + std::to_string(1 + i % 12)},
                                       {"start", i * 4.8},
                                       {"end", i * 4.8 + 4.5},
                                       {"text", note_bench::sentence(rng, 4 + int(rng() % 33))}}));
  write(folder / "transcript.json", t);
  Json n = Json::object();
  n["title"] = "Revue du projet avec le client";
  for (const char* k : {"summary", "decisions", "open_questions", "doubts", "actions"}) n[k] = Json::array();
  write(folder / "note.json", n);
}

QQuickItem* find(QQuickItem* under, const QString& name) {
  if (!under) return nullptr;
  if (under->objectName() == name) return under;
  for (auto* child : under->childItems())
    if (auto* f = find(child, name)) return f;
  return nullptr;
}

}  // namespace

using app_bench::key;
using app_bench::median;
using app_bench::to_frame;

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);

  fs::path root = app_bench::generated("kavro-bench-speakers", count);
  fs::path library = root / "data";
  two_hours(library / "20990101-100000");
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  auto c = app_bench::controller(library);
  QQuickWindow* w = app_bench::shown_window(*c);
  c->presenter<ListPresenter>().select("20990101-100000");
  app_bench::to_frame(w, [] {});

  std::vector<double> opens;
  for (int i = 0; i < 5; ++i) {
    opens.push_back(app_bench::to_frame(w, [&] { c->presenter<SheetsPresenter>().open_speakers("20990101-100000"); }));
    if (i + 1 < 5) {
      emit c->g().find<SpeakersData>()->cancel();
      app_bench::to_frame(w, [] {});
    }
  }
  int lines = c->g().find<SpeakersData>()->rows->count();
  fmt::print("open the speakers sheet to its first frame: {:.1f} ms median of 5, first {:.1f} ms ({} lines; goal 300 ms)\n",
             app_bench::median(opens), opens[0], lines);

  // The first line's field has the focus: every key renames S1 in place.
  std::vector<double> keys;
  for (int i = 0; i < 40; ++i) keys.push_back(app_bench::to_frame(w, [&] { key(w, i % 2 ? "a" : "b"); }));
  fmt::print("keystroke in a name field to the next frame: {:.2f} ms median of 40 (goal 16 ms; S1's name now {} chars)\n",
             app_bench::median(keys), c->g().find<SpeakersData>()->rows->row<SpeakerRow>(0).name.size());
  emit c->g().find<SpeakersData>()->cancel();
  app_bench::to_frame(w, [] {});

  // The correction panel of the header, alone in the window's content.
  c->presenter<NotePresenter>().open_correction("title", "");
  QQmlComponent panel(&c->app->engine());
  panel.setData("import QtQuick\nimport Kavro.Correction\nCorrectionPanel { x: 40; y: 40; height: implicitHeight }",
                QUrl("qrc:/bench.qml"));
  auto* item = qobject_cast<QQuickItem*>(panel.create());
  if (!item) {
    fmt::print(stderr, "{}\n", panel.errorString().toStdString());
    return 1;
  }
  item->setParentItem(w->contentItem());
  QQuickItem* field = find(item, "from_field");
  app_bench::to_frame(w, [] {});
  for (auto* child : field->childItems())
    if (child->inherits("QQuickTextInput")) child->forceActiveFocus();
  std::vector<double> panel_keys;
  for (int i = 0; i < 40; ++i) panel_keys.push_back(app_bench::to_frame(w, [&] { key(w, i % 2 ? "a" : "b"); }));
  fmt::print("keystroke in a panel field to the next frame: {:.2f} ms median of 40 (goal 16 ms; \"from\" now {} chars)\n",
             app_bench::median(panel_keys), c->g().find<CorrectionData>()->from.size());
  delete item;

  c.reset();
  fs::remove_all(root);
  return 0;
}
