/*
 * Checks seeking, rates and failure reports of a recording's playback, with no sound device and
 * little real waiting. `Silent` runs on a clock the test moves by hand, while `Sound` plays into a
 * fake backend whose output the test pulls. The fixture writes a 60 s WAV and three turns, and
 * `load` reads both from the `Shown` it is given. After a pull, `tick` must run before the
 * player's clock and state are read.
 */
#include "record/player.h"

#include <gtest/gtest.h>

#include "platform/audio/fake.h"
#include "tests/record/support.h"
#include "tests/record/wav_support.h"

using namespace std::chrono_literals;

namespace {

struct FakeClock {
  // The returned function reads `t` through `this`, so the FakeClock must outlive the `Silent`
  // that holds it and stay at its address.
  std::chrono::steady_clock::time_point t{};
  Silent::Clock fn() {
    return [this] { return t; };
  }
};

}  // namespace

TEST(Silent, ClockRunsAtItsRateAndStopsAtTheEnd) {
  FakeClock c;
  Silent s(10, c.fn());
  s.seek(-3);
  EXPECT_EQ(s.position(), 0);
  s.seek(20);
  EXPECT_EQ(s.position(), 10);
  EXPECT_TRUE(s.ended());
  s.seek(0);
  // 2 s at rate 1.5 reach 3.0. Changing the rate must not move the position, so 1 s more at rate 2
  // gives 5.0, and 10 s more would give 25 but stop at the length, 10.
  s.set_rate(1.5f);
  s.play();
  c.t += 2s;
  EXPECT_DOUBLE_EQ(s.position(), 3.0);
  s.set_rate(2.0f);
  EXPECT_DOUBLE_EQ(s.position(), 3.0);
  c.t += 1s;
  EXPECT_DOUBLE_EQ(s.position(), 5.0);
  s.pause();
  c.t += 10s;
  EXPECT_DOUBLE_EQ(s.position(), 5.0);
  s.play();
  c.t += 10s;
  EXPECT_DOUBLE_EQ(s.position(), 10.0);
  EXPECT_TRUE(s.ended());
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = std::make_shared<audio::Fake>();
    audio::use(fake);
    spit(dir.path() / "audio.wav", support::wav16(std::vector<int16_t>(16000 * 60, 1000), 1, 16000));
    shown.id = "r1";
    shown.folder = dir.path();
    shown.turns = std::vector<library::Turn>{{0, "A", 0, 5, ""}, {1, "B", 5, 20, ""}, {2, "A", 20, 60, ""}};
  }
  // The backend and the playback hold are set through free functions and outlive the fixture, so
  // both are undone here for the next test.
  void TearDown() override {
    audio::use(nullptr);
    audio::hold_playback(false);
  }
  std::shared_ptr<audio::Fake> fake;
  TempDir dir;
  levels::Shown shown;
};

TEST_F(PlayerTest, LoadKeepsTheAudioUntilTheFileChanges) {
  Player p(&Silent::open);
  p.load(shown);
  ASSERT_TRUE(p.audio);
  EXPECT_DOUBLE_EQ(p.length, 60);
  EXPECT_FALSE(p.current);
  p.seek(false, 10);
  p.load(shown);
  EXPECT_EQ(p.audio->position(), 10);
  EXPECT_EQ(p.clock, 10);
  // The content stays the same; only the newer write time makes `load` open the file again, which
  // puts the position back to 0.
  std::filesystem::last_write_time(dir.path() / "audio.wav",
                                   std::filesystem::last_write_time(dir.path() / "audio.wav") + 1s);
  p.load(shown);
  ASSERT_TRUE(p.audio);
  EXPECT_EQ(p.audio->position(), 0);
  EXPECT_EQ(p.clock, 0);
}

TEST_F(PlayerTest, BadAudioIsAnErrorAndTheLengthComesFromMeta) {
  spit(dir.path() / "audio.wav", support::wav16(std::vector<int16_t>(100), 1, 8000, 24));
  shown.duration = 42;
  Player p(&Sound::open);
  p.load(shown);
  EXPECT_FALSE(p.audio);
  EXPECT_EQ(p.error.value_or(""), "Could not open the audio: not a WAV file the app reads");
  EXPECT_DOUBLE_EQ(p.length, 42);
  // With no audio open, a resuming seek leaves the clock at 0.
  p.seek(true, 10);
  EXPECT_EQ(p.clock, 0);
  std::filesystem::remove(dir.path() / "audio.wav");
  shown.duration.reset();
  shown.id = "r2";
  p.load(shown);
  EXPECT_DOUBLE_EQ(p.length, 60);  // the end of the last turn
}

TEST_F(PlayerTest, SeekFindsTheTurnJustAhead) {
  Player p(&Silent::open);
  p.load(shown);
  // Turn B starts at 5. From 4.97 it is 0.03 s ahead and already counts as current; from 4.9 it is
  // 0.1 s ahead and does not.
  p.seek(false, 4.97);
  EXPECT_EQ(p.current, 1);
  p.seek(false, 4.9);
  EXPECT_EQ(p.current, 0);
  p.seek(false, -3);
  EXPECT_EQ(p.clock, 0);
  p.seek(false, 70);
  EXPECT_EQ(p.clock, 60);
  EXPECT_EQ(p.current, 2);
}

TEST_F(PlayerTest, SoundPlaysThroughTheOutputAtItsRate) {
  Player p(&Sound::open);
  p.load(shown);
  ASSERT_TRUE(p.audio);
  p.rate = 2.0f;
  p.audio->set_rate(2.0f);
  p.seek(true, 10);
  EXPECT_TRUE(p.playing);
  EXPECT_EQ(fake->open_count("output"), 1);
  // One second pulled at rate 2 moves the clock from 10 to 12, inside turn B.
  auto out = fake->pull(16000);  // one second of output
  ASSERT_EQ(out.size(), 16000u);
  EXPECT_NEAR(out[100], 1000 / 32768.0, 1e-6);
  EXPECT_TRUE(p.tick());
  EXPECT_NEAR(p.clock, 12, 0.01);
  EXPECT_EQ(p.current, 1);
  // A call starts: playback pauses and the next tick says so.
  audio::hold_playback(true);
  EXPECT_TRUE(p.tick());
  EXPECT_FALSE(p.playing);
  out = fake->pull(1600);
  EXPECT_EQ(out[5], 0.0f);
  audio::hold_playback(false);
  // Play to the end: ended, and a resuming seek starts again from 0.
  p.seek(true, 59.9);
  // The 0.1 s left lasts 0.05 s at rate 2, so this pull runs past the end.
  fake->pull(16000);
  p.tick();
  EXPECT_FALSE(p.playing);
  EXPECT_TRUE(p.audio->ended());
  EXPECT_EQ(p.clock, 60);
  p.seek(true, 30);
  EXPECT_TRUE(p.playing);
  EXPECT_FALSE(p.audio->ended());
}

// Without an output the play does not start: the player stays paused and
// says why, and a later play that starts lets the reason go.
TEST_F(PlayerTest, NoOutputIsAPlayThatDidNotStart) {
  fake->default_out.reset();
  Player p(&Sound::open);
  p.load(shown);
  p.seek(true, 0);
  EXPECT_FALSE(p.playing);
  EXPECT_EQ(p.play_failed.value_or(""), "Could not play the audio: no sound output");
  // The file itself opened, so the missing output is reported in `play_failed` and not in `error`.
  EXPECT_FALSE(p.error);
  fake->default_out = "speakers";
  p.play();
  EXPECT_TRUE(p.playing);
  EXPECT_FALSE(p.play_failed);
}
