// Times My actions and the note column through the Controller and the real
// main window (offscreen, software renderer) over a generated library of
// 10,000 recordings: switching to My actions to its first frame, a tick's
// Controller::show and its next frame, and a redraw of a 200-row note column
// that keeps its row count.
//
//   bench_my_actions [--recordings N]
#include "bench/library_gen.h"
#include "bench/note_bench.h"
#include "bench/app_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/list.h"
#include "app/presenters/my_actions.h"
#include "app/startup.h"
#include "app/ui/window/my_actions.h"
#include "app/ui/window/note.h"

namespace fs = std::filesystem;
using app_bench::Clock;
using app_bench::ms;
using app_bench::next_frame;
using app_bench::spread;

namespace {

// 200 column rows as the note logic leaves them: headings, points with two
// lines of text, actions; `round` changes the text of a few.
QVariantList column_rows(int round) {
  QVariantList out;
  float y = 0;
  for (int i = 0; i < 200; ++i) {
    // The heading test comes first: row 60 is a heading although 60 is also a multiple of 3. Every
    // twentieth row is a heading, ten in all.
    int kind = i % 20 == 0 ? 0 : i % 3 == 0 ? 3 : 1;
    QVariantList lines;
    for (int l = 0; l < 2; ++l) {
      // Only rows 7, 57, 107 and 157 carry the round's number, in both of their lines. The other
      // 196 read the same in every round.
      Run run{.text = QString("Point %1, line %2%3").arg(i).arg(l).arg(i % 50 == 7 ? QString(" (%1)").arg(round) : ""),
              .size = 14,
              .width = 200};
      TextLine line{.runs = {QVariant::fromValue(run)}, .size = 14, .y = float(l * 19)};
      lines.push_back(QVariant::fromValue(line));
    }
    // The id depends on the row's place alone, so a row keeps it from round to round. top_gap
    // takes the running offset: row 0 is 41 high, so row 1 gets 43 and row 2 gets 95.
    NoteItem r{.height = kind == 0 ? 41.f : 50.f,
               .id = QString("r%1").arg(i),
               .kind = kind,
               .lines = std::move(lines),
               .text_width = 600,
               .time = float(i),
               .text = QString("Section %1").arg(i / 20),
               .top_gap = y};
    out.push_back(QVariant::fromValue(r));
    y += r.height + 2;
  }
  return out;
}

// Rows are matched by id. As every round brings the same 200 ids, the list can keep its rows and
// change the ones whose text differs.
void put_rows(Note* n, QVariantList rows) {
  n->items->update(std::move(rows), [](const QVariant& v) { return v.value<NoteItem>().id; });
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 10000;
  // The bound i + 1 < argc makes sure that a value follows the option before it is read.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--recordings") count = std::strtoul(argv[i + 1], nullptr, 10);

  fs::path root = app_bench::generated("kavro-bench-actions", count);
  fs::path library = root / "data";
  // Qt sees only the program's name, so --recordings never reaches it. QApplication keeps a
  // reference to this count, which must therefore live as long as the application.
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  // Qt Quick takes the graphics API when its first window is set up, so this has to come before
  // the controller makes one.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto made = startup::make_controller(library, Prefs::load(), true);
  if (!made) {
    fmt::print(stderr, "{}", made.error().report());
    return 1;
  }
  std::shared_ptr<Controller> c = *made;
  QQuickWindow* w = c->app->window();
  (void)c->app->show();
  // Waiting for a first frame here keeps start-up out of the times below.
  next_frame(w, Clock::now());

  // Switching to My actions, to its first frame.
  std::vector<double> switch_show, switch_frame;
  for (int round = 0; round < 5; ++round) {
    // Each round goes back to the whole list and waits for its frame before the clock starts, so
    // every switch begins from the same settled screen.
    c->presenter<ListPresenter>().pick_sidebar("all");
    next_frame(w, Clock::now());
    auto t = Clock::now();
    c->presenter<ListPresenter>().pick_sidebar("actions");
    // This is the time of the handler alone. The frame's time below runs from the same t, so it
    // includes this one and the two must not be added.
    switch_show.push_back(ms(Clock::now() - t));
    switch_frame.push_back(next_frame(w, t));
  }
  MyActions* m = c->g().find<MyActions>();
  int heads = 0;
  // The list mixes head lines, one for each recording, with the lines of their actions. Adding up
  // the heads counts the recordings.
  for (int i = 0; i < m->lines->count(); ++i) heads += m->lines->row<ActionLine>(i).head;
  fmt::print("{} recordings, {} with open actions for the user ({} lines)\n", c->view.read()->recordings.size(), heads,
             m->lines->count());
  auto ss = spread(switch_show), sf = spread(switch_frame);
  fmt::print("switch to My actions: Controller::show median {:.1f} ms; to its first frame median {:.1f} ms, worst {:.1f} ms "
             "(goal 300 ms)\n",
             ss.median, sf.median, sf.worst);

  // Ticking the first line's action and unticking it again, with done ones shown.
  emit m->toggle_show_done();
  next_frame(w, Clock::now());
  // Row 0 is a head, so row 1 is the first action. It is copied because the ticks below update the
  // list it came from.
  ActionLine first = m->lines->row<ActionLine>(1);
  std::vector<double> tick_show, tick_frame;
  for (int round = 0; round < 20; ++round) {
    auto t = Clock::now();
    // Even rounds tick and odd ones untick. After 20 rounds the action is as it was before, and
    // both directions weigh the same in the median.
    emit m->tick(first.recording, first.key, round % 2 == 0);
    tick_show.push_back(ms(Clock::now() - t));
    tick_frame.push_back(next_frame(w, t));
  }
  std::vector<double> idle_show;
  for (int round = 0; round < 10; ++round) {
    auto t = Clock::now();
    // The floor to read the tick times against: what a show costs when nothing has changed.
    c->show();
    idle_show.push_back(ms(Clock::now() - t));
  }
  // Four times for the same work: the presenter as a whole, then its steps done by hand (building
  // the lines, converting them, updating the list), to show where the time goes.
  std::vector<double> mine_only, lines_only, convert_only, update_only;
  for (int round = 0; round < 10; ++round) {
    (void)c->view.write();  // a change the presenter cannot narrow down: all lines made again
    auto t = Clock::now();
    c->show_only<MyActionsPresenter>();
    mine_only.push_back(ms(Clock::now() - t));
    t = Clock::now();
    // v holds the view for reading while the lines are built from its recordings.
    auto v = c->view.read();
    auto built = actions::lines(v->recordings, true, moment::today());
    lines_only.push_back(ms(Clock::now() - t));
    t = Clock::now();
    // Made afresh each round, because the update below moves the rows out.
    QVariantList rows;
    for (const auto& l : built) rows.push_back(QVariant::fromValue(actions::row(l)));
    convert_only.push_back(ms(Clock::now() - t));
    t = Clock::now();
    m->lines->update(std::move(rows), [](const QVariant& row) {
      auto l = row.value<ActionLine>();
      // The recording and the action's key together name a line; this has to stay unique in the
      // list for rows to be matched rightly.
      return l.recording + '/' + l.key;
    });
    update_only.push_back(ms(Clock::now() - t));
  }
  fmt::print("  converting {:.2f} ms, updating the list {:.2f} ms\n", spread(convert_only).median, spread(update_only).median);
  fmt::print("  Controller::show with nothing changed median {:.2f} ms\n", spread(idle_show).median);
  auto ts = spread(tick_show), tf = spread(tick_frame);
  fmt::print("  My actions alone after any other change median {:.2f} ms, building its lines {:.2f} ms\n", spread(mine_only).median,
             spread(lines_only).median);
  fmt::print("a tick (its handler, state.json written, and Controller::show): min {:.2f} ms, median {:.2f} ms, worst {:.2f} ms (goal 16 ms); "
             "to its next frame median {:.1f} ms, worst {:.1f} ms (goal 50 ms)\n",
             ts.least, ts.median, ts.worst, tf.median, tf.worst);

  // The note column with 200 rows, redrawn with a few rows changed.
  c->presenter<ListPresenter>().pick_sidebar("all");
  // The id is copied out in one statement, so the read of the view is over before select is
  // called.
  std::string shown = c->view.read()->recordings.front().meta.id;
  c->presenter<ListPresenter>().select(shown);
  next_frame(w, Clock::now());
  Note* n = c->g().find<Note>();
  // Round 0's rows replace those of the real note. With its frame drawn, each timed round from 1
  // on starts from 200 rows with the same ids and measures a change, not a first filling.
  put_rows(n, column_rows(0));
  next_frame(w, Clock::now());
  std::vector<double> redraw, redraw_frame;
  for (int round = 1; round <= 20; ++round) {
    auto t = Clock::now();
    // Making the rows is part of the time measured here, not only the list's update.
    put_rows(n, column_rows(round));
    redraw.push_back(ms(Clock::now() - t));
    redraw_frame.push_back(next_frame(w, t));
  }
  auto rs = spread(redraw), rf = spread(redraw_frame);
  // The goal applies to the redraw itself; the time to the next frame is printed beside it for
  // comparison.
  fmt::print("a redraw of the 200-row column keeping its rows: median {:.2f} ms, worst {:.2f} ms (goal 8 ms); "
             "to its next frame median {:.1f} ms\n",
             rs.median, rs.worst, rf.median);
  fs::remove_all(root);
  return 0;
}
