/*
 * Drives whole calls through a Recorder on a fake audio backend and checks states, events, side
 * files and the mix. Recording time is `g_now`, which the tests move by hand, while opening,
 * reopening and saving run on threads in real time. So the fixture has two kinds of waiting: `run`
 * and `tick_at` move the clock, `tick_until` lets real time pass. Events come out of `tick`, and a
 * test must collect them there to see them. A recorder that has started is stopped before the next
 * one takes its place.
 */
#include "record/recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/fake.h"
#include "record/mix.h"
#include "tests/record/support.h"

namespace record {

// Names in failure messages.
void PrintTo(RecorderState s, std::ostream* os) {
  // Indexed by the enumerator's value, so the names must keep the order of RecorderState. The
  // function stands in `record` so that gtest finds it by the argument's namespace.
  static const char* names[] = {"Idle", "Starting", "Recording", "Saving"};
  *os << names[static_cast<int>(s)];
}
void PrintTo(RecorderWarning w, std::ostream* os) {
  // In the order of RecorderWarning, for the same reason.
  static const char* names[] = {"MicNotRecorded", "MacNotRecorded", "MicSilent", "NoMacSound"};
  *os << names[static_cast<int>(w)];
}

}  // namespace record

namespace {

using record::Event;
using record::Recorded;
using record::Recorder;
using record::RecorderState;
using record::RecorderWarning;
using Warnings = std::vector<RecorderWarning>;

using support::g_now;

// Holds the fake backend, a scratch folder and the helpers that take a Recorder through a call. A
// test changes `fake` to unplug devices, move defaults or refuse to open.
class RecorderTest : public ::testing::Test {
 protected:
  // Also called by hand at the top of table-driven loops, so that no case sees the devices or open
  // counts of the one before.
  void SetUp() override { fake = audio.reset(); }

  // Ticks (with a little real time for the threads) until `done` holds.
  template <class F>
  std::vector<Event> tick_until(Recorder& r, F done, int ms = 10000) {
    std::vector<Event> all;
    // The limit is real time and not `g_now`: this helper waits for threads, and the recording
    // clock stands still meanwhile.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
      for (auto& e : r.tick()) all.push_back(std::move(e));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(done()) << "timed out";
    return all;
  }

  // Runs the call for `seconds` of recording clock in 10 ms steps, feeding
  // the sides that `feed` names, ticking every 66 ms.
  std::vector<Event> run(Recorder& r, double seconds, float mic, float mac, const std::string& mic_id = "builtin",
                         const std::string& out = "speakers") {
    std::vector<Event> all;
    // Adding 0.5 rounds to the nearest step. 0.29 * 100 comes out just under 29 in floating point
    // and would otherwise be cut to 28.
    int steps = static_cast<int>(seconds * 100 + 0.5);
    for (int i = 0; i < steps; ++i) {
      g_now = g_now + 0.01;
      // A negative level means the device delivers nothing at all, while 0 delivers samples of
      // silence. The recorder warns of these two differently.
      if (mic >= 0) {
        // The id must be one the fake still lists, since the result is used without a check. Tests
        // that unplug a microphone pass -1 for it.
        auto cfg = *fake->input_config(mic_id);
        if (cfg.format == audio::Format::I16) {
          // 441 frames are 10 ms at 44,100 Hz, so the amount of sound keeps pace with the clock
          // step.
          std::vector<int16_t> b(441 * cfg.channels, static_cast<int16_t>(mic * 32767));
          fake->push(mic_id, b.data(), b.size() * 2);
        } else {
          fake->push(mic_id, std::vector<float>(480, mic));
        }
      }
      // 960 floats are 480 stereo frames, 10 ms at 48,000 Hz.
      if (mac >= 0) fake->push("monitor:" + out, std::vector<float>(960, mac));
      // Ticks on each seventh step, every 70 ms of recording clock. Steps left over at the end go
      // without a tick: one second is 100 steps and 14 ticks, with two steps still unseen by the
      // recorder.
      if (i % 7 == 6) {
        for (auto& e : r.tick()) all.push_back(std::move(e));
        // Let a reopen thread finish before the clock runs on.
        if (r.session() && r.session()->reopening()) {
          r.session()->wait_for_reopen();
          // The tick after the wait lets the recorder take up the reopened stream, so the sound
          // pushed in the next step has somewhere to go.
          for (auto& e : r.tick()) all.push_back(std::move(e));
        }
      }
    }
    return all;
  }

  // Starts without a chosen microphone, so the default input is used, and waits for the opening to
  // finish.
  void start(Recorder& r) {
    r.start(std::nullopt);
    EXPECT_EQ(r.state(), RecorderState::Starting);
    tick_until(r, [&] { return r.state() != RecorderState::Starting; });
    ASSERT_EQ(r.state(), RecorderState::Recording);
  }

  // Returns the events of the saving, in which tests look for Recorded or StopFailed. Thirty
  // seconds are allowed because the encoder is a real program.
  std::vector<Event> stop(Recorder& r) {
    r.stop();
    EXPECT_EQ(r.state(), RecorderState::Saving);
    return tick_until(r, [&] { return r.state() == RecorderState::Idle; }, 30000);
  }

  // Sets the recording clock to `t` and ticks once.
  std::vector<Event> tick_at(Recorder& r, double t) {
    // Sets the clock without feeding any sound, which lets a test step to either side of a
    // threshold.
    g_now = t;
    auto events = r.tick();
    if (r.session() && r.session()->reopening()) {
      r.session()->wait_for_reopen();
      for (auto& e : r.tick()) events.push_back(std::move(e));
    }
    return events;
  }

  // The sample value whose blocks a side writer measures at `level`.
  static float at_level(double level) { return static_cast<float>(std::pow(10.0, (level * 50 - 50) / 20)); }

  // Keeps the kinds in the order they came and leaves other events out, so one comparison checks
  // both which warnings came and how often.
  static Warnings warnings(const std::vector<Event>& events) {
    Warnings out;
    for (const auto& e : events)
      if (auto* w = std::get_if<Event::Warning>(&e.what)) out.push_back(w->kind);
    return out;
  }

  // The 16-bit stereo format at 44,100 Hz is what the I16 branch of `run` feeds, so these calls
  // also pass through conversion and resampling.
  support::FakeAudio audio{{audio::Format::I16, 2, 44100}};
  std::shared_ptr<audio::Fake> fake;
  TempDir dir;
};

}  // namespace

// The plain case from start to mix: both sides get 10 s of steady sound, and the test follows file
// modes, levels, lengths, the playback hold and the closing of the streams.
TEST_F(RecorderTest, RecordsBothSidesOnOneClockAndMixesThemOnStop) {
  Recorder r(dir.path() / "calls");
  start(r);
  EXPECT_TRUE(audio::playback_held());
  r.start(std::nullopt);  // ignored while recording
  EXPECT_EQ(r.state(), RecorderState::Recording);
  auto base = r.session()->base();
  EXPECT_TRUE(base.filename().string().ends_with(" call"));
  EXPECT_EQ(support::mode_of(dir.path() / "calls"), 0700u);
  EXPECT_EQ(support::mode_of(mix::with(base, "mic.wav")), 0600u);
  auto events = run(r, 10, 0.2f, 0.1f);
  EXPECT_TRUE(warnings(events).empty());
  // On the scale of `at_level`, 0.2 is about -14 dB or level 0.72, and 0.1 is -20 dB or level 0.6,
  // so both bounds leave room.
  EXPECT_GT(r.mic_level(), 0.5);
  EXPECT_GT(r.mac_level(), 0.3);
  events = stop(r);
  ASSERT_EQ(events.size(), 1u);
  auto* rec = std::get_if<Recorded>(&events[0].what);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->path, mix::with(base, "m4a"));
  EXPECT_TRUE(std::filesystem::exists(rec->path));
  EXPECT_NEAR(rec->duration, 10, 0.05);
  EXPECT_FALSE(rec->missing);
  EXPECT_NEAR(static_cast<double>(side::read(mix::with(base, "mic.wav"))->size()),
              static_cast<double>(side::read(mix::with(base, "mac.wav"))->size()), 960);
  EXPECT_FALSE(audio::playback_held());
  EXPECT_EQ(fake->open_count("builtin"), 0);
  EXPECT_EQ(fake->open_count("monitor:speakers"), 0);
  auto opened = fake->history();
  // One open for the microphone and one for the computer's sound; more would mean a stream was
  // reopened during a steady call.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].name, "kavro call");
}

// A stop that comes before the recording runs is ignored, so the call still reaches Recording and
// needs a second stop.
TEST_F(RecorderTest, StopWhileStartingDoesNothing) {
  Recorder r(dir.path() / "calls");
  r.start(std::nullopt);
  r.stop();
  EXPECT_EQ(r.state(), RecorderState::Starting);
  tick_until(r, [&] { return r.state() == RecorderState::Recording; });
  stop(r);
}

// Each way a start can fail must end in Idle with a single message. It must also leave no files,
// no open microphone and playback released.
TEST_F(RecorderTest, FailedStartsSayWhyAndLeaveNoSideFiles) {
  struct Case {
    std::function<void(audio::Fake&)> setup;
    std::string text;
  } cases[] = {
      {[](audio::Fake& f) { f.input_list[0].opens = false; },
       "Couldn't start recording: the input builtin can't be opened"},
      {[](audio::Fake& f) {
         f.input_list.clear();
         f.default_in.reset();
       },
       "Couldn't start recording: no microphone found."},
      {[](audio::Fake& f) { f.input_list[0].config.format = audio::Format::I24; },
       "Couldn't start recording: the microphone sends I24 samples, which kavro doesn't read."},
      {[](audio::Fake& f) { f.monitor_opens = false; },
       "Couldn't start recording: the computer's sound can't be read (the output speakers can't be captured)."},
      {[](audio::Fake& f) { f.allowed = audio::Permission::Denied; },
       "kavro can't use the microphone."},
      {[](audio::Fake& f) {
         f.allowed = audio::Permission::NotDetermined;
         f.answer = false;
       },
       "kavro can't use the microphone."},
  };
  for (auto& c : cases) {
    SetUp();
    // Changes the fresh fake before the recorder exists, so the start already meets the broken
    // setup.
    c.setup(*fake);
    Recorder r(dir.path() / "calls");
    r.start(std::nullopt);
    auto events = tick_until(r, [&] { return r.state() == RecorderState::Idle; });
    ASSERT_EQ(events.size(), 1u);
    auto* m = std::get_if<Event::Message>(&events[0].what);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, c.text);
    std::error_code ec;
    // A start that fails early may not have made the folder at all. `is_empty` then sets `ec`,
    // which counts as just as clean.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "calls", ec) || ec) << c.text;
    EXPECT_EQ(fake->open_count("builtin"), 0);
    EXPECT_FALSE(audio::playback_held());
  }
}

TEST_F(RecorderTest, AskingForPermissionThatIsGrantedRecords) {
  fake->allowed = audio::Permission::NotDetermined;
  Recorder r(dir.path() / "calls");
  start(r);
  EXPECT_EQ(fake->requests, 1);
  stop(r);
}

// An output that plays nothing is not a lost one: the stream stays open and the side is filled
// with silence to keep up with the clock. What the user gets is NoMacSound, given once although
// the silence goes on.
TEST_F(RecorderTest, SilentComputerOnAnUnchangedOutputStaysOnTheClock) {
  Recorder r(dir.path() / "calls");
  start(r);
  auto base = r.session()->base();
  // The user talks for 65 s while the computer plays nothing.
  auto events = run(r, 65, 0.5f, -1);
  EXPECT_EQ(warnings(events), Warnings{RecorderWarning::NoMacSound});
  EXPECT_EQ(r.warning(), RecorderWarning::NoMacSound);
  EXPECT_EQ(fake->history().size(), 2u);  // no reopen
  // Sound from the computer clears it without an event.
  events = run(r, 0.2, 0.5f, 0.5f);
  EXPECT_TRUE(warnings(events).empty());
  EXPECT_EQ(r.warning(), std::nullopt);
  events = stop(r);
  auto* rec = std::get_if<Recorded>(&events.at(0).what);
  ASSERT_TRUE(rec);
  EXPECT_FALSE(rec->missing);
  auto mac = side::read(mix::with(base, "mac.wav")).value();
  // The 65 s without any samples and the 0.2 s of sound must both be in the file, or the two sides
  // would drift apart in the mix.
  EXPECT_NEAR(static_cast<double>(mac.size()) / 48000, 65.2, 0.3);
}

// Follows a microphone from unplugging through a silent replacement to sound again, and checks
// that the gap is filled, warned about and reported.
TEST_F(RecorderTest, LostMicrophoneIsReopenedOnTheDefaultAndWarnedAbout) {
  Recorder r(dir.path() / "calls");
  start(r);
  auto base = r.session()->base();
  run(r, 5, 0.2f, 0.1f);
  // Unplugged: the stream errors and the default moves to the headset.
  {
    // The recorder's threads read the same lists, so they change under the lock. It is released
    // before `fail` is called.
    std::lock_guard l(fake->lock);
    fake->input_list.erase(fake->input_list.begin());
    fake->default_in = "usb";
  }
  fake->fail("builtin");
  auto events = run(r, 1.5, -1, 0.1f);
  EXPECT_EQ(fake->open_count("usb"), 1);
  // The headset delivers nothing for a while: MicNotRecorded after 6 s.
  events = run(r, 6, -1, 0.1f);
  EXPECT_EQ(warnings(events), Warnings{RecorderWarning::MicNotRecorded});
  events = run(r, 2, 0.3f, 0.1f, "usb");
  EXPECT_TRUE(warnings(events).empty());
  EXPECT_EQ(r.warning(), std::nullopt);
  events = stop(r);
  auto* rec = std::get_if<Recorded>(&events.at(0).what);
  ASSERT_TRUE(rec);
  ASSERT_TRUE(rec->missing);
  // The gap is 1.5 s and 6 s, 7.5 s in all, and is shown in whole seconds as 0:07.
  EXPECT_EQ(*rec->missing, "This recording is missing your microphone for 0:07.");
  auto mic = side::read(mix::with(base, "mic.wav")).value();
  // 5 + 1.5 + 6 + 2 seconds: the gap is kept as silence, so later speech stays at its own time.
  EXPECT_NEAR(static_cast<double>(mic.size()) / 48000, 14.5, 0.1);
}

// With no microphone chosen at the start, the recording follows the default input: the new one is
// opened and the old one closed within 1.2 s of recording clock.
TEST_F(RecorderTest, NewDefaultInputMovesAnUnchosenMicrophone) {
  Recorder r(dir.path() / "calls");
  start(r);
  run(r, 4, 0.2f, 0.1f);
  fake->default_in = "usb";
  run(r, 1.2, 0.2f, 0.1f);
  EXPECT_EQ(fake->open_count("usb"), 1);
  EXPECT_EQ(fake->open_count("builtin"), 0);
  EXPECT_EQ(r.session()->mic_id(), "usb");
  stop(r);
}

// The same for the computer's side, where the capture moves to the monitor of the new default
// output.
TEST_F(RecorderTest, NewDefaultOutputMovesTheComputerCapture) {
  Recorder r(dir.path() / "calls");
  start(r);
  run(r, 4, 0.2f, 0.1f);
  fake->default_out = "headset";
  run(r, 1.2, 0.2f, 0.1f);
  EXPECT_EQ(fake->open_count("monitor:headset"), 1);
  EXPECT_EQ(fake->open_count("monitor:speakers"), 0);
  EXPECT_EQ(r.session()->output(), "headset");
  stop(r);
}

TEST_F(RecorderTest, StopDuringAReopenWaitsForItAndClosesEverything) {
  Recorder r(dir.path() / "calls");
  start(r);
  run(r, 4, 0.2f, 0.1f);
  {
    std::lock_guard l(fake->lock);
    fake->default_in = "usb";
    // The opening takes 300 ms of real time, long enough for the stop to arrive while it is under
    // way.
    fake->open_delay_ms = 300;
  }
  // Ticks by hand because `run` waits for a reopen to finish, and here it must still be going.
  // Twenty ticks cover 1.32 s of recording clock.
  for (int i = 0; i < 20 && !r.session()->reopening(); ++i) {
    g_now = g_now + 0.066;
    r.tick();
  }
  ASSERT_TRUE(r.session()->reopening());
  auto events = stop(r);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Recorded>(events[0].what));
  // The stream being opened when the stop came must be closed too, not only the ones already in
  // use.
  EXPECT_EQ(fake->open_count("usb"), 0);
  EXPECT_EQ(fake->open_count("builtin"), 0);
  EXPECT_EQ(fake->open_count("monitor:speakers"), 0);
}

// `/bin/false` stands in for the encoder and exits with a failure. The side files must survive
// that, and `recover`, which is not given this encoder, must then make the mix from them.
TEST_F(RecorderTest, FailedEncodingKeepsTheSidesForRecovery) {
  Recorder r(dir.path() / "calls", "/bin/false");
  start(r);
  auto base = r.session()->base();
  run(r, 1, 0.2f, 0.1f);
  auto events = stop(r);
  ASSERT_EQ(events.size(), 1u);
  auto* f = std::get_if<Event::StopFailed>(&events[0].what);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->text, "false could not encode the recording");
  EXPECT_TRUE(std::filesystem::exists(mix::with(base, "mic.wav")));
  EXPECT_TRUE(std::filesystem::exists(mix::with(base, "mac.wav")));
  auto rec = mix::recover(dir.path() / "calls");
  ASSERT_EQ(rec.done.size(), 1u);
  EXPECT_EQ(rec.done[0].first, mix::with(base, "m4a"));
}

TEST_F(RecorderTest, CallsInTheSameSecondGetTheirOwnFiles) {
  auto a = record::open(dir.path() / "calls", std::nullopt);
  auto b = record::open(dir.path() / "calls", std::nullopt);
  ASSERT_TRUE(a && b);
  EXPECT_NE((*a)->base(), (*b)->base());
  auto name_a = (*a)->base().filename().string(), name_b = (*b)->base().filename().string();
  // The two opens can fall on either side of a change of second. The " 2" is expected only when
  // the first 15 characters agree; otherwise the names differ already.
  if (name_b.substr(0, 15) == name_a.substr(0, 15)) {
    EXPECT_EQ(name_b, name_a + " 2");
  }
}

// Each timed warning: the call is driven to the moment its clock starts
// (`begin` returns it), then fed as `mic` and `mac` say (-1: nothing) until
// just before the threshold; a tick 10 ms before it warns of nothing, a tick
// 10 ms after it gives the warning.
TEST_F(RecorderTest, TimedWarningsComeJustAfterTheirThreshold) {
  struct Case {
    const char* name;
    std::function<double(Recorder&)> begin;
    float mic, mac;
    double after;
    RecorderWarning warning;
  } cases[] = {
      {"microphone delivers nothing",
       [this](Recorder& r) {
         run(r, 1, 0.2f, 0.1f);
         return g_now.load();
       },
       -1, 0.1f, record::kWarnAfter, RecorderWarning::MicNotRecorded},
      {"computer delivers nothing and no output is found",
       [this](Recorder& r) {
         run(r, 1, 0.2f, 0.1f);
         // An output must be missing for this warning: one that is still there but silent counts
         // as playing nothing and stays on the clock.
         std::lock_guard l(fake->lock);
         fake->default_out.reset();
         return g_now.load();
       },
       0.2f, -1, record::kWarnAfter, RecorderWarning::MacNotRecorded},
      {"microphone delivers only silence",
       [this](Recorder& r) {
         run(r, 1, 0.2f, 0.1f);
         return g_now.load();
       },
       0.0f, 0.1f, record::kWarnAfter, RecorderWarning::MicSilent},
      {"user talks, computer plays nothing from the start", [](Recorder&) { return g_now.load(); },
       0.5f, -1, record::kUnheardFor, RecorderWarning::NoMacSound},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Recorder r(dir.path() / "calls");
    start(r);
    double from = c.begin(r);
    // Runs up to 50 ms before the threshold, counted from `from` and not from now. If `from` is 1
    // s and the threshold 6 s, sound is fed until 6.95 s and the two ticks below come at 6.99 and
    // 7.01 s.
    auto events = run(r, from + c.after - 0.05 - g_now, c.mic, c.mac);
    EXPECT_EQ(warnings(events), Warnings{});
    events = tick_at(r, from + c.after - 0.01);
    EXPECT_EQ(warnings(events), Warnings{});
    EXPECT_EQ(r.warning(), std::nullopt);
    events = tick_at(r, from + c.after + 0.01);
    EXPECT_EQ(warnings(events), Warnings{c.warning});
    // The warning must also stay readable as the recorder's state, beside the event that announced
    // it.
    EXPECT_EQ(r.warning(), c.warning);
    stop(r);
  }
}

// NoMacSound needs the computer unheard (at or below kHeardLevel) and the
// user talking (above kTalkingLevel): levels just either side, for 61 s.
TEST_F(RecorderTest, NoComputerSoundDependsOnBothLevels) {
  struct Case {
    double mic, mac;  // levels; mac < 0: the computer delivers nothing
    bool warned;
  } cases[] = {
      {record::kTalkingLevel + 0.01, -1, true},
      {record::kTalkingLevel - 0.01, -1, false},
      {0.8, record::kHeardLevel - 0.01, true},
      {0.8, record::kHeardLevel + 0.01, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mic " << c.mic << ", computer " << c.mac);
    SetUp();
    Recorder r(dir.path() / "calls");
    start(r);
    // One second more than the threshold, so a missing warning is due to the levels and not to a
    // run that was too short.
    auto events = run(r, record::kUnheardFor + 1, at_level(c.mic), c.mac < 0 ? -1 : at_level(c.mac));
    // Confirms that the samples were measured at the level meant; 0.01 from a limit, a small error
    // would test the wrong side of it.
    EXPECT_NEAR(r.mic_level(), c.mic, 0.001);
    if (c.mac >= 0) {
      EXPECT_NEAR(r.mac_level(), c.mac, 0.001);
    }
    EXPECT_EQ(warnings(events), c.warned ? Warnings{RecorderWarning::NoMacSound} : Warnings{});
    stop(r);
  }
}

// The user's talking counts only above kTalkingLevel: talking for just
// under kTalkingFor in a silent minute warns of nothing, just over it warns.
TEST_F(RecorderTest, NoComputerSoundNeedsEnoughTalking) {
  // The murmur delivers sound but lies below the talking level, so it keeps the microphone from
  // counting as silent without adding to the time talked.
  const float murmur = at_level(record::kTalkingLevel - 0.1), talk = at_level(0.8);
  for (double talked : {record::kTalkingFor - 0.01, record::kTalkingFor + 0.01}) {
    SCOPED_TRACE(testing::Message() << "talked " << talked << " s");
    SetUp();
    Recorder r(dir.path() / "calls");
    start(r);
    auto events = run(r, 30, murmur, -1);
    // 30 s are 3,000 steps, and the last four had no tick. This one brings the recorder up to
    // date, so the murmur before the talk is not measured together with it.
    tick_at(r, g_now);
    double from = g_now;
    for (auto& e : run(r, talked, talk, -1)) events.push_back(std::move(e));
    // Ticks at the exact end of the talk for the same reason: one step of 10 ms decides between
    // the two cases.
    tick_at(r, from + talked);
    // Long enough for the unheard time to pass its threshold in both cases, which leaves the time
    // talked as the only difference.
    for (auto& e : run(r, record::kUnheardFor, murmur, -1)) events.push_back(std::move(e));
    bool enough = talked >= record::kTalkingFor;
    EXPECT_EQ(warnings(events), enough ? Warnings{RecorderWarning::NoMacSound} : Warnings{});
    EXPECT_EQ(r.warning(), enough ? std::optional(RecorderWarning::NoMacSound) : std::nullopt);
    stop(r);
  }
}
