// Times one wheel step on the transcript of a two-hour conversation (1,500
// turns) among a generated library of 10,000 recordings: the column reports
// the offset, the note logic hands over the rows near it, the list updates
// them and the next frame is drawn (software renderer, offscreen).
//
//   bench_transcript [--recordings N] [--steps N]
// Before Qt, whose `emit` would clash with its member of that name.
#include "bench/library_gen.h"
#include "bench/app_bench.h"
#include "bench/note_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/list.h"
#include "app/startup.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kId = "20990101-100000";

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

QQuickItem* named(QQuickItem* under, const QString& name) {
  if (under->objectName() == name) return under;
  for (auto* c : under->childItems())
    if (auto* hit = named(c, name)) return hit;
  return nullptr;
}

void report(const char* what, std::vector<double> v, double goal) {
  std::sort(v.begin(), v.end());
  fmt::print("{}: median {:.2f} ms, worst {:.2f} ms (goal {:.0f} ms; {} steps)\n", what, v[v.size() / 2], v.back(),
             goal, v.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 10000;
  int steps = 200;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--recordings") count = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::string(argv[i]) == "--steps") steps = std::atoi(argv[i + 1]);
  }

  fs::path root = app_bench::generated("kavro-bench-transcript", count);
  fs::path library = root / "data";
  std::mt19937 rng(7);
  note_bench::two_hours(library / kId, rng);
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto c = app_bench::controller(library);
  Note* n = c->g().find<Note>();
  if (auto shown = c->app->show(); !shown) {
    fmt::print(stderr, "{:#}\n", shown.error());
    return 1;
  }
  QQuickWindow& win = *c->app->window();
  c->presenter<ListPresenter>().select(kId);
  // The note pane's own transcript column in the shown main window.
  auto* column = named(win.contentItem(), "transcript");
  if (!column) {
    fmt::print(stderr, "no transcript column in the window\n");
    return 1;
  }
  auto* list = named(column, "list");

  auto next_frame = [&] {
    QEventLoop loop;
    QObject::connect(&win, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
  };
  win.update();
  next_frame();
  fmt::print("{} turns handed over of 1500, transcript {:.0f} px\n", n->turns->count(), n->transcript_height);

  std::vector<double> rows, frames;
  QPointF at = column->mapToScene(QPointF(column->width() / 2, column->height() / 2));
  for (int i = 0; i < steps; ++i) {
    // Down for the first half, back up for the second.
    int dy = i < steps / 2 ? -120 : 120;
    QWheelEvent e(at, win.mapToGlobal(at.toPoint()), {}, {0, dy}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    auto t0 = Clock::now();
    QCoreApplication::sendEvent(&win, &e);
    auto t1 = Clock::now();
    next_frame();
    auto t2 = Clock::now();
    rows.push_back(ms(t1 - t0));
    frames.push_back(ms(t2 - t0));
  }
  fmt::print("after the steps down and back up: {} turns handed over, list at {:.0f} px\n", n->turns->count(),
             list->property("contentY").toDouble());
  report("wheel step: report and new rows", rows, 16);
  report("wheel step: report, new rows and the next frame", frames, 16);

  c.reset();
  fs::remove_all(root);
  return 0;
}
