// The note screen's builders over a two-hour conversation: 1,500 turns of 4
// to 36 words (as bench/library_gen.h makes its calls), 30 doubts and their
// unknown terms. Times the whole note model as the first show builds it, a
// clock tick that changes nothing, and a keystroke in the correction panel
// (the wrong words counted again).
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/note/correction.h"
#include "app/note/header.h"
#include "app/note/models.h"
#include "app/note/player_model.h"
#include "app/note/transcript.h"
#include "bench/note_bench.h"

namespace {

using note_bench::cpu_ms;
using note_bench::sentence;
using note_bench::Still;

using Clock = std::chrono::steady_clock;

// Declared early because two_hours uses it. The default for the second argument comes only with
// the definition further down, so the calls in between must pass both, if only as {}.
Point point(std::string text, std::vector<double> at);

// Built in memory, with nothing read from disk. The fixed seed makes each call give the same
// words, so main can make a second, equal recording.
Recording two_hours() {
  std::mt19937 rng(7);
  Recording r;
  r.folder = "/nonexistent/bench";
  r.meta.id = "bench";
  r.meta.status = "done";
  r.meta.duration = 7200;
  library::Transcript t;
  for (int i = 1; i <= 4; ++i) {
    Speaker s;
    s.label = "S" + std::to_string(i);
    s.display = i == 1 ? "Moi" : "Personne " + std::to_string(i);
    s.name = s.display.str();
    s.is_owner = i == 1;
    s.confidence = i < 3 ? "high" : "low";
    t.speakers.push_back(s);
  }
  // 1,500 turns 4.8 s apart fill the 7,200 s exactly: the last starts at 7195.2 and ends at
  // 7199.7. rng() % 33 is at most 32, hence 4 to 36 words.
  for (int i = 0; i < 1500; ++i)
    t.turns.push_back({i, "S" + std::to_string(1 + i % 4), i * 4.8, i * 4.8 + 4.5, sentence(rng, 4 + rng() % 33)});
  r.transcript = std::move(t);
  library::Note n;
  n.title = "Revue du projet avec le client";
  for (int i = 0; i < 8; ++i) n.summary.push_back(point(sentence(rng, 30), {i * 600.0}));
  for (int i = 0; i < 12; ++i) {
    Action a;
    a.id = "a" + std::to_string(i);
    a.text = sentence(rng, 14);
    a.owner = "S" + std::to_string(1 + i % 4);
    n.actions.push_back(a);
  }
  for (int i = 0; i < 6; ++i) n.decisions.push_back(point(sentence(rng, 18), {i * 900.0}));
  for (int i = 0; i < 4; ++i) n.open_questions.push_back(point(sentence(rng, 12), {}));
  // Doubt i quotes "mot" and its number, the same word as unknown term i below, so each doubt has
  // its term.
  for (int i = 0; i < 30; ++i)
    n.doubts.push_back(point("Nom entendu \u00ab mot" + std::to_string(i) + " \u00bb, " + sentence(rng, 10), {i * 200.0}));
  r.note = std::move(n);
  // Odd terms carry a "Motte" and even ones nothing; every third is a person. Both kinds occur
  // with and without it.
  for (int i = 0; i < 30; ++i)
    r.unknown_terms.edit().push_back({i * 40, "mot" + std::to_string(i), "Mot" + std::to_string(i) + " (incertain)",
                               i % 2 ? std::optional<std::string>("Motte" + std::to_string(i)) : std::nullopt,
                               i % 3 ? "term" : "person", std::nullopt});
  return r;
}

Point point(std::string text, std::vector<double> at = {}) {
  Point p;
  p.text = std::move(text);
  p.at = std::move(at);
  return p;
}

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace

int main() {
  Recording r = two_hours();
  Vocabulary v;
  v.loaded = true;
  // Stands in for measuring an icon: 1.1 times its size, so 15.4 at size 14.
  note::IconWidth icons = [](std::string_view, std::uint16_t, float size) { return size * 1.1f; };
  note_view::Pane pane;
  pane.width = 1100;
  pane.height = 800;
  pane.scale = 2;
  pane.scroller = 15;
  Player player(nullptr);
  // This audio stays at 1234.5 s, inside turn 257 (1233.6 to 1238.1 s). Playing therefore never
  // moves the clock between two measurements.
  player.audio = std::make_unique<Still>();
  player.recording = r.meta.id;
  player.length = 7200;
  player.turns = r.transcript->turns;
  player.playing = true;
  player.engaged = true;
  player.tick();

  // Builds the header, column, transcript and player from scratch. The sum of their sizes is
  // returned so that the results are used and the work can't be dropped.
  auto build = [&] {
    note::Header h;
    note::header(h, r, [](std::string_view) { return std::string("folder"); });
    auto column = note_view::column(pane, r, v, {}, std::nullopt, icons);
    note_view::Following f;
    auto t = note_view::transcript(f, pane, r, player.current, player.playing);
    auto p = note_view::player(player, r, std::nullopt, 600);
    return column.column.rows.size() + t.turns.size() + p.bars.size() + h.facts.size();
  };
  // Opening the fonts is start-up's cost, not the first note's.
  auto t0 = Clock::now();
  // Measures one letter in all eight pairs of weight and figure style, so that each is opened
  // before the timing.
  for (std::uint16_t w : {400, 500, 600, 700})
    for (bool tabular : {false, true}) note::width("a", 14, w, tabular);
  std::printf("opening the fonts: %.2f ms\n", ms_since(t0));
  {
    Recording fresh = two_hours();
    // Every turn's text now differs from r's, so transcript rows laid out here can't shorten the
    // first build of r below.
    for (auto& t : fresh.transcript->turns) t.text += " x";
    auto t1 = Clock::now();
    note_view::column(pane, fresh, v, {}, std::nullopt, icons);
    double c = ms_since(t1);
    t1 = Clock::now();
    note::transcript(fresh, 500);
    std::printf("  parts, first time: column %.2f ms, transcript rows %.2f ms\n", c, ms_since(t1));
  }
  t0 = Clock::now();
  // Wall time and processor time are taken over the same build; a gap between them is time this
  // thread did not run.
  double c0 = cpu_ms();
  std::size_t n = build();
  double cold = ms_since(t0), cold_cpu = cpu_ms() - c0;
  // The best of five further builds, when whatever the first one left ready can be used again.
  double warm = 1e9;
  for (int i = 0; i < 5; ++i) {
    t0 = Clock::now();
    n += build();
    warm = std::min(warm, ms_since(t0));
  }
  std::printf("whole note model: %.2f ms first (%.2f ms processor), %.2f ms again (goal 100 ms)\n", cold, cold_cpu,
              warm);

  // The clock as already shown. The audio stands still, so each tick below compares with the same
  // state and finds nothing new.
  note_view::Clock shown = note_view::player(player, r, std::nullopt, 600).clock;
  const int ticks = 10000;
  t0 = Clock::now();
  for (int i = 0; i < ticks; ++i) n += note_view::keep_time(player, &r, shown, player.current, false).transcript;
  // Milliseconds times 1000 over 10,000 ticks: 5 ms in all would be 0.5 microseconds a tick.
  std::printf("clock tick that changes nothing: %.3f us (goal 100 us)\n", ms_since(t0) * 1000 / ticks);

  correcting::Correcting c;
  c.id = r.meta.id;
  c.to = "Kavro";
  dictionary::Dictionary dict;
  double worst = 0;
  // One word typed letter by letter. "kavrot" is among the words the turns are drawn from, so the
  // last step has real matches to count.
  const char* typed[] = {"k", "ka", "kav", "kavr", "kavro", "kavrot"};
  for (const char* from : typed) {
    c.from = from;
    t0 = Clock::now();
    auto p = correcting::panel(c, r, dict);
    // The worst is kept, not the best, because every single keystroke has to meet the goal.
    worst = std::max(worst, ms_since(t0));
    n += p.hint.size();
  }
  std::printf("from_edited with its count: %.2f ms worst keystroke (goal 16 ms)\n", worst);
  // n has gathered something from each measured part, which keeps their results in use. It is
  // above 0 after the builds, so the exit code is 0.
  return n == 0;
}
