/*
 * Exercises the audio backend against a real PulseAudio daemon, and against a socket that never
 * replies. The fixture builds a fresh daemon for each test, so changing its defaults or unloading
 * a module cannot affect another test. Stream tests count in callbacks what arrives or is asked
 * for, sleep in real time, then compare the counts with loose bounds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/audio/audio.h"
#include "tests/platform/audio_daemon.h"

using testing_audio::Daemon;

class PulseTest : public ::testing::Test {
 protected:
  // The daemon's constructor records failures in `error` instead of throwing; a fatal assertion
  // here keeps the test body from running without a daemon.
  void SetUp() override { ASSERT_TRUE(daemon.error.empty()) << daemon.error; }
  Daemon daemon;
};

TEST_F(PulseTest, ListsMicrophonesButNotMonitorsAndNamesTheDefaults) {
  auto b = audio::pulse(daemon.server);
  auto inputs = b->inputs();
  ASSERT_TRUE(inputs) << inputs.error().full();
  // The daemon also has the sources speakers.monitor and micsink.monitor; a count of one shows
  // that both were filtered out.
  ASSERT_EQ(inputs->size(), 1u);
  EXPECT_EQ((*inputs)[0].id, "mic");
  EXPECT_FALSE((*inputs)[0].name.empty());
  EXPECT_EQ(b->default_input().value_or("?"), "mic");
  EXPECT_EQ(b->default_output().value_or("?"), "speakers");
  auto cfg = b->input_config("mic");
  ASSERT_TRUE(cfg);
  EXPECT_EQ(cfg->format, audio::Format::F32);
  EXPECT_EQ(cfg->channels, 2);
  EXPECT_EQ(cfg->rate, 44100u);
  EXPECT_FALSE(b->input_config("nothing"));
  EXPECT_EQ(b->permission(), audio::Permission::Authorized);
}

TEST_F(PulseTest, DefaultMonitorIsNoMicrophone) {
  ASSERT_EQ(daemon.pactl({"set-default-source", "speakers.monitor"}), 0);
  auto b = audio::pulse(daemon.server);
  EXPECT_FALSE(b->default_input());
}

TEST_F(PulseTest, CapturesInShortBlocksAndReportsALostDevice) {
  auto b = audio::pulse(daemon.server);
  auto cfg = b->input_config("mic");
  ASSERT_TRUE(cfg);
  // The callbacks capture these by reference, so they are declared before the stream and destroyed
  // after it.
  std::mutex m;
  size_t blocks = 0, biggest = 0, bytes = 0;
  std::atomic<bool> failed{false};
  auto s = b->open_input(
      "mic", *cfg,
      [&](const void*, size_t n) {
        std::lock_guard l(m);
        ++blocks;
        bytes += n;
        biggest = std::max(biggest, n);
      },
      [&] { failed = true; });
  ASSERT_TRUE(s) << s.error().full();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  {
    std::lock_guard l(m);
    EXPECT_GT(blocks, 10u);
    // About 20 ms per block; the server's default would be seconds.
    EXPECT_LE(biggest, size_t(0.05 * cfg->rate) * cfg->channels * 4);
    // At 44100 Hz, two channels and 4-byte samples, this asks for over 105840 bytes, half of what
    // 600 ms would bring.
    EXPECT_GT(bytes, size_t(0.3 * cfg->rate) * cfg->channels * 4);
  }
  EXPECT_EQ((*s)->rate(), cfg->rate);
  ASSERT_EQ(daemon.pactl({"unload-module", "module-remap-source"}), 0);
  for (int i = 0; i < 100 && !failed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(failed);
}

TEST_F(PulseTest, CapturesWhatAnOutputPlaysUnderTheCallName) {
  auto b = audio::pulse(daemon.server);
  auto cfg = b->monitor_config("speakers");
  ASSERT_TRUE(cfg);
  std::atomic<size_t> loud{0};
  auto s = b->open_monitor(
      "speakers", *cfg, "kavro call",
      [&](const void* d, size_t n) {
        const float* f = static_cast<const float*>(d);
        // `n` is in bytes, so this visits the float samples of both channels. The half-second
        // stereo tone has about 44100 samples, most of them above 0.1 at its peak of 0.5.
        for (size_t i = 0; i < n / 4; ++i)
          if (std::abs(f[i]) > 0.1f) ++loud;
      },
      [] {});
  ASSERT_TRUE(s) << s.error().full();
  auto tone = daemon.dir / "tone.wav";
  ASSERT_EQ(daemon.run({"/usr/bin/sox", "-q", "-n", "-r", "44100", "-c", "2", tone.string(), "synth", "0.5", "sine",
                        "440", "vol", "0.5"}),
            0);
  ASSERT_EQ(daemon.run({"/usr/bin/paplay", "-d", "speakers", tone.string()}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_GT(loud.load(), 10000u);
}

TEST_F(PulseTest, PlaysThroughThePull) {
  auto b = audio::pulse(daemon.server);
  std::atomic<size_t> frames{0};
  // With one channel, frames and samples are the same number, so filling `n` floats is enough. 500
  // ms at 16000 Hz is 8000 frames; half must be pulled.
  auto s = b->open_output(1, 16000, [&](float* out, size_t n) {
    std::fill_n(out, n, 0.25f);
    frames += n;
  });
  ASSERT_TRUE(s) << s.error().full();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_GT(frames.load(), 4000u);
}

TEST(PulseTimeout, ServerThatNeverAnswersGivesAnErrorInSeconds) {
  testing_audio::StuckServer stuck;
  ASSERT_TRUE(stuck.listening);
  auto t0 = std::chrono::steady_clock::now();
  auto b = audio::pulse(stuck.server);
  auto r = b->inputs();
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_FALSE(r);
  EXPECT_LT(took, std::chrono::seconds(8));
  // No socket exists at this path, so this covers a failed connection rather than a silent server.
  EXPECT_FALSE(audio::pulse("unix:" + (stuck.dir / "none").string())->default_output());
}
