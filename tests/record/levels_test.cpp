/*
 * Checks how audio becomes the level strip of a recording. Wav::open reads the samples,
 * levels::load takes levels.json or works the levels out from audio.wav in the same folder, and
 * levels::strip lays levels and speaker turns out as lanes and bars. The load tests write real
 * files and set their times; the strip tests build speakers and turns in memory and compare exact
 * pixels.
 */
#include "record/levels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "core/files.h"

#include "tests/record/support.h"
#include "tests/record/wav_support.h"


namespace {

// Times are set by hand, because two files written in a row could get the same time and hide which
// one is newer.
void touch(const std::filesystem::path& p, std::chrono::seconds offset) {
  std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() + offset);
}

}  // namespace

TEST(Wav, ReadsSixteenBitFilesAndRefusesOthers) {
  TempDir t;
  auto p = t.path() / "audio.wav";
  spit(p, support::wav16(std::vector<int16_t>(180 * 16000), 1, 16000));
  auto w = Wav::open(p);
  ASSERT_TRUE(w);
  EXPECT_DOUBLE_EQ(w->duration(), 180);
  // Data declared longer than the file: up to the end of the file.
  spit(p, support::wav16(std::vector<int16_t>(400), 2, 8000, 16, 100000));
  w = Wav::open(p);
  ASSERT_TRUE(w);
  // 400 samples in 2 channels make 200 frames, whatever the header claims.
  EXPECT_EQ(w->frames(), 200u);
  for (uint16_t bits : {24, 32}) {
    spit(p, support::wav16(std::vector<int16_t>(400), 1, 8000, bits));
    EXPECT_FALSE(Wav::open(p)) << bits;
  }
  spit(p, "RIFF....WAVE");
  EXPECT_FALSE(Wav::open(p));
  EXPECT_FALSE(Wav::open(t.path() / "none.wav"));
}

TEST(Levels, UseACurrentLevelsFileElseComputeFromTheAudio) {
  TempDir t;
  std::vector<int16_t> s(48000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 32000 / s.size());
  spit(t.path() / "audio.wav", support::wav16(s, 1, 48000));
  spit(t.path() / "levels.json", "[0.2, 0.9]");
  touch(t.path() / "audio.wav", std::chrono::seconds(-10));
  // Equal times still count as current; one second older, below, and the levels are computed
  // again.
  touch(t.path() / "levels.json", std::chrono::seconds(-10));
  EXPECT_EQ(levels::load(t.path()).value(), (std::vector<float>{0.2f, 0.9f}));
  touch(t.path() / "levels.json", std::chrono::seconds(-11));
  auto computed = levels::load(t.path()).value();
  ASSERT_EQ(computed.size(), 1000u);
  // The ramp climbs from 0 to 31999, so the quiet start gets 0.12 and the loud end 1.0.
  EXPECT_FLOAT_EQ(computed.front(), 0.12f);
  EXPECT_FLOAT_EQ(computed.back(), 1.0f);
  // Bare NaN outside strings is read as null.
  spit(t.path() / "levels.json", "[0.5, NaN]");
  // The file was just written, so it is newer than the audio and is used again.
  auto v = levels::load(t.path()).value();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[0], 0.5f);
  // A levels file over the cap of a recording's files is not read: the
  // levels come from the audio.
  {
    std::ofstream big(t.path() / "levels.json", std::ios::binary);
    big << "[0.2, 0.9";
    const std::string spaces(1 << 20, ' ');
    // Writes one block more than the cap holds, so the file is over it even when the cap is a
    // whole number of blocks. Spaces keep the JSON valid, leaving size as the only reason to
    // refuse it.
    for (size_t i = 0; i <= files::size_cap(t.path() / "levels.json") / spaces.size(); ++i) big << spaces;
    big << "]";
  }
  EXPECT_EQ(levels::load(t.path()).value().size(), 1000u);
}

TEST(Levels, SilenceGivesHalfAndNoAudioGivesNone) {
  TempDir t;
  spit(t.path() / "audio.wav", support::wav16(std::vector<int16_t>(8000), 1, 8000));
  auto v = levels::load(t.path()).value();
  ASSERT_EQ(v.size(), 1000u);
  for (float x : v) ASSERT_EQ(x, 0.5f);
  std::filesystem::remove(t.path() / "audio.wav");
  EXPECT_FALSE(levels::load(t.path()));
}

namespace {

Speaker speaker(const char* label, const char* display, bool own) {
  Speaker s;
  s.label = label;
  s.display = display;
  s.is_owner = own;
  return s;
}

library::Turn turn(int64_t i, double start, double end, const char* who) {
  library::Turn t;
  t.i = i;
  t.start = start;
  t.end = end;
  t.speaker = who;
  return t;
}

// S1 has no turn yet still gets a lane; S9 has a turn but no speaker, so it gets no bar.
levels::Shown three_speakers() {
  levels::Shown r;
  r.speakers = {speaker("S2", "Bob", false), speaker("S1", "Me", true), speaker("S0", "Ann", false)};
  r.turns = std::vector<library::Turn>{turn(0, 10, 10.1, "S0"), turn(1, 20, 30, "S2"), turn(2, 40, 41, "S9")};
  return r;
}

}  // namespace

TEST(Strip, LanesPutTheUserFirstThenByLabel) {
  auto s = levels::strip(three_speakers(), std::nullopt, 600, 600);
  ASSERT_EQ(s.lanes.size(), 3u);
  EXPECT_EQ(s.lanes[0].name, "you");
  EXPECT_TRUE(s.lanes[0].own);
  EXPECT_EQ(s.lanes[1].name, "Ann");
  EXPECT_EQ(s.lanes[2].name, "Bob");
  EXPECT_EQ(s.thickness, 6);
  // One bar per turn with a lane; a short turn is still 2 pixels wide.
  ASSERT_EQ(s.bars.size(), 2u);
  // One pixel is one second here; lanes are 9 pixels apart, and the 0.1 s turn is widened to 2.
  EXPECT_EQ(s.bars[0], (levels::LaneBar{10, 10.5f, 2, 6, 0}));
  EXPECT_EQ(s.bars[1], (levels::LaneBar{20, 19.5f, 10, 6, 1}));
}

TEST(Strip, WithLevelsColumnsFollowTheTurnUnderTheirMiddle) {
  levels::Shown r;
  r.speakers = {speaker("A", "Ann", false)};
  r.turns = std::vector<library::Turn>{turn(0, 0, 10, "A"), turn(1, 50, 60, "A")};
  std::vector<float> lv(100, 0.5f);
  // 100 s over 300 pixels: column c covers 1 s, its middle at c + 0.5.
  auto s = levels::strip(r, lv, 100, 300);
  EXPECT_EQ(s.thickness, 12);
  auto has = [&](float x) {
    for (auto& b : s.bars)
      if (b.x == x) return true;
    return false;
  };
  EXPECT_TRUE(has(3 * 10));   // middle 10.5: 0.5 s after the end
  EXPECT_FALSE(has(3 * 11));  // middle 11.5: 1.5 s after
  EXPECT_TRUE(has(3 * 55));
  auto first = s.bars.front();
  // Level 0.5 of thickness 12 gives height 6, centred by moving down 3; the bar takes 2 of its
  // column's 3 pixels.
  EXPECT_EQ(first, (levels::LaneBar{0, 1.5f + 3, 2, 6, 0}));
  EXPECT_TRUE(levels::strip(r, lv, 0, 300).bars.empty());
  EXPECT_TRUE(levels::strip(r, lv, 100, 2).bars.empty());
  EXPECT_EQ(levels::strip(r, lv, 100, 2).lanes.size(), 1u);
}
