// Whole calls against a real PulseAudio daemon: a tone into the microphone,
// speech out of the speakers, and the mixed file checked with ffprobe.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/audio/audio.h"
#include "record/mix.h"
#include "record/player.h"
#include "record/recorder.h"
#include "tests/platform/audio_daemon.h"
#include "tests/record/support.h"

using record::Event;
using record::Recorded;
using record::Recorder;
using record::RecorderState;
using testing_audio::Daemon;

namespace {

using support::loudest;

// Gives each test its own daemon, a scratch folder, a tone and a spoken sentence, and the helpers
// that drive a Recorder. Nothing reaches the test from the recorder unless `tick` is called, so
// the helpers that wait do so by ticking.
class CallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a daemon that did not come up
    // shows as its own error and not as a failed recording.
    ASSERT_TRUE(daemon.error.empty()) << daemon.error;
    audio::use(audio::pulse(daemon.server));
    tone = dir.path() / "tone.wav";
    speech = dir.path() / "speech.wav";
    // Three seconds of 440 Hz at half volume, in stereo at 44,100 Hz. The side files are read as
    // single samples at 48,000 a second, so this sound has to be converted on its way.
    ASSERT_EQ(daemon.run({"/usr/bin/sox", "-q", "-n", "-r", "44100", "-c", "2", tone.string(), "synth", "3", "sine",
                          "440", "vol", "0.5"}),
              0);
    ASSERT_EQ(daemon.run({"/usr/bin/espeak-ng", "-w", speech.string(),
                          "Hello, this is the other side of the call. We are checking the recorder."}),
              0);
  }
  void TearDown() override { audio::use(nullptr); }

  // Ticks about 15 times a second for at least `seconds` of real time. Events are dropped when
  // `events` is null, so a caller that needs the outcome must pass a vector.
  void tick_for(Recorder& r, double seconds, std::vector<Event>* events = nullptr) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      for (auto& e : r.tick())
        if (events) events->push_back(std::move(e));
      std::this_thread::sleep_for(std::chrono::milliseconds(66));
    }
  }

  template <class F>
  void tick_until(Recorder& r, F done, double seconds, std::vector<Event>* events = nullptr) {
    // Each turn of the loop ticks for one 66 ms slice and then asks `done` again. The fatal assert
    // only leaves this helper; a caller that must not go on has to check for it.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) tick_for(r, 0.066, events);
    ASSERT_TRUE(done()) << "timed out";
  }

  // Plays the files (each with its output) while ticking, until all end.
  void play(Recorder& r, const std::vector<std::pair<std::string, std::filesystem::path>>& files) {
    // All players are spawned before the first is waited for, so the files sound together on their
    // outputs.
    std::vector<process::Child> players;
    for (auto& [sink, file] : files) players.push_back(daemon.spawn({"/usr/bin/paplay", "-d", sink, file.string()}));
    for (auto& p : players) {
      // Stays -1 if the player is still running at the deadline, so a hung paplay fails the check
      // below just as a bad exit does.
      int rc = -1;
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!Daemon::ended(p, &rc) && std::chrono::steady_clock::now() < end) tick_for(r, 0.066);
      EXPECT_EQ(rc, 0) << "paplay failed";
    }
  }

  // Waits for the start to be over, not for Recording, so a start that falls back to Idle fails at
  // once and not after 15 s. Tests wrap the call in ASSERT_NO_FATAL_FAILURE because they use
  // `r.session()` right after it.
  void begin(Recorder& r) {
    r.start(std::nullopt);
    tick_until(r, [&] { return r.state() != RecorderState::Starting; }, 15);
    ASSERT_EQ(r.state(), RecorderState::Recording);
  }

  // Stops the call and returns the Recorded event that comes while saving. The 60 s leave time for
  // the mix to be encoded. Without such an event the test is marked failed and an empty Recorded
  // is returned, so callers get no path to work with.
  Recorded finish(Recorder& r) {
    r.stop();
    std::vector<Event> events;
    tick_until(r, [&] { return r.state() == RecorderState::Idle; }, 60, &events);
    for (auto& e : events)
      if (auto* rec = std::get_if<Recorded>(&e.what)) return *rec;
    ADD_FAILURE() << "no recording came out";
    return {};
  }

  Daemon daemon;
  TempDir dir;
  std::filesystem::path tone, speech;
};

}  // namespace

TEST_F(CallTest, RecordsTheMicrophoneAndTheSpeakersIntoOneAacFile) {
  Recorder r(dir.path() / "calls");
  ASSERT_NO_FATAL_FAILURE(begin(r));
  // Taken while the session is there; the paths of both sides and of the mix are built from it
  // after the stop.
  auto base = r.session()->base();
  // A source output is PulseAudio's name for a capture stream, so the recorder's stream must be
  // listed here under its own name.
  auto outputs = daemon.capture({"/usr/bin/pactl", "list", "source-outputs"});
  EXPECT_NE(outputs.find("kavro call"), std::string::npos) << outputs;
  std::vector<Event> events;
  // Half a second before and after the 3 s tone makes about 4 s of call, which is why a duration
  // above 3.5 is asked for below.
  tick_for(r, 0.5, &events);
  play(r, {{"micsink", tone}, {"speakers", speech}});
  tick_for(r, 0.5, &events);
  for (auto& e : events) EXPECT_FALSE(std::holds_alternative<Event::Warning>(e.what));
  auto rec = finish(r);
  ASSERT_EQ(rec.path, mix::with(base, "m4a"));
  EXPECT_FALSE(rec.missing) << *rec.missing;

  int rc = -1;
  // The `file:` prefix keeps ffprobe from taking a colon in the path as the end of a protocol
  // name.
  auto probe = daemon.capture({"/usr/bin/ffprobe", "-v", "error", "-show_entries",
                               "stream=codec_name,channels:format=duration", "-of", "default=noprint_wrappers=1",
                               "file:" + rec.path.string()},
                              &rc);
  ASSERT_EQ(rc, 0) << probe;
  EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
  EXPECT_NE(probe.find("channels=1"), std::string::npos) << probe;
  auto at = probe.find("duration=");
  ASSERT_NE(at, std::string::npos) << probe;
  // Skips the nine characters of `duration=`; `stod` stops reading at the end of the number.
  double duration = std::stod(probe.substr(at + 9));
  EXPECT_GT(duration, 3.5);
  EXPECT_NEAR(duration, rec.duration, 0.2);

  auto mic = side::read(mix::with(base, "mic.wav")).value();
  auto mac = side::read(mix::with(base, "mac.wav")).value();
  // The sides may differ by 0.3 s, which is 14,400 samples.
  EXPECT_NEAR(double(mic.size()), double(mac.size()), 0.3 * 48000);
  // The tone (0.5 peak: rms about 0.35) and speech are each on their own side.
  EXPECT_GT(loudest(mic), 0.25);
  // Speech is much quieter than the tone, so this bound only has to tell it from silence.
  EXPECT_GT(loudest(mac), 0.02);
  EXPECT_EQ(support::mode_of(mix::with(base, "mic.wav")), 0600u);
}

// The default output moves to a new sink in the middle of a call, and what plays there must land
// in the same computer side file.
TEST_F(CallTest, FollowsTheDefaultOutputToAHeadset) {
  Recorder r(dir.path() / "calls");
  ASSERT_NO_FATAL_FAILURE(begin(r));
  auto base = r.session()->base();
  tick_for(r, 1);
  ASSERT_EQ(daemon.pactl({"load-module", "module-null-sink", "sink_name=headset"}), 0);
  // A second reader stays on the new sink's monitor until the call is over. What it writes is not
  // looked at.
  auto keeper = daemon.spawn({"/usr/bin/parecord", "--latency-msec=10", "--raw", "-d", "headset.monitor",
                              (dir.path() / "headset.keep").string()});
  ASSERT_EQ(daemon.pactl({"set-default-sink", "headset"}), 0);
  // The recorder notices the new default while ticking, so speech is played only once the session
  // names the headset as its output.
  tick_until(r, [&] { return r.session() && r.session()->output() == "headset"; }, 10);
  // Marks where the file ends before the speech. Samples the writer still holds at this moment
  // land behind the mark, which does no harm as nothing has played yet.
  double before = side::read(mix::with(base, "mac.wav")).value().size();
  play(r, {{"headset", speech}});
  tick_for(r, 0.5);
  auto rec = finish(r);
  keeper.kill(SIGTERM);
  Daemon::wait(keeper);
  auto mac = side::read(mix::with(base, "mac.wav")).value();
  // Keeps only what was written after the mark. The `min` stops the start from passing the end
  // should the final file be shorter.
  std::vector<float> after(mac.begin() + static_cast<long>(std::min<double>(before, mac.size())), mac.end());
  EXPECT_GT(loudest(after), 0.02);
  EXPECT_TRUE(std::filesystem::exists(rec.path));
}

// A call started while a recording plays records none of it: holding
// playback drops what the playback stream still held before the capture of
// the computer's sound begins, so its side is silent where nothing else
// played.
TEST_F(CallTest, ACallStartedWhileARecordingPlaysRecordsNoneOfIt) {
  auto loud = dir.path() / "loud.wav";
  ASSERT_EQ(daemon.run({"/usr/bin/sox", "-q", "-n", "-r", "48000", "-c", "1", "-b", "16", loud.string(), "synth", "20",
                        "sine", "440", "vol", "0.5"}),
            0);
  // The waits of 400, 470 and 540 ms let the call start at different points of the playback
  // stream's buffering. The 20 s tone would still be sounding if the hold did not stop it.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto sound = Sound::open(loud);
    ASSERT_TRUE(sound) << sound.error();
    ASSERT_TRUE((*sound)->play()) << "playback did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(400 + 70 * round));
    Recorder r(dir.path() / ("calls" + std::to_string(round)));
    ASSERT_NO_FATAL_FAILURE(begin(r));
    auto base = r.session()->base();
    tick_for(r, 0.6);
    finish(r);
    auto mac = side::read(mix::with(base, "mac.wav")).value();
    // At least a quarter of a second must have been captured, or an empty side would pass as a
    // silent one.
    ASSERT_GT(mac.size(), 12000u);
    float peak = 0;
    // `first` starts past the end and `last` at 0, so the first loud sample sets both. They only
    // serve the failure message, to show where the leftover sound lies.
    size_t first = mac.size(), last = 0;
    for (size_t i = 0; i < mac.size(); ++i) {
      peak = std::max(peak, std::fabs(mac[i]));
      if (std::fabs(mac[i]) > 0.01f) {
        first = std::min(first, i);
        last = i;
      }
    }
    EXPECT_LT(peak, 0.01f) << "sound from " << double(first) / 48000 << " s to " << double(last) / 48000 << " s";
    // The arrow reaches the pointer inside the result, so this destroys the Sound before the next
    // round opens its own.
    sound->reset();
  }
}

// A server that takes connections and then gets stuck must not hold the start for long. The loop
// allows 30 s while the check asks for 8, so a slow start is reported as a failure and does not
// hang the run. The outcome must be one message and a return to Idle.
TEST(StuckServer, StartGivesUpWithinSeconds) {
  testing_audio::StuckServer stuck;
  ASSERT_TRUE(stuck.listening);
  TempDir dir;
  audio::use(audio::pulse(stuck.server));
  Recorder r(dir.path() / "calls");
  auto t0 = std::chrono::steady_clock::now();
  r.start(std::nullopt);
  std::vector<Event> events;
  while (r.state() == RecorderState::Starting && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(30)) {
    for (auto& e : r.tick()) events.push_back(std::move(e));
    std::this_thread::sleep_for(std::chrono::milliseconds(66));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
  ASSERT_EQ(r.state(), RecorderState::Idle);
  ASSERT_EQ(events.size(), 1u);
  auto* m = std::get_if<Event::Message>(&events[0].what);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->text.starts_with("Couldn't start recording: no microphone found.")) << m->text;
  audio::use(nullptr);
}

// A recording killed while both sides take in sound keeps all of it but its
// last moments: the side's write buffer (8,192 bytes, 43 ms) and what the
// sound thread's rest holds back (one capture fragment, 50 ms), 93 ms in all.
// What each side took in is followed through the recording's own reports;
// the loss is counted from the most caught-up report, so the server's own
// latency, the same at every moment, is not counted.
TEST_F(CallTest, AKilledRecordingLosesAtMostItsBufferAndOneFragment) {
  constexpr double kBoundMs = 43 + 50;
  // Scheduling on a busy machine: the sound thread or the reports run late.
  constexpr double kSlackMs = 30;
  auto tone_file = dir.path() / "long.wav";
  ASSERT_EQ(daemon.run({"/usr/bin/sox", "-q", "-n", "-r", "48000", "-c", "1", tone_file.string(), "synth", "60", "sine",
                        "440", "vol", "0.5"}),
            0);
  std::vector<process::Child> players;
  // Both sides are fed before any recording starts, and the 60 s tone is meant to outlast all
  // three rounds.
  for (const char* sink : {"micsink", "speakers"})
    players.push_back(daemon.spawn({"/usr/bin/paplay", "-d", sink, tone_file.string()}));
  double worst = 0;
  for (int round = 0; round < 3; ++round) {
    auto calls = dir.path() / ("calls" + std::to_string(round));
    // The recording runs in a process of its own, so the kill ends it without any of its closing
    // steps.
    auto cmd = daemon.command({KAVRO_KILL_RECORDING, calls.string()});
    cmd.out = process::Stdio::Pipe;
    auto child = process::Child::spawn(cmd);
    ASSERT_TRUE(child) << child.error().full();
    // Per side, the most caught-up report: samples in, less the clock's samples.
    double best[2] = {-1e300, -1e300};
    auto first = std::optional<double>();
    std::string line;
    // About three seconds of reports, the kill at a moment of its own after the last.
    auto deadline = process::Clock::now() + std::chrono::seconds(30);
    // Compares the child's timestamps with this process's steady clock. That works because on
    // Linux the steady clock counts from the same point in every process.
    while (!first || std::chrono::steady_clock::now().time_since_epoch() < std::chrono::duration<double>(*first + 3)) {
      ASSERT_EQ(child->read_line(line, deadline), process::ReadResult::Line) << "the recording reported nothing";
      long long ns = 0;
      unsigned long long mic = 0, mac = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lld %llu %llu", &ns, &mic, &mac), 3) << line;
      double t = ns * 1e-9;
      if (!first) first = t;
      if (t - *first < 1) continue;  // both sides settle first
      // Takes the clock's samples off the count, which leaves an offset that stays level while
      // sound arrives steadily. A report that runs late gives a lower offset, so the maximum is
      // the report least behind.
      best[0] = std::max(best[0], double(mic) - t * side::kRate);
      best[1] = std::max(best[1], double(mac) - t * side::kRate);
    }
    // Waits of 17, 34 and 51 ms put each kill at another point of the buffer's filling.
    std::this_thread::sleep_for(std::chrono::milliseconds(17 * (round + 1)));
    double killed_at = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    child->kill_and_wait();
    int side_index = 0;
    for (const char* ext : {"mic.wav", "mac.wav"}) {
      std::filesystem::path file;
      // The child names its files itself, so each side is found by its ending.
      for (const auto& e : std::filesystem::directory_iterator(calls))
        if (e.path().string().ends_with(ext)) file = e.path();
      ASSERT_FALSE(file.empty()) << "no " << ext << " in " << calls;
      // What follows the header is four bytes a sample.
      double in_file = double(std::filesystem::file_size(file) - side::kHeader) / 4;
      // The offset turns the time of the kill into the samples taken in by then. With 96,000
      // samples reported at 100 s the offset is -4,704,000; a kill at 100.5 s then expects
      // 120,000, and a file of 117,000 has lost 3,000, or 62.5 ms. The index steps with the
      // endings, so `mic.wav` must stay first, as in `best`.
      double lost_ms = (killed_at * side::kRate + best[side_index++] - in_file) * 1000 / side::kRate;
      EXPECT_LE(lost_ms, kBoundMs + kSlackMs) << ext << " in round " << round;
      worst = std::max(worst, lost_ms);
    }
  }
  std::printf("the most a kill lost: %.1f ms (bound %.0f ms)\n", worst, kBoundMs);
  // All players get the signal before any is waited for, so they end side by side.
  for (auto& p : players) p.kill(SIGTERM);
  for (auto& p : players) Daemon::wait(p);
}
