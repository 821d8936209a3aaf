// Times the note pane in the shown main window (software renderer, offscreen)
// over a generated library of 10,000 recordings with one two-hour
// conversation (1,500 turns): selecting it up to the first drawn frame (and
// a three-hour one of 2,500 turns, whose transcript is read when it opens), and
// one tick of the playing clock through the presenter up to the next frame.
// It then counts what a tick changes: the Note members it announces, the items
// whose geometry, visibility, opacity or text move, and the items made or
// destroyed. Frames are timed without the offscreen platform's wait before
// each one unless QT_QPA_UPDATE_IDLE_TIME says otherwise (its default is 5 ms).
//
//   bench_note_pane [--recordings N] [--rounds N] [--ticks N]
// Before Qt, whose `emit` would clash with its member of that name.
#include "bench/library_gen.h"
#include "bench/app_bench.h"
#include "bench/note_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/models.h"
#include "app/presenters/list.h"
#include "app/presenters/note.h"
#include "app/startup.h"
#include "app/window.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kId = "20990101-100000";
constexpr const char* kLong = "20990102-100000";  // three hours

// Audio whose position the benchmark moves, 100 ms per tick.
class Moving final : public Audio {
 public:
  std::expected<void, std::string> play() override { return {}; }
  void pause() override {}
  double position() override { return at; }
  void seek(double t) override { at = t; }
  void set_rate(float) override {}
  double duration() override { return 7200; }
  bool ended() override { return false; }
  double at = 600;
};

// Milliseconds from the timer's start until the window has drawn one more frame.
double frame_ms(QQuickWindow& w, const QElapsedTimer& t) {
  bool drawn = false;
  auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, [&] { drawn = true; });
  w.update();
  QElapsedTimer guard;
  guard.start();
  while (!drawn && guard.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(c);
  return double(t.nsecsElapsed()) / 1e6;
}

// Lets timers and deferred reports run, drawing what they change.
void settle(QQuickWindow& w, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  t.restart();
  frame_ms(w, t);
}

void report(const char* what, std::vector<double> v, const char* goal) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  fmt::print("{:<48} min {:7.2f} ms  median {:7.2f} ms  worst {:7.2f} ms  ({}; {} runs)\n", what, v.front(),
             v[v.size() / 2], v.back(), goal, v.size());
}

void items_under(QQuickItem* item, std::vector<QQuickItem*>& out) {
  out.push_back(item);
  for (auto* c : item->childItems()) items_under(c, out);
}

// The item's place in the tree by the names of its named ancestors.
std::string path_of(QQuickItem* item) {
  std::string path;
  for (QQuickItem* i = item; i; i = i->parentItem())
    if (!i->objectName().isEmpty()) path = i->objectName().toStdString() + (path.empty() ? "" : "/" + path);
  return path.empty() ? "(unnamed)" : path;
}

// The first item of that name whose path holds `within`.
QQuickItem* named(QQuickWindow& w, const QString& name, const std::string& within) {
  std::vector<QQuickItem*> all;
  items_under(w.contentItem(), all);
  for (auto* i : all)
    if (i->objectName() == name && path_of(i).find(within) != std::string::npos) return i;
  return nullptr;
}

// What one tick changes on the screen, counted by spies on every item.
struct Census {
  std::map<std::string, int> members;  // Note members announced
  std::map<std::string, int> items;    // item path → changes
  int made = 0, destroyed = 0;
};

Census census(Controller& c, QQuickWindow& w, Moving& audio, int ticks) {
  Census out;
  Note* n = c.g().find<Note>();
  std::vector<std::unique_ptr<QSignalSpy>> member_spies;
  std::vector<std::string> member_names;
  const QMetaObject* meta = n->metaObject();
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    QMetaProperty p = meta->property(i);
    if (!p.hasNotifySignal()) continue;
    member_spies.push_back(std::make_unique<QSignalSpy>(n, p.notifySignal()));
    member_names.push_back(p.name());
  }
  for (int t = 0; t < ticks; ++t) {
    std::vector<QQuickItem*> before;
    items_under(w.contentItem(), before);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    std::vector<QQuickItem*> spied;
    static const std::set<QByteArray> watched = {"xChanged",       "yChanged",       "widthChanged", "heightChanged",
                                                 "visibleChanged", "opacityChanged", "textChanged",  "colorChanged"};
    for (auto* item : before) {
      const QMetaObject* m = item->metaObject();
      for (int i = 0; i < m->methodCount(); ++i) {
        QMetaMethod method = m->method(i);
        if (method.methodType() != QMetaMethod::Signal || !watched.contains(method.name())) continue;
        spies.push_back(std::make_unique<QSignalSpy>(item, method));
        spied.push_back(item);
      }
    }
    for (auto& s : member_spies) s->clear();
    audio.at += 0.1;
    c.presenter<NotePresenter>().keep_time();
    QElapsedTimer timer;
    timer.start();
    frame_ms(w, timer);
    for (std::size_t i = 0; i < member_spies.size(); ++i)
      if (member_spies[i]->count()) out.members[member_names[i]] += member_spies[i]->count();
    std::set<QQuickItem*> changed;
    for (std::size_t i = 0; i < spies.size(); ++i)
      if (spies[i]->count()) changed.insert(spied[i]);
    std::vector<QQuickItem*> after;
    items_under(w.contentItem(), after);
    std::set<QQuickItem*> was(before.begin(), before.end()), is(after.begin(), after.end());
    for (auto* i : after)
      if (!was.contains(i)) ++out.made;
    for (auto* i : before)
      if (!is.contains(i)) {
        ++out.destroyed;
        changed.erase(i);
      }
    for (auto* i : changed) ++out.items[path_of(i)];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 10000;
  int rounds = 10, ticks = 200;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string a = argv[i];
    if (a == "--recordings") count = std::strtoul(argv[i + 1], nullptr, 10);
    if (a == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (a == "--ticks") ticks = std::max(1, std::atoi(argv[i + 1]));
  }

  fs::path root = app_bench::generated("kavro-bench-pane", count);
  fs::path library = root / "data";
  std::mt19937 rng(7);
  note_bench::two_hours(library / kId, rng);
  note_bench::two_hours(library / kLong, rng, 2500);
  // The offscreen platform waits this long (5 ms unless set) before each
  // frame a window asks for; a display would pace frames by its own refresh.
  if (!getenv("QT_QPA_UPDATE_IDLE_TIME")) setenv("QT_QPA_UPDATE_IDLE_TIME", "0", 1);
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto c = app_bench::controller(library);
  if (auto shown = c->app->show(); !shown) {
    fmt::print(stderr, "{:#}\n", shown.error());
    return 1;
  }
  QQuickWindow& w = *c->app->window();
  std::string other;
  for (const Recording& r : c->view.read()->recordings)
    if (r.meta.id != kId && r.meta.id != kLong) {
      other = r.meta.id;
      break;
    }
  settle(w, 300);
  if (!named(w, "player", "screen_host")) {
    fmt::print(stderr, "the window shows no note pane\n");
    return 1;
  }

  // Selecting a recording after another, to the first frame, round by round.
  auto opening = [&](const std::string& from, const std::string& to) {
    std::vector<double> out;
    for (int r = 0; r < rounds; ++r) {
      c->presenter<ListPresenter>().select(from);
      settle(w, 200);
      QElapsedTimer t;
      t.start();
      c->presenter<ListPresenter>().select(to);
      out.push_back(frame_ms(w, t));
      settle(w, 200);
    }
    return out;
  };
  // The conversation from another recording; the three-hour one from it.
  std::vector<double> first = opening(other, kId);
  std::vector<double> long_first = opening(kId, kLong);
  c->presenter<ListPresenter>().select(kId);
  settle(w, 200);
  Note* n = c->g().find<Note>();
  fmt::print("{} turns handed over of 1500, transcript {:.0f} px, pane laid out for {:.0f} px\n", n->turns->count(),
             n->transcript_height, c->note.read()->width);

  // Playing: the player holds the conversation's audio, which moves 100 ms a tick.
  auto moving = std::make_unique<Moving>();
  Moving& audio = *moving;
  {
    auto v = c->view.read();
    auto nv = c->note.write();
    nv->player.recording = kId;
    nv->player.turns = v->find(kId)->transcript->turns;
    nv->player.length = 7200;
    nv->player.audio = std::move(moving);
    nv->player.playing = nv->player.engaged = true;
  }
  c->presenter<NotePresenter>().keep_time();
  c->show();
  settle(w, 200);

  // Ticks inside one turn redraw the clock; a tick that enters the next turn
  // also moves the transcript's mark.
  std::vector<double> clock_only, clock_text, next_turn, next_turn_presenter;
  QSignalSpy clock_runs(n->clock_runs, &QAbstractItemModel::dataChanged);
  for (int i = 0; i < ticks; ++i) {
    std::optional<std::int64_t> turn = c->note.read()->player.current;
    clock_runs.clear();
    audio.at += 0.1;
    QElapsedTimer t;
    t.start();
    c->presenter<NotePresenter>().keep_time();
    double part = double(t.nsecsElapsed()) / 1e6;
    double ms = frame_ms(w, t);
    if (c->note.read()->player.current != turn) {
      next_turn.push_back(ms);
      next_turn_presenter.push_back(part);
    } else
      (clock_runs.count() ? clock_text : clock_only).push_back(ms);
  }

  // What a frame costs with nothing changed, and the presenter's part of a tick.
  std::vector<double> idle, presenter;
  for (int i = 0; i < 50; ++i) {
    QElapsedTimer t;
    t.start();
    idle.push_back(frame_ms(w, t));
  }
  for (int i = 0; i < 50; ++i) {
    std::optional<std::int64_t> turn = c->note.read()->player.current;
    audio.at += 0.1;
    QElapsedTimer t;
    t.start();
    c->presenter<NotePresenter>().keep_time();
    double ms = double(t.nsecsElapsed()) / 1e6;
    if (c->note.read()->player.current == turn) presenter.push_back(ms);
    settle(w, 0);
  }

  report("select the conversation, first frame", first, "goal 300 ms");
  report("select the three-hour note, first frame", long_first,
         fmt::format("goal 100 ms; {:.0f} KB of transcript.json", fs::file_size(library / kLong / "transcript.json") / 1024.0).c_str());
  fmt::print("frames wait {} ms for the platform (QT_QPA_UPDATE_IDLE_TIME)\n", getenv("QT_QPA_UPDATE_IDLE_TIME"));
  report("clock tick, next frame", clock_only, "goal 4 ms");
  report("clock tick with a new second, next frame", clock_text, "goal 4 ms");
  report("clock tick entering the next turn, next frame", next_turn, "the transcript's mark moves too");
  report("  a frame with nothing changed", idle, "the renderer alone");
  report("  the presenter's part of a clock tick", presenter, "no frame");
  report("  the presenter's part entering the next turn", next_turn_presenter, "no frame");

  Census seen = census(*c, w, audio, 40);
  fmt::print("\nover 40 ticks: {} items made, {} destroyed\n", seen.made, seen.destroyed);
  fmt::print("Note members announced:");
  for (auto& [name, k] : seen.members) fmt::print(" {}×{}", name, k);
  fmt::print("\nitems changed (path: ticks):\n");
  for (auto& [path, k] : seen.items) fmt::print("  {}: {}\n", path, k);
  if (QQuickItem* marker = named(w, "marker", "player"))
    fmt::print("the strip's marker at x {:.2f} of a {:.0f} px track\n", marker->x(), marker->parentItem()->width());

  c.reset();
  fs::remove_all(root);
  return 0;
}
