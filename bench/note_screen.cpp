// Times the note screen through the Controller over a generated library of
// 10,000 recordings with one two-hour conversation (1,500 turns, 30 doubts
// with their unknown terms) among them: the first refresh that shows it, the
// redraw after an action tick (state.json written), a clock tick that
// changes nothing, and a keystroke in the correction panel.
//
//   bench_note_screen [--recordings N]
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

#include <QApplication>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/list.h"
#include "app/presenters/note.h"
#include "app/startup.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using note_bench::cpu_ms;
using note_bench::sentence;
using note_bench::Still;
using note_bench::write;

Json point(std::string text, std::vector<double> at) {
  Json p = Json::object();
  p["text"] = std::move(text);
  p["at"] = Json::array();
  for (double t : at) p["at"].push_back(t);
  return p;
}

// The two-hour conversation's folder, as the pipeline leaves one.
void two_hours(const fs::path& folder, int turns = 1500) {
  std::mt19937 rng(7);
  note_bench::two_hours(folder, rng, turns);
  Json n = Json::object();
  n["title"] = "Revue du projet avec le client";
  for (const char* k : {"summary", "decisions", "open_questions", "doubts", "actions"}) n[k] = Json::array();
  for (int i = 0; i < 8; ++i) n["summary"].push_back(point(sentence(rng, 30), {i * 600.0}));
  for (int i = 0; i < 6; ++i) n["decisions"].push_back(point(sentence(rng, 18), {i * 900.0}));
  for (int i = 0; i < 4; ++i) n["open_questions"].push_back(point(sentence(rng, 12), {}));
  for (int i = 0; i < 30; ++i)
    n["doubts"].push_back(
        point("Nom entendu \u00ab mot" + std::to_string(i) + " \u00bb, " + sentence(rng, 10), {i * 200.0}));
  for (int i = 0; i < 12; ++i)
    n["actions"].push_back(Json::object({{"id", "a" + std::to_string(i)},
                                         {"text", sentence(rng, 14)},
                                         {"owner", "S" + std::to_string(1 + i % 4)},
                                         {"at", Json::array({i * 500.0})}}));
  write(folder / "note.json", n);
  Json a = Json::object();
  a["unknown_terms"] = Json::array();
  a["corrections"] = Json::array();
  for (int i = 0; i < 30; ++i) {
    Json u = Json::object({{"turn", i * 40}, {"heard", "mot" + std::to_string(i)}, {"kind", i % 3 ? "term" : "person"}});
    if (i % 2) u["spelling"] = "Motte" + std::to_string(i);
    else u["guess"] = "Mot" + std::to_string(i) + " (incertain)";
    a["unknown_terms"].push_back(u);
  }
  write(folder / "analysis.json", a);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs fn n times; the mean wall and processor time in ms.
template <class F>
std::pair<double, double> timed(int n, F fn) {
  double c0 = cpu_ms();
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) fn(i);
  return {ms(Clock::now() - t0) / n, (cpu_ms() - c0) / n};
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 10000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--recordings") count = std::strtoul(argv[i + 1], nullptr, 10);

  fs::path root = app_bench::generated("kavro-bench-note", count);
  fs::path library = root / "data";
  two_hours(library / "20990101-100000");
  two_hours(library / "20990100-100000", 2500);  // three hours
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  auto c = app_bench::controller(library);
  emit c->g().find<Note>()->laid_out(1100, 800);

  auto [first, first_cpu] = timed(1, [&](int) { c->presenter<ListPresenter>().select("20990101-100000"); });
  fmt::print("first show of the two-hour note: {:.1f} ms (cpu {:.1f} ms; goal 100 ms)\n", first, first_cpu);
  fmt::print("  ({} column rows, {} turns handed over of {}, transcript {:.0f} px)\n", c->g().find<Note>()->items->count(),
             c->g().find<Note>()->turns->count(), c->note.read()->following.rows.rows.size(), c->g().find<Note>()->transcript_height);

  // The three-hour conversation's transcript is read whole when its note opens.
  {
    auto bytes = fs::file_size(library / "20990100-100000" / "transcript.json");
    std::vector<double> opened;
    // Each round opens it from the two-hour note, which is shown again after.
    for (int i = 0; i < 5; ++i) {
      opened.push_back(timed(1, [&](int) { c->presenter<ListPresenter>().select("20990100-100000"); }).first);
      c->presenter<ListPresenter>().select("20990101-100000");
    }
    std::sort(opened.begin(), opened.end());
    fmt::print("opening the three-hour note (2,500 turns, {:.0f} KB of transcript.json): min {:.1f}, median {:.1f}, max {:.1f} ms; goal 100 ms\n",
               bytes / 1024.0, opened.front(), opened[opened.size() / 2], opened.back());
  }

  auto [tick, tick_cpu] = timed(20, [&](int) { c->presenter<NotePresenter>().tick_action("a3"); });
  fmt::print("redraw after a tick (state.json written): {:.2f} ms (cpu {:.2f} ms; goal 16 ms)\n", tick, tick_cpu);

  auto [note_only, note_cpu] = timed(20, [&](int) { c->show_only<NotePresenter>(); });
  fmt::print("  of which the note screen alone: {:.2f} ms (cpu {:.2f} ms)\n", note_only, note_cpu);

  // The clock while the audio plays and stands still.
  {
    auto n = c->note.write();
    n->player.audio = std::make_unique<Still>();
    n->player.playing = n->player.engaged = true;
  }
  c->presenter<NotePresenter>().keep_time();
  auto [clock, clock_cpu] = timed(2000, [&](int) { c->presenter<NotePresenter>().keep_time(); });
  fmt::print("clock tick that changes nothing: {:.4f} ms (cpu {:.4f} ms; goal 0.1 ms)\n", clock, clock_cpu);

  c->presenter<NotePresenter>().open_correction("title", "");
  CorrectionData* d = c->g().find<CorrectionData>();
  auto [key, key_cpu] = timed(50, [&](int i) { emit d->from_edited(i % 2 ? "kavrot" : "kavro"); });
  fmt::print("keystroke in the correction panel: {:.2f} ms (cpu {:.2f} ms; goal 16 ms)\n", key, key_cpu);

  c.reset();
  fs::remove_all(root);
  return 0;
}
