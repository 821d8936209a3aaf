// The note screen's state as the shell holds it: the player and what the
// menus and the snapshot steps read. The note screen itself is filled by
// Controller::show_note.
#pragma once

#include <optional>
#include <string>

struct Player {
  // The recording whose audio it holds.
  std::optional<std::string> id;
  bool has_audio = false;
  bool playing = false;
  float rate = 1;
  double head = 0;
  // Without a sound output (snapshot mode) the player is only a clock.
  bool silent = false;

  // Moves the play head, clamped at 0.
  void seek(double seconds) { head = seconds < 0 ? 0 : seconds; }
};

struct NoteView {
  Player player;
  double split = 0.5;
  double scrollbar_width = 0;
};

#include <map>
#include <vector>

#include "app/model/recording.h"

namespace note {

// The start of the turn that holds the time (the last turn starting at or
// before it, when the time is not past its end), else the nearest start;
// the time itself without turns.
double turn_start(const std::vector<library::Turn>& turns, double seconds);

// Speaker label -> the name shown, for the recording's placeholders.
std::map<std::string, std::string> names(const Recording& r);

// True for every action of a memo, else whether the action is the user's.
bool is_mine(const Recording& r, const Action& action);

// The name of the action's owner as shown, with the recording's names().
std::string owner_name(const Action& action, const std::map<std::string, std::string>& names);

}  // namespace note
