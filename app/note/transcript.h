// The transcript beside the note: measured rows per turn, cached per
// recording and width, and the rows near the visible part handed over, with
// the scroll request that keeps the play head's turn in view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/recording.h"
#include "app/note/models.h"

namespace note {

struct Row {
  std::string speaker;
  std::vector<text::Line> lines;
  std::vector<float> tops;  // each line's y in the text, measured with the lines
  std::uint64_t i = 0;
  double start = 0;
  float y = 0;
  float height = 0;
  bool mine = false;
};

struct Rows {
  std::vector<Row> rows;
  float height = 0;
};

// A long transcript is laid out on a few threads; `alone` keeps it on the
// caller's. Both give the same rows.
Rows transcript(const Recording& r, float width, bool alone = false);

}  // namespace note

namespace note_view {

// A turn, or a block of a long turn's lines: a turn of more than kBlockLines
// lines comes as its head (speaker, time and mark, as tall as the whole turn,
// no lines) followed by its blocks (part 1, 2, …: lines only, the row at its
// first line's y), so only the blocks near the view are handed over.
inline constexpr std::size_t kBlockLines = 40;

struct TurnRow {
  std::string speaker;
  std::vector<TextLine> lines;
  std::vector<Run> time_text;
  std::int32_t playing = 0;  // 1 the play head's turn while paused, 2 while playing
  std::int32_t part = 0;     // 0 a turn or a long turn's head, n its n-th block
  float height = 0;
  float start = 0;
  float y = 0;
  bool mine = false;
  bool operator==(const TurnRow&) const = default;
};

// The transcript state the note view keeps between redraws.
struct Following {
  note::Rows rows;
  // What the rows were made from: a reloaded transcript makes them again.
  std::optional<std::string> rows_id;
  float rows_width = -1;
  std::vector<Speaker> rows_speakers;
  std::vector<library::Turn> rows_turns;
  std::optional<std::int64_t> followed;
  bool away = false;
  float scroll = 0;
  std::uint32_t seq = 0;
};

struct TranscriptModel {
  std::vector<TurnRow> turns;
  bool following = false;  // true while the transcript does not follow the audio
  std::string follow_text;
  std::string empty_text;
  float height = 0;
  float scroll = 0;
  std::uint32_t seq = 0;
};

// Lays the transcript's rows out for the pane into f, unless f holds them
// already for the same recording, width, speakers and turns (`alone` as for
// note::transcript).
void lay_out(Following& f, const Pane& pane, const Recording& r, bool alone = false);

// A transcript laid out ahead (on another thread, before the note is shown):
// the rows lay_out made for the pane and the body height they were fitted to.
struct Prepared {
  Following laid;
  Pane pane;
  float visible = 0;
};
Prepared prepare(const Pane& pane, const Recording& r);
// Puts prepared rows into f when they were made for this pane, body height
// and recording; lay_out still lays them out again where the speakers or the
// turns differ. False when they do not fit.
bool take(Following& f, Prepared prepared, const Pane& pane, const Recording& r);

// The play head's turn is `current` (none when the player holds another
// recording); `playing` whether the audio plays.
TranscriptModel transcript(Following& f, const Pane& pane, const Recording& r, std::optional<std::int64_t> current,
                           bool playing);

// The user scrolled the transcript: it no longer follows the audio.
void scrolled(Following& f, float position);
// Follow the audio again (also after a jump).
void follow(Following& f);

}  // namespace note_view
