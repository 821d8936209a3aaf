/*
 * Checks the player's view logic against an audio whose position moves only when a test or a seek
 * sets it, so each tick has an exact expected result. A test writes a position into the shared
 * state, calls the view functions on the rig's player, then reads back both the returned model and
 * what reached the audio. Ticks build on each other within a test: the same clock is passed in
 * again and updated in place, so their order matters.
 */
#include "app/note/player_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/temp_dir.h"
#include "tests/note/fixture.h"

using namespace fixture;

namespace {

// Audio whose position the test drives.
class FakeAudio final : public Audio {
 public:
  struct State {
    double at = 0, length = 0;
    bool playing = false;
    float rate = 1;
    int seeks = 0;
  };
  // Keeps only a pointer, so the state must outlive the audio.
  explicit FakeAudio(State* s) : s_(s) {}
  std::expected<void, std::string> play() override {
    s_->playing = true;
    return {};
  }
  void pause() override { s_->playing = false; }
  double position() override { return s_->at; }
  void seek(double t) override {
    s_->at = t;
    ++s_->seeks;
  }
  void set_rate(float r) override { s_->rate = r; }
  double duration() override { return s_->length; }
  // With the default state, position and length are both 0, so the audio counts as ended at once.
  bool ended() override { return s_->at >= s_->length; }

 private:
  State* s_;
};

// The audio state is declared before the player, so it is destroyed after the FakeAudio that
// points at it. Copying or moving a rig would leave the audio pointing at the old rig's state.
struct Rig {
  FakeAudio::State audio;
  Player player{nullptr};
  Recording r = conversation({speaker("S1", "Ada", true), speaker("S2", "Bob")},
                             {turn(0, "S1", 0, 8, "a"), turn(1, "S2", 10, 18, "b"), turn(2, "S1", 20, 59, "c")});

  Rig(double length = 59) {
    audio.length = length;
    player.audio = std::make_unique<FakeAudio>(&audio);
    // The player counts as loaded for a recording when the ids match; the tests change the id to
    // get the other case.
    player.recording = r.meta.id;
    player.length = length;
    player.turns = r.transcript->turns;
  }
  std::string clock() const {
    std::string s;
    for (const auto& run : note_view::player(player, r, std::nullopt, 300).clock.runs) s += run.text;
    return s;
  }
};

}  // namespace

TEST(Player, ClockRateAndProgress) {
  Rig rig;
  EXPECT_EQ(rig.clock(), "0:00 / 0:59");
  Rig hour(3725);
  // 3725 s is 1 h, 2 min and 5 s.
  EXPECT_EQ(hour.clock(), "0:00 / 1:02:05");

  auto m = note_view::player(rig.player, rig.r, std::nullopt, 300);
  EXPECT_TRUE(m.loaded);
  EXPECT_TRUE(m.can_play);
  EXPECT_FALSE(m.has_audio);
  EXPECT_EQ(m.clock.rate_text, "1\u00d7");
  EXPECT_EQ(m.clock.progress, 0);
  double sum = 0;
  for (const auto& run : m.clock.runs) sum += run.width;
  // The sum is rounded once, not run by run.
  EXPECT_EQ(m.clock.width, note::half_up(sum));
  EXPECT_FALSE(m.has_levels);
  EXPECT_EQ(m.strip_height, 6);
  ASSERT_EQ(m.lanes.size(), 2u);
  EXPECT_EQ(m.lanes[0].name, "you");
  EXPECT_EQ(m.bars.size(), 3u);

  std::vector<std::string> labels;
  for (int i = 0; i < 5; ++i) {
    // Five presses go past the fastest rate, 2, and back through 1 to 1.25.
    note_view::cycle_rate(rig.player);
    labels.push_back(note_view::player(rig.player, rig.r, std::nullopt, 300).clock.rate_text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1.25\u00d7", "1.5\u00d7", "2\u00d7", "1\u00d7", "1.25\u00d7"}));
  EXPECT_EQ(rig.audio.rate, 1.25f);
  // 0.75 is not a step of the cycle; it goes on to 1.25, just as 1 does.
  EXPECT_EQ(note_view::next_rate(0.75f), 1.25f);

  // Another recording's audio: not loaded, the length from the meta or the turns.
  Recording other = rig.r;
  other.meta.id = "other";
  m = note_view::player(rig.player, other, std::nullopt, 300);
  EXPECT_FALSE(m.loaded);
  // -1 means no position at all, unlike the 0 of a loaded player at its start.
  EXPECT_EQ(m.clock.progress, -1);
  other.meta.duration = 3725;
  EXPECT_EQ(note_view::length_of(rig.player, other), 3725);
  other.meta.duration.reset();
  // 59 is where the last turn ends.
  EXPECT_EQ(note_view::length_of(rig.player, other), 59);

  TempDir dir;
  // Four bytes are enough: the file is not a playable WAV, yet it counts as audio.
  dir.write("audio.wav", "RIFF");
  other.folder = dir.path();
  EXPECT_TRUE(note_view::player(rig.player, other, std::nullopt, 300).has_audio);
}

TEST(Player, ClockTicksChangeOnlyWhatMoved) {
  Rig rig;
  note_view::Clock shown = note_view::player(rig.player, rig.r, std::nullopt, 300).clock;
  note_view::toggle_play(rig.player);
  EXPECT_TRUE(rig.audio.playing);
  EXPECT_EQ(rig.player.current, 0);

  // Nothing moved: nothing changes, the clock goes on.
  note_view::Clock before = shown;
  auto t = note_view::keep_time(rig.player, &rig.r, shown, rig.player.current, false);
  EXPECT_TRUE(t.go_on);
  EXPECT_FALSE(t.transcript);
  // Playback has begun, but the shown clock takes up the playing flag only once the position
  // moves.
  EXPECT_EQ(shown, before);

  // A tenth of a second on: the playing state changed once, texts stay.
  rig.audio.at = 0.1;
  t = note_view::keep_time(rig.player, &rig.r, shown, rig.player.current, false);
  EXPECT_TRUE(t.transcript);  // the clock's playing flag went from false to true
  EXPECT_EQ(shown.runs, before.runs);
  EXPECT_TRUE(shown.playing);
  t = note_view::keep_time(rig.player, &rig.r, shown, rig.player.current, false);
  rig.audio.at = 0.2;
  t = note_view::keep_time(rig.player, &rig.r, shown, rig.player.current, false);
  EXPECT_FALSE(t.transcript);
  // Progress moves with each tenth of a second, while the text still reads the same second.
  EXPECT_NE(shown.progress, before.progress);

  // Into the next turn: the transcript is redrawn, and a memo's open said block.
  rig.audio.at = 10.5;
  // Copied before the tick, because keep_time moves player.current from 0 to 1.
  auto followed = rig.player.current;
  t = note_view::keep_time(rig.player, &rig.r, shown, followed, true);
  EXPECT_EQ(rig.player.current, 1);
  EXPECT_TRUE(t.transcript);
  // The last argument is true, but the rig holds a conversation, not a memo, so the column stays
  // as it is.
  EXPECT_FALSE(t.column);
  EXPECT_EQ(note_view::texts(shown.runs), std::vector<std::string>{"0:10 / 0:59"});

  // The end of the audio: playing stops, the clock stops.
  rig.audio.at = 59;
  t = note_view::keep_time(rig.player, &rig.r, shown, rig.player.current, false);
  EXPECT_FALSE(rig.player.playing);
  EXPECT_FALSE(t.go_on);
  EXPECT_FALSE(shown.playing);

  // Playing again at the end starts from 0.
  note_view::toggle_play(rig.player);
  EXPECT_EQ(rig.audio.at, 0);
  EXPECT_TRUE(rig.player.playing);
  note_view::toggle_play(rig.player);
  EXPECT_FALSE(rig.audio.playing);
  EXPECT_FALSE(rig.player.playing);

  // Without audio nothing happens.
  Player none(nullptr);
  note_view::toggle_play(none);
  EXPECT_FALSE(none.playing);
  EXPECT_FALSE(note_view::keep_time(none, &rig.r, shown, std::nullopt, false).go_on);
}

TEST(Player, JumpsAndStripSeeks) {
  Rig rig;
  Recording m = memo();
  struct Case {
    const Recording* r;
    double t, target;
  };
  // A memo goes back one second, but not below 0: 0.5 gives 0 and 12 gives 11. A conversation goes
  // to the start of the turn, so 12 gives 10; a time in the pause between 8 and 10 goes forward to
  // 10.
  const Case cases[] = {{&m, 0.5, 0}, {&m, 12, 11}, {&rig.r, 12, 10}, {&rig.r, 9, 10}, {&rig.r, 9.5, 10},
                        {&rig.r, 30, 20}};
  for (const auto& c : cases) EXPECT_EQ(note_view::jump_target(*c.r, c.t), c.target) << c.t;

  note_view::Following f;
  // Set as if the reader had left the playing turn, to show that a jump resumes following.
  f.away = true;
  f.followed = 2;
  note_view::jump(rig.player, f, rig.r, 12);
  EXPECT_FALSE(f.away);
  EXPECT_EQ(f.followed, std::nullopt);
  EXPECT_TRUE(rig.player.playing);
  EXPECT_EQ(rig.audio.at, 10);
  EXPECT_EQ(rig.player.current, 1);

  // The fraction is clamped to 0..1 and multiplied by the length: 0.5 of 59 is 29.5, and 1.5 gives
  // 59. Fractions that are not finite give no target, not even infinity, which clamping alone
  // would turn into the end.
  const std::pair<double, std::optional<double>> seeks[] = {
      {0.5, 29.5}, {-1, 0}, {1.5, 59}, {NAN, std::nullopt}, {INFINITY, std::nullopt}};
  for (auto [f, target] : seeks) EXPECT_EQ(note_view::strip_target(59, f), target) << f;
}
