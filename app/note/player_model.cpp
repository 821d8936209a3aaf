/*
 * Reads the player and a recording into what the player bar shows, and moves the play head.
 * player() builds the whole model, while keep_time() advances the clock and reports what needs
 * redrawing. Both go through fill_clock(), where holds() decides whether the player's position
 * belongs to this recording; if not, the clock reads zero.
 */
#include "app/note/player_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace note_view {

bool holds(const Player& p, const Recording& r) { return p.recording == r.meta.id && p.audio != nullptr; }

double length_of(const Player& p, const Recording& r) {
  if (holds(p, r)) return p.length;
  if (r.meta.duration) return *r.meta.duration;
  if (auto end = Recording::last_end(r)) return *end;
  return 0;
}

levels::Shown strip_input(const Recording& r) {
  levels::Shown s;
  s.id = r.meta.id;
  s.folder = r.folder;
  s.duration = r.meta.duration;
  if (r.transcript) s.turns = r.transcript->turns;
  s.speakers = Recording::speakers(r);
  return s;
}

namespace {

void fill_clock(Clock& c, const Player& p, const Recording& r, bool only_moved) {
  bool held = holds(p, r);
  double length = length_of(p, r);
  c.playing = held && p.playing;
  std::string text = note::clock_text(held ? p.clock : 0) + " / " + note::clock_text(length);
  auto pieces = one_line(text, 13, 400, true, 1);
  // On a tick, runs and width are replaced only when the text differs; the other fields are cheap
  // and set each time.
  if (!only_moved || texts(pieces) != texts(c.runs)) {
    double sum = 0;
    for (const auto& piece : pieces) sum += piece.width;
    c.width = pieces.empty() ? 0 : note::half_up(sum);
    c.runs = runs(pieces);
  }
  c.rate_text = fmt::format("{}\u00d7", p.rate);
  // -1 means no progress to show, which also keeps a zero length out of the division.
  c.progress = held && length > 0 ? float(p.clock / length) : -1;
}

}  // namespace

PlayerModel player(const Player& p, const Recording& r, const std::optional<std::vector<float>>& levels,
                   double strip_width) {
  PlayerModel m;
  m.can_play = r.transcript.has_value();
  m.loaded = holds(p, r);
  // With an error code, a file that cannot be looked up counts as no audio instead of throwing.
  std::error_code ec;
  m.has_audio = std::filesystem::is_regular_file(r.folder / "audio.wav", ec);
  fill_clock(m.clock, p, r, false);
  auto strip = levels::strip(strip_input(r), levels, length_of(p, r), strip_width);
  m.has_levels = levels.has_value();
  m.strip_height = strip.thickness;
  m.lanes = std::move(strip.lanes);
  m.bars = std::move(strip.bars);
  return m;
}

Tick keep_time(Player& p, const Recording* selected, Clock& shown, std::optional<std::int64_t> followed,
               bool said_open) {
  Tick t;
  if (p.tick() && selected) {
    // Read before fill_clock() overwrites it, or a start or stop would go unnoticed.
    bool was = shown.playing;
    fill_clock(shown, p, *selected, true);
    t.transcript = p.current != followed || was != p.playing;
    t.column = t.transcript && said_open && selected->note && selected->note->kind == "memo";
  }
  t.go_on = p.playing;
  return t;
}

void toggle_play(Player& p) {
  if (p.playing) {
    if (p.audio) p.audio->pause();
    p.playing = false;
    p.tick();
    return;
  }
  if (!p.audio) return;
  if (p.audio->ended()) p.audio->seek(0);
  p.play();
  // The 0.05 s lead favours a turn about to start: at 11.98, with a turn starting at 12, the
  // lookup at 12.03 already gives that turn.
  if (p.playing) p.current = note::turn_at(p.turns, p.clock + 0.05);
}

double jump_target(const Recording& r, double t) {
  if (r.note && r.note->kind == "memo") return std::max(t - 1, 0.0);
  if (!r.transcript) return t;
  return note::turn_start(r.transcript->turns, t);
}

void jump(Player& p, Following& f, const Recording& r, double t) {
  follow(f);
  p.seek(true, jump_target(r, t));
}

float next_rate(float rate) {
  // These speeds are exact as floats, so == finds them; 2 wraps round to 1, and an unlisted 3 goes
  // to 1.25.
  constexpr std::size_t n = std::size(RATES);
  for (std::size_t i = 0; i < n; ++i)
    if (RATES[i] == rate) return RATES[(i + 1) % n];
  return RATES[1];
}

void cycle_rate(Player& p) {
  p.rate = next_rate(p.rate);
  if (p.audio) p.audio->set_rate(p.rate);
}

std::optional<double> strip_target(double length, double fraction) {
  // A NaN fails the comparisons inside clamp and would pass straight through it.
  if (!std::isfinite(fraction)) return std::nullopt;
  return length * std::clamp(fraction, 0.0, 1.0);
}

}  // namespace note_view
