// Times the re-process sheet in the shown main window over a generated
// library of 10,000 recordings with one two-hour conversation: opening the
// sheet to its first drawn frame, and a keystroke in the instruction field to
// the next drawn frame (and the handling alone, without the drawing).
//
//   bench_reprocess_sheet [--recordings N]
// Before Qt, whose `emit` would clash with its member of that name.
#include "bench/library_gen.h"
#include "bench/note_bench.h"

#include "bench/app_bench.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/list.h"
#include "app/presenters/sheets.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using app_bench::key;
using app_bench::median;
using app_bench::ms;
using app_bench::to_frame;

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  const std::string id = "20990101-100000";

  fs::path root = app_bench::generated("kavro-bench-reprocess", count);
  fs::path library = root / "data";
  std::mt19937 rng(7);
  note_bench::two_hours(library / id, rng);
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  auto c = app_bench::controller(library);
  QQuickWindow* w = app_bench::shown_window(*c);
  c->presenter<ListPresenter>().select(id);
  to_frame(w, [] {});

  std::vector<double> opens, opened;
  for (int i = 0; i < 5; ++i) {
    opens.push_back(to_frame(w, [&] {
      auto t0 = Clock::now();
      c->presenter<SheetsPresenter>().open_reprocess(id);
      opened.push_back(ms(Clock::now() - t0));
    }));
    if (i + 1 < 5) {
      emit c->g().find<ReprocessData>()->cancel();
      to_frame(w, [] {});
    }
  }
  std::vector<double> refresh;
  for (int i = 0; i < 5; ++i) {
    auto t0 = Clock::now();
    c->show();
    refresh.push_back(ms(Clock::now() - t0));
  }
  fmt::print("open the re-process sheet to its first frame: {:.1f} ms median of 5, first {:.1f} ms (goal 300 ms); "
             "the opening alone (fill and sheet made) {:.1f} ms, first {:.1f} ms; a whole-window refresh {:.1f} ms\n",
             median(opens), opens[0], median(opened), opened[0], median(refresh));

  // The instruction field has the focus: every key is an edit.
  std::vector<double> keys, handled;
  for (int i = 0; i < 60; ++i) {
    keys.push_back(to_frame(w, [&] {
      auto t0 = Clock::now();
      key(w, i % 2 ? "a" : "b");
      handled.push_back(ms(Clock::now() - t0));
    }));
  }
  std::size_t loaded = 0, typed = 0;
  {
    auto v = c->view.read();
    loaded = v->recordings.size();
    typed = std::get<Sheet::Reprocess>(v->screens.sheet->value).instructions.size();
  }
  fmt::print("keystroke in the instruction field to the next frame: {:.2f} ms median of 60, handling alone {:.2f} ms "
             "(goal 16 ms; {} recordings, instructions now {} chars)\n",
             median(keys), median(handled), loaded, typed);

  c.reset();
  fs::remove_all(root);
  return 0;
}
