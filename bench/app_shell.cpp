// Times the windowed program over a generated library of 10,000 recordings:
// start-up to the main window's first frame (in this process, and as the
// real program in snapshot mode without steps, less its fixed 1 s script
// timers), one Controller::show after each search keystroke and the same to
// the next drawn frame (the texts of the whole library in), a keystroke that
// matches nothing and the one after it (also after the window was idle), the
// first show of the list column, and how many row delegates a refresh that
// changes no row creates.
//
//   bench_app_shell [--recordings N] [--keep DIR]   (DIR/data is used as it is when present)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/list.h"
#include "app/presenters/menus.h"
#include "app/presenters/note.h"
#include "app/startup.h"
#include "app/model/library_list.h"
#include "core/process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The period is milliseconds held as a double, so a span under 1 ms keeps its fraction instead of
// being cut to 0.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Creates the recording's folder on the way. The stream is a temporary, so the file is flushed and
// closed when the statement ends, before the next one is written.
void write_file(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

const char* kTitles[] = {"Planning the spring release", "Weekly sync", "Call with the bank", "Ideas for the garden",
                         "Hiring review", "Budget for the next quarter", "Customer feedback", "Roadmap check"};
const char* kSources[] = {"call", "iphone", "file", "wispr", "pocket"};
// Picked with rng() % 8: six of the eight entries are "done", so about three quarters of the
// recordings get a note and a transcript.
const char* kStatus[] = {"done", "done", "done", "done", "done", "done", "failed", "waiting"};

// N recording folders: meta.json, note.json and transcript.json, some filed.
void generate(const fs::path& library, int n) {
  // The fixed seed gives the same lengths and statuses on each run with the same count, which
  // keeps timings from separate runs comparable.
  std::mt19937_64 rng(42);
  for (int i = 0; i < n; ++i) {
    // Each i gets a date of its own: the day moves fastest, then the month, then the year.
    // Stopping at day 28 keeps the date valid in February too. For i = 400: day 1 + 8 = 9, month 1
    // + 14 % 12 = 3, year 2020 + 400 / 336 = 2021.
    int day = 1 + i % 28, month = 1 + (i / 28) % 12, year = 2020 + i / (28 * 12);
    // The id is also the folder's name, so it must not repeat; the date part alone ensures that.
    // For i = 400 it is 20210309-161640.
    std::string id = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", year, month, day, i % 24, (i / 24) % 60, i % 60);
    fs::path f = library / id;
    bool memo = i % 5 == 0;
    const char* status = kStatus[rng() % 8];
    // This text goes through fmt::format, so a literal brace is doubled. The transcript and state
    // texts below are written as they stand and have single braces.
    write_file(f / "meta.json",
               fmt::format(R"({{"id": "{}", "title": "{} {}", "recorded_at": "{}-{:02}-{:02}T{:02}:{:02}:00+01:00",
 "duration": {}, "source": "{}", "status": "{}", "kind": "{}"}})",
                           id, kTitles[i % 8], i, year, month, day, i % 24, i % 60, 300 + rng() % 3000,
                           kSources[i % 5], status, memo ? "memo" : "conversation"));
    // A failed or waiting recording has its meta.json and nothing else.
    if (std::string(status) != "done") continue;
    // Action a1 belongs to S1, whom the transcript marks as the owner, and a2 to S2, so each
    // finished recording has one action of the owner's and one of somebody else's.
    write_file(f / "note.json",
               fmt::format(R"({{"title": "{} {}", "summary": [{{"text": "We talked about the plan.", "at": [12]}}],
 "decisions": [], "actions": [{{"id": "a1", "text": "Send the notes", "owner": "S1", "at": [75]}},
 {{"id": "a2", "text": "Book the room", "owner": "S2", "at": []}}], "open_questions": [], "doubts": []{}}})",
                           kTitles[i % 8], i, memo ? R"(, "kind": "memo")" : ""));
    write_file(f / "transcript.json",
               R"({"speakers": [{"label": "S1", "name": "Nadia", "display": "Nadia", "confirmed": true, "is_owner": true},
 {"label": "S2", "name": "Tom", "display": "Tom", "confidence": "low"}],
 "turns": [{"i": 0, "speaker": "S1", "start": 0, "end": 40, "text": "Shall we start with the plan?"},
 {"i": 1, "speaker": "S2", "start": 40, "end": 90, "text": "Yes, the release is nearly ready."}]})");
    // Reached by finished recordings only, so somewhat fewer than one in seven is filed under
    // "Work".
    if (i % 7 == 0) write_file(f / "state.json", R"({"actions_done": {}, "folder": "Work", "filed_by": "hand"})");
  }
}

// Waits for the window's next drawn frame.
void next_frame(QQuickWindow* window) {
  // The loop ends at the first swapped frame, or after 5 s if none comes, so a window that draws
  // nothing cannot hang the run; such a wait would show up as a timing of about 5000 ms. Both the
  // connection and the timer are bound to the local loop and end with it.
  QEventLoop frame;
  QObject::connect(window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
  QTimer::singleShot(5000, &frame, &QEventLoop::quit);
  window->update();
  frame.exec();
}

// Walks the visual tree and goes on below a match, collecting the items by their object name. A
// delegate with another objectName would not be counted.
void rows_under(QQuickItem* item, std::set<QQuickItem*>& out) {
  if (item->objectName() == "recording_row") out.insert(item);
  for (QQuickItem* child : item->childItems()) rows_under(child, out);
}

// The pointers serve as identities: two sets taken around a refresh tell which delegates were
// kept.
std::set<QQuickItem*> rows_made(QQuickWindow* window) {
  std::set<QQuickItem*> out;
  rows_under(window->contentItem(), out);
  return out;
}

// Takes a copy, so sorting leaves the caller's timings in the order they were made; main prints
// some of them by round afterwards. Needs at least one timing. With an even number the median is
// the upper of the middle two: index 15 of 30.
std::string median_worst(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return fmt::format("min {:.2f} ms, median {:.2f} ms, worst {:.2f} ms over {}", times.front(), times[times.size() / 2],
                     times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
  int n = 10000;
  std::string keep;
  for (int i = 1; i < argc; i += 2) {
    std::string a = argv[i];
    // Options come in pairs of name and value, hence the step of 2; an unknown name or a name
    // without its value ends the run with status 2.
    if ((a != "--recordings" && a != "--keep") || i + 1 == argc) {
      std::fprintf(stderr, "usage: bench_app_shell [--recordings N] [--keep DIR]\n");
      return 2;
    }
    if (a == "--recordings") n = std::atoi(argv[i + 1]);
    if (a == "--keep") keep = argv[i + 1];
  }
  fs::path root = keep.empty() ? fs::temp_directory_path() / fmt::format("kavro-bench-{}", getpid()) : fs::path(keep);
  fs::path library = root / "data";
  // A library that is already there is used unchanged, and --recordings then has no effect.
  if (!fs::exists(library)) {
    auto t = Clock::now();
    generate(library, n);
    fmt::print("generated {} recordings in {:.0f} ms\n", n, ms(Clock::now() - t));
  }
  setenv("KAVRO_PREFS", (root / "settings.json").c_str(), 1);
  setenv("KAVRO_HOME", (root / "home").c_str(), 1);
  setenv("KAVRO_SNAPSHOT", (root / "shot").c_str(), 1);
  // Has to be set before the QApplication below, which picks its platform when constructed. A
  // platform chosen by the caller is kept.
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // The real program: spawn to its picture, less the script's 600 + 400 ms.
  {
    process::Command cmd(KAVRO_BINARY_DIR "/bin/kavro-app", {"--library", library.string()});
    cmd.set = {{"KAVRO_STEPS", ""}};
    cmd.out = process::Stdio::Null;
    cmd.err = process::Stdio::Null;
    auto t = Clock::now();
    auto out = process::run(cmd);
    double whole = ms(Clock::now() - t);
    // If the program cannot be run or ends with an error, this figure is left out and the
    // measurements in this process still follow.
    if (out && out->status.success())
      fmt::print("kavro-app snapshot, no steps: {:.0f} ms in all, {:.0f} ms without the 1000 ms of script timers\n",
                 whole, whole - 1000);
  }

  // In this process: start-up to the first frame.
  auto t0 = Clock::now();
  // Qt is shown the program name alone, not the benchmark's options. QApplication keeps a
  // reference to this variable, so it must live as long as qt.
  int qt_argc = 1;
  startup::draw_frames_at_once();
  QApplication qt(qt_argc, argv);
  // The graphics API must be chosen before the first Qt Quick window starts rendering, so this
  // comes before the Controller is made.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto made = startup::make_controller(library, Prefs::load(), true);
  if (!made) {
    fmt::print(stderr, "{}", made.error().report());
    return 1;
  }
  std::shared_ptr<Controller> c = *made;
  auto t_built = Clock::now();
  QEventLoop frame;
  // Connected before the window is shown, so that its first frame cannot be missed; the timer
  // gives up after 10 s.
  QObject::connect(c->app->window(), &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
  QTimer::singleShot(10000, &frame, &QEventLoop::quit);
  (void)c->app->show();
  frame.exec();
  auto t_frame = Clock::now();
  std::size_t loaded = c->view.read()->recordings.size();
  fmt::print("start-up to first frame ({} recordings): {:.0f} ms (Controller ready after {:.0f} ms); goal < 1000 ms\n",
             loaded, ms(t_frame - t0), ms(t_built - t0));

  QQuickWindow* window = c->app->window();
  auto& list = c->presenter<ListPresenter>();
  // The keystrokes search the whole library: the texts still coming in are waited for.
  if (c->library_read.reading()) {
    // The refresh and its frame are done here, so that their cost does not fall into the first
    // timed keystroke.
    c->library_read.wait_for_texts();
    c->show();
    next_frame(window);
  }
  // One Controller::show per search keystroke, then the same to the frame.
  std::vector<double> times, framed;
  std::string typed;
  for (int round = 0; round < 3; ++round)
    for (char ch : std::string("release")) {
      // The search grows from "r" to "release" and starts over after its 7 letters: 3 rounds make
      // 21 timings. Events are processed after the timing is taken, so drawing is not part of it.
      typed += ch;
      auto t = Clock::now();
      list.search(typed);
      times.push_back(ms(Clock::now() - t));
      qt.processEvents();
      if (typed.size() == 7) typed.clear();
    }
  fmt::print("Controller::show after a search keystroke: {}; goal < 16 ms\n", median_worst(times));
  int typing = getenv("KAVRO_BENCH_TYPING") ? std::atoi(getenv("KAVRO_BENCH_TYPING")) : 3;
  for (int round = 0; round < typing; ++round)
    for (const char* text : {"r", "re", "rel", "rele", "relea", "releas", "release", "releas", "rel", ""}) {
      // Ten keys to a round, typing forward, deleting and clearing, so the list both shrinks and
      // grows. The default 3 rounds give 30 timings.
      auto t = Clock::now();
      list.search(text);
      auto t_shown = Clock::now();
      next_frame(window);
      framed.push_back(ms(Clock::now() - t));
      if (getenv("KAVRO_BENCH_PARTS") && round == 0)
        fmt::print("  \"{}\": show {:.1f} ms, then the frame {:.1f} ms, {} rows\n", text, ms(t_shown - t),
                   ms(Clock::now() - t_shown), c->g().find<App>()->rows->count());
    }
  fmt::print("search keystroke to the next drawn frame: {}; goal < 16 ms\n", median_worst(framed));
  // A search that matches nothing looks at every recording's text; the key
  // after it (a backspace) brings the rows back. The same again after the
  // window had 0.2 s with nothing to do, as between a user's keys.
  std::vector<double> nothing, nothing_shown, back, idle_nothing, idle_back;
  int nothing_rounds = getenv("KAVRO_BENCH_NOTHING") ? std::atoi(getenv("KAVRO_BENCH_NOTHING")) : 7;
  // Both timings start at the same moment: `shown` gets the search call by itself, `to` the call
  // together with the wait for the frame.
  auto timed = [&](const char* key, std::vector<double>& to, std::vector<double>* shown) {
    auto t = Clock::now();
    list.search(key);
    if (shown) shown->push_back(ms(Clock::now() - t));
    next_frame(window);
    to.push_back(ms(Clock::now() - t));
  };
  // Keeps the event loop running for the 200 ms, so timers and queued events are handled as in a
  // window left alone; a plain sleep would hold them back.
  auto idle = [] {
    QEventLoop wait;
    QTimer::singleShot(200, &wait, &QEventLoop::quit);
    wait.exec();
  };
  for (int round = 0; round < nothing_rounds; ++round) {
    timed("zzqx", nothing, &nothing_shown);
    timed("", back, nullptr);
  }
  for (int round = 0; round < nothing_rounds; ++round) {
    idle();
    timed("zzqx", idle_nothing, nullptr);
    idle();
    timed("", idle_back, nullptr);
  }
  fmt::print("a keystroke that matches nothing, to the next drawn frame: {}; goal < 5 ms\n", median_worst(nothing));
  fmt::print("  the key after it, the rows back: {}\n", median_worst(back));
  fmt::print("  the same after 0.2 s idle: {}; the key after it: {}\n", median_worst(idle_nothing),
             median_worst(idle_back));
  if (getenv("KAVRO_BENCH_PARTS")) {
    fmt::print("  of which the show: {}; by round:", median_worst(nothing_shown));
    // Each pair is the search call, then the whole time to the frame, for the same round; at most
    // 12 rounds are printed.
    for (std::size_t i = 0; i < nothing.size() && i < 12; ++i) fmt::print(" {:.1f}/{:.1f}", nothing_shown[i], nothing[i]);
    fmt::print("\n  the key after it, by round:");
    for (std::size_t i = 0; i < back.size() && i < 12; ++i) fmt::print(" {:.1f}", back[i]);
    fmt::print("\n");
  }

  // A refresh that changes no row keeps every delegate.
  {
    // Clears the search and waits for the frame, so that `before` holds the delegates of the
    // settled, unfiltered list and the refresh has nothing to change.
    list.search("");
    next_frame(window);
    auto before = rows_made(window);
    c->show();
    next_frame(window);
    auto after = rows_made(window);
    std::size_t made = 0;
    for (QQuickItem* item : after) made += !before.contains(item);
    fmt::print("a refresh that changes no row: {} of {} row delegates made anew; goal 0\n", made, after.size());
  }

  // The list column built again (the View menu's toggle), to its first frame.
  {
    std::vector<double> shown;
    int rounds = getenv("KAVRO_BENCH_ROUNDS") ? std::atoi(getenv("KAVRO_BENCH_ROUNDS")) : 5;
    AppMenu* menu = c->g().find<AppMenu>();
    for (int round = 0; round < rounds; ++round) {
      // The frame after hiding lets the column go before the clock starts; only showing it again
      // is timed.
      PUT(menu, list_shown, false);
      next_frame(window);
      auto t = Clock::now();
      PUT(menu, list_shown, true);
      next_frame(window);
      shown.push_back(ms(Clock::now() - t));
    }
    fmt::print("first show of the list ({} rows): {}; goal < 300 ms\n", c->g().find<App>()->rows->count(), median_worst(shown));
  }
  if (getenv("KAVRO_BENCH_PARTS")) {
    auto v = c->view.read();
    auto time = [](const char* what, auto&& f) {
      auto t = Clock::now();
      // Prints the mean of five runs, not a median, so one slow first run raises the figure.
      for (int i = 0; i < 5; ++i) f();
      fmt::print("  {}: {:.2f} ms\n", what, ms(Clock::now() - t) / 5);
    };
    time("listed", [&] { (void)library::listed(v->recordings, v->sidebar, "rel"); });
    time("listed, a key that matches nothing", [&] { (void)library::listed(v->recordings, v->sidebar, "zzqx"); });
    time("counts", [&] { (void)library::counts(v->recordings); });
    time("folders", [&] { (void)library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order); });
    time("queue", [&] { (void)library::queue(v->recordings); });
    auto listed = library::listed(v->recordings, v->sidebar, "");
    time("sections", [&] { (void)library::sections(listed, v->sidebar, moment::today()); });
    time("status+details", [&] { for (auto* r : listed) { (void)library::status(*r, 0); (void)library::details(*r); (void)Recording::title(*r); } });
    time("open_my_actions", [&] { std::size_t n = 0; for (auto& r : v->recordings) n += Recording::open_my_actions(r); (void)n; });
    time("list show", [&] {
      c->show_only<ListPresenter>();
    });
  }
  // A block of its own: `v`, the read access of the block above, has ended before this one writes
  // to c->view.
  if (getenv("KAVRO_BENCH_PARTS")) {
    auto time = [](const char* what, auto&& f) {
      auto t = Clock::now();
      for (int i = 0; i < 5; ++i) f();
      fmt::print("  {}: {:.2f} ms\n", what, ms(Clock::now() - t) / 5);
    };
    c->presenter<ListPresenter>().search("re");
    // Changes the stored search without a refresh. The list still shows the rows for "re", so the
    // first of the five list refreshes below has new rows to work out and the other four repeat
    // it.
    time("search state only", [&] { c->view.write()->search = "rel"; });
    time("list show (search)", [&] { c->show_only<ListPresenter>(); });
    time("note", [&] { c->show_only<NotePresenter>(); });
    time("menu", [&] { c->show_only<MenuPresenter>(); });
    time("whole show", [&] { c->show(); });
  }
  c.reset();
  // A folder given with --keep stays, and the next run with it skips generating the library.
  if (keep.empty()) fs::remove_all(root);
  return 0;
}
