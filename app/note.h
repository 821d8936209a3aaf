// The note screen's state as the shell holds it: the player and what the
// menus and the snapshot steps read. NotePresenter fills the note screen.
#pragma once

#include <optional>
#include <string>

#include "app/model/note.h"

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
