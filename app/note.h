// The note screen's state as the shell holds it: the player (record's, over
// Sound, or Silent in snapshot mode), what the user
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
#include "app/note/header.h"
#include "app/note/models.h"
#include "app/note/player_model.h"
#include "app/note/transcript.h"
#include "app/note/vocabulary.h"
#include "core/records.h"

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
  // A clock without sound until start-up gives it the sound output.
  Player player{Silent::open};
  std::optional<std::vector<float>> levels;
  // The shown recording's audio.wav as the player and the levels last
  // loaded it: written again (a run that ends), both load again.
  std::optional<FileStamp> audio_stamp;
  note_view::Following following;
  float strip_width = 0;
  // The recording the screen last showed.
  std::optional<std::string> recording;
  // A moment to open a recording at (My actions' time links): the recording
  // and where its player is put, paused, once it is loaded.
  std::optional<std::pair<std::string, double>> pending_jump;
  note::Shown shown;
  Vocabulary vocabulary;
  note::Column column;
  std::optional<note::Section> tab;
  float column_scroll = 0;
  unsigned column_seq = 0;
  float width = 0, height = 0;
  float scale = 2;
  // What the last refresh built for the screen: 0 nothing selected, 1 the
  // note, 2 the processing pane, 3 the note held back until the window's
  // first frame is out; the header, the column's tabs and the transcript and
  // player as shown.
  int state = 0;
  note::Header header;
  std::vector<note_view::Tab> tabs;
  bool show_tabs = true;
  std::string column_empty_text;
  note_view::TranscriptModel transcript;
  note_view::PlayerModel shown_player;
  std::optional<correcting::Correcting> correcting;
  std::optional<LastCorrection> last_correction;
  std::optional<FixUndo> fix_undo;
  double split = 0.5;
  double scrollbar_width = 0;
};
