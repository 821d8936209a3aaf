// The note screen's state as the shell holds it: the player, what the user
// opened and kept in the note, the vocabulary the fixes are worked out with,
// the correction being prepared and what undoes the last fix or correction.
// NotePresenter fills the note screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "app/model/note.h"
#include "app/note/correction.h"
#include "app/note/rows.h"
#include "app/note/vocabulary.h"
#include "core/records.h"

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

// What undoes the last applied fix: the dictionary's own history, or a
// speaker's earlier name put back.
struct DictionaryUndo {};
struct SpeakerUndo {
  std::string label;
  std::optional<std::string> previous;
};
using FixUndo = std::variant<DictionaryUndo, SpeakerUndo>;

// The last word correction, offered by the undo strip.
struct LastCorrection {
  std::string id;
  Correction correction;
  std::size_t count = 0;
};

struct NoteView {
  Player player;
  // The recording the screen last showed.
  std::optional<std::string> recording;
  note::Shown shown;
  Vocabulary vocabulary;
  note::Column column;
  std::optional<note::Section> tab;
  float column_scroll = 0;
  unsigned column_seq = 0;
  float width = 0, height = 0;
  std::optional<correcting::Correcting> correcting;
  std::optional<LastCorrection> last_correction;
  std::optional<FixUndo> fix_undo;
  double split = 0.5;
  double scrollbar_width = 0;
};
