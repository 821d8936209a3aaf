// The player under the note: its clock, speed and speaker strip as the
// screen shows them, the clock's tick that changes only what moved, and the
// play head's moves (play and pause, jumps, strip seeks, speeds).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/recording.h"
#include "app/note/models.h"
#include "app/note/transcript.h"
#include "record/levels.h"
#include "record/player.h"

namespace note_view {

struct Clock {
  bool playing = false;
  std::vector<Run> runs;
  float width = 0;
  std::string rate_text;
  float progress = -1;
  bool operator==(const Clock&) const = default;
};

struct PlayerModel {
  bool can_play = false;
  bool loaded = false;
  bool has_audio = false;
  Clock clock;
  bool has_levels = false;
  float strip_height = 6;
  std::vector<levels::Lane> lanes;
  std::vector<levels::LaneBar> bars;
};

inline constexpr float RATES[] = {1, 1.25f, 1.5f, 2};

// The player holds the recording's audio.
bool holds(const Player& p, const Recording& r);
// The length the clock shows: the loaded audio's, else the meta duration,
// else the end of the last turn, else 0.
double length_of(const Player& p, const Recording& r);
// What levels::strip needs of a recording.
levels::Shown strip_input(const Recording& r);

PlayerModel player(const Player& p, const Recording& r, const std::optional<std::vector<float>>& levels,
                   double strip_width);

struct Tick {
  bool go_on = false;     // the clock keeps running
  bool transcript = false;  // redraw the transcript
  bool column = false;      // redraw the column too (a memo's open said block)
};

// One 100 ms tick while the audio plays; `shown` holds what the screen
// shows and changes only where the clock moved.
Tick keep_time(Player& p, const Recording* selected, Clock& shown, std::optional<std::int64_t> followed,
               bool said_open);

void toggle_play(Player& p);
// Where a jump to t plays from: a second of lead-in in a memo, else the
// start of the turn at t.
double jump_target(const Recording& r, double t);
void jump(Player& p, Following& f, const Recording& r, double t);
// The speed after this one; one not among RATES counts as 1.
float next_rate(float rate);
void cycle_rate(Player& p);
// A strip click at a fraction of the length: none for a fraction that is not
// a number; else held to 0..1.
std::optional<double> strip_target(double length, double fraction);

}  // namespace note_view
