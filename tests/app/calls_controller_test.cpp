// The call controller over a stand-in audio system and clock, on a temporary
// library with a real settings.json: what Calls and the tray show, the
// consent notice, the microphone menu and picks, saving and queueing.
#include <QTest>
#include <gtest/gtest.h>

#include "app/model/calls.h"
#include "app/notifications.h"
#include "app/presenters/calls.h"
#include "core/json_reader.h"
#include "platform/audio/fake.h"
#include "record/side.h"
#include "tests/app/support/app_fixture.h"
#include "tests/record/support.h"
#include "tests/support/notification_bus.h"

namespace fs = std::filesystem;
using record::RecorderState;
using record::RecorderWarning;

namespace {

using support::g_now;

// Each test calls make() first, since the shell pointer is null until then and the other accessors
// go through it. Tests act through the presenter or by emitting the signals of Calls, then read
// back Calls, the recorder state and the files on disk. The recording clock g_now moves in run()
// alone, so ticking and waiting take real time but no call time.
class CallsTest : public ::testing::Test {
 protected:

  Shell& make(const std::string& settings = R"({"callNoticeSeen": true})", const std::string& encoder = mix::kEncoder) {
    // Calls, library and settings.json share this shell's own directory, so tests don't see each
    // other's recordings. The calls state is replaced right after construction, before any
    // recording exists, which is also how a test swaps in another encoder.
    shell = std::make_unique<Shell>(false, settings);
    *shell->c().calls.write() = CallsState(shell->dir().path() / "home/calls", encoder);
    return *shell;
  }
  Controller& c() { return shell->c(); }
  CallsPresenter& p() { return shell->c().presenter<CallsPresenter>(); }
  Calls* calls() { return shell->g().find<Calls>(); }
  RecorderState state() { return c().calls.read()->recorder->state(); }
  std::string settings() { return slurp(shell->dir().path() / "settings.json"); }

  // Ticks the controller (with a little real time for the threads) until the state is reached.
  void tick_until(RecorderState wanted) {
    // Up to 2000 rounds with a 2 ms wait, so at least 4 seconds before it gives up. The wait also
    // runs the Qt event loop. The assertion below marks the test failed but returns from this
    // helper alone, so the test body goes on.
    for (int i = 0; i < 2000 && state() != wanted; ++i) {
      p().tick_call();
      QTest::qWait(2);
    }
    ASSERT_EQ(state(), wanted);
  }
  // Runs the call for `seconds` of recording clock, both sides at the levels given.
  void run(double seconds, float mic, float mac) {
    // Adding 0.5 rounds to the nearest step instead of cutting off: 0.29 * 100 is 28.999… in
    // floating point and would otherwise lose a step. 0.5 seconds gives 50 steps of 0.01 s.
    int steps = static_cast<int>(seconds * 100 + 0.5);
    for (int i = 0; i < steps; ++i) {
      g_now = g_now + 0.01;
      // 480 samples of one channel at 48 kHz last 0.01 s, the same span the clock has just moved,
      // so sound and clock stay in step.
      fake->push("builtin", std::vector<float>(480, mic));
      fake->push("monitor:speakers", std::vector<float>(960, mac));
      // One tick for seven steps, so every 0.07 s of call time. Steps after the last full seven go
      // unticked: a run of 2 seconds has 200 steps and its last tick comes after step 196.
      if (i % 7 == 6) {
        p().tick_call();
        auto k = c().calls.write();
        // The clock stands still while this waits, so a device reopening on its own thread doesn't
        // cost the call any scripted time, however slow the machine is.
        if (auto* s = k->recorder->session(); s && s->reopening()) s->wait_for_reopen();
      }
    }
  }
  // Flattens each entry to key|icon|title, so a whole menu compares as one list. A heading has
  // neither key nor icon and shows as "||Record with"; the checked entry has "checkmark" in the
  // middle.
  std::vector<std::string> menu() {
    std::vector<std::string> rows;
    for (int i = 0; i < calls()->mics->count(); ++i) {
      auto e = calls()->mics->row<MenuEntry>(i);
      rows.push_back((e.key + "|" + e.icon + "|" + e.title).toStdString());
    }
    return rows;
  }

  // Members are destroyed in reverse order, so the shell, with its recorder, goes before the fake
  // audio it records from. Keep the shell last.
  support::FakeAudio audio;
  std::shared_ptr<audio::Fake> fake = audio.fake;
  std::unique_ptr<Shell> shell;
};

TEST(CallTexts, WarningsStatesAndElapsedTimes) {
  struct Case {
    std::optional<RecorderWarning> kind;
    const char* panel;
    const char* tray;
    const char* title;
  };
  // The last row is the case without a warning: an empty optional gives three empty texts, which
  // is what clears the panel and the tray.
  const Case cases[] = {
      {RecorderWarning::MicNotRecorded, "Your microphone isn't being recorded. kavro keeps trying to reconnect it.",
       "Your microphone isn't recording", "kavro isn't recording your microphone"},
      {RecorderWarning::MacNotRecorded, "The computer's sound isn't being recorded. kavro keeps trying to reconnect it.",
       "The computer's sound isn't recording", "kavro isn't recording the computer's sound"},
      {RecorderWarning::MicSilent, "Your microphone sends no sound at all. A closed laptop's is off: pick another one.",
       "Your microphone sends no sound", "Your microphone sends no sound"},
      {RecorderWarning::NoMacSound, "No sound from the computer. Is the call playing on this computer?", "No sound from the computer",
       "kavro can't hear the call"},
      {std::nullopt, "", "", ""},
  };
  for (const auto& k : cases) {
    auto t = calls::warning_texts(k.kind);
    EXPECT_EQ(t.panel, k.panel);
    EXPECT_EQ(t.tray, k.tray);
    EXPECT_EQ(t.title, k.title);
  }
  // Idle and Recording share the panel text and have an empty tray text; the two passing states,
  // Starting and Saving, are the ones the tray spells out.
  const std::tuple<RecorderState, const char*, const char*> states[] = {
      {RecorderState::Idle, "Recording", ""},
      {RecorderState::Starting, "Starting…", "Starting…"},
      {RecorderState::Recording, "Recording", ""},
      {RecorderState::Saving, "Saving…", "Saving the recording…"},
  };
  for (const auto& [s, panel, tray] : states) {
    EXPECT_EQ(calls::status(s), panel);
    EXPECT_EQ(calls::tray_status(s), tray);
  }
  // Fractions are cut, not rounded, so 59.99 stays at 0:59. The hour appears from 3600 on, and
  // minutes then take two digits: 3725 is 3600 + 2 * 60 + 5, so 1:02:05. A negative time counts as
  // zero.
  const std::pair<double, const char*> times[] = {
      {59, "0:59"}, {59.99, "0:59"}, {600, "10:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {-3, "0:00"}};
  for (const auto& [s, text] : times) EXPECT_EQ(calls::elapsed(s), text) << s;
}

TEST(CallTexts, RemovingAPreferenceMovesTheLastKeyIntoItsPlace) {
  Json prefs = Json::parse(R"({"a": 1, "inputDevice": "usb", "b": 2, "c": 3})");
  // The removed key's slot is taken by the last key instead of the rest moving up: a, inputDevice,
  // b, c becomes a, c, b. The order matters here because the dumped text is compared.
  EXPECT_EQ(calls::without(prefs, "inputDevice").dump(), R"({"a":1,"c":3,"b":2})");
  // With the key in last place there is nothing to move, and without the key, as on the next line,
  // the preferences come back unchanged.
  EXPECT_EQ(calls::without(Json::parse(R"({"a": 1, "inputDevice": "x"})"), "inputDevice").dump(), R"({"a":1})");
  EXPECT_EQ(calls::without(Json::parse(R"({"a": 1})"), "inputDevice").dump(), R"({"a":1})");
}

TEST_F(CallsTest, TheNoticeComesFirstAndOnlyYesIsRemembered) {
  // Empty settings, so callNoticeSeen is missing and the notice has to come up.
  make("{}");
  std::string before = settings();
  p().record();
  EXPECT_TRUE(calls()->notice_visible);
  EXPECT_EQ(state(), RecorderState::Idle);
  emit calls()->notice_answered(false);
  EXPECT_FALSE(calls()->notice_visible);
  // A no leaves settings.json the same to the byte, so the next attempt asks again.
  EXPECT_EQ(settings(), before);
  EXPECT_EQ(state(), RecorderState::Idle);
  // Sent as the window's signal this time, where the first attempt called the presenter directly;
  // both ways must lead to the notice.
  emit calls()->record();
  EXPECT_TRUE(calls()->notice_visible);
  emit calls()->notice_answered(true);
  EXPECT_FALSE(calls()->notice_visible);
  // settings.json is written with a space on both sides of the colon, unlike meta.json, so the
  // searched text has to carry them.
  EXPECT_NE(settings().find("\"callNoticeSeen\" : true"), std::string::npos) << settings();
  EXPECT_EQ(state(), RecorderState::Starting);
  EXPECT_TRUE(c().keep_up_with_call.isActive());
  EXPECT_TRUE(calls()->active);
  EXPECT_EQ(calls()->status, "Starting…");
  tick_until(RecorderState::Recording);
}

TEST_F(CallsTest, RecordWhileBusyDoesNothing) {
  make();
  p().record();
  EXPECT_EQ(state(), RecorderState::Starting);
  p().record();
  tick_until(RecorderState::Recording);
  // Some sound, so the stop has a call to save.
  run(0.5, 0.2f, 0.2f);
  p().record();
  emit shell->g().find<AppMenu>()->picked("record");  // the menu bar's item stops a recording
  // Gives the event loop a turn before the state is read.
  QTest::qWait(1);
  EXPECT_EQ(state(), RecorderState::Saving);
  p().record();
  EXPECT_EQ(state(), RecorderState::Saving);
  EXPECT_FALSE(calls()->notice_visible);
  // One call only: one pair of side files.
  int sides = 0;
  // Each comparison adds 0 or 1, so this counts the microphone sides, one for each call recorded.
  for (auto& e : fs::directory_iterator(shell->dir().path() / "home/calls")) sides += e.path().string().ends_with(".mic.wav");
  EXPECT_EQ(sides, 1);
}

TEST_F(CallsTest, ASavedCallIsQueuedAndSelectedInTheQueue) {
  make();
  p().record();
  tick_until(RecorderState::Recording);
  run(2, 0.2f, 0.2f);
  // The last tick inside run() came at 1.96 s; this one brings Calls up to the full two seconds
  // before the elapsed text is read.
  p().tick_call();
  EXPECT_EQ(calls()->elapsed, "0:02");
  EXPECT_TRUE(calls()->recording);
  EXPECT_EQ(calls()->mic_name, "Built-in Microphone");
  EXPECT_GT(calls()->mic_level, 0);
  // Taken while the session is there, because the saved file's path is worked out from it after
  // the recorder is back to Idle.
  auto base = c().calls.read()->recorder->session()->base();
  emit calls()->stop();
  // No tick lies between the signal and these checks, so the stop itself must refresh Calls. While
  // saving, the call still counts as active but no longer as recording.
  EXPECT_EQ(calls()->status, "Saving…");
  EXPECT_TRUE(calls()->active);
  EXPECT_FALSE(calls()->recording);
  tick_until(RecorderState::Idle);
  EXPECT_FALSE(c().keep_up_with_call.isActive());
  EXPECT_FALSE(calls()->active);
  EXPECT_EQ(calls()->mic_name, "");
  fs::path saved = mix::with(base, "m4a");
  ASSERT_TRUE(fs::exists(saved));
  std::string id = meta::id_for(shell->library(), saved);
  EXPECT_EQ(c().view.read()->sidebar.key(), "queue");
  EXPECT_EQ(c().view.read()->selected, id);
  std::string meta_json = slurp(shell->library() / id / "meta.json");
  EXPECT_NE(meta_json.find("\"source\": \"call\""), std::string::npos) << meta_json;
  EXPECT_NE(meta_json.find("\"status\": \"waiting\""), std::string::npos) << meta_json;
}

TEST_F(CallsTest, AQueueingFailureAfterTheSaveIsToldAndTheAudioKept) {
  make();
  p().record();
  tick_until(RecorderState::Recording);
  run(1, 0.2f, 0.2f);
  fs::path saved = mix::with(c().calls.read()->recorder->session()->base(), "m4a");
  // A plain file where the call's recording folder would be made in.
  fs::remove_all(shell->library());
  spit(shell->library(), "in the way");
  emit calls()->stop();
  tick_until(RecorderState::Idle);
  // rfind from position 0 returning 0 means the text starts with this prefix. The reason after the
  // colon is left open.
  EXPECT_EQ(shell->g().find<Toast>()->text.toStdString().rfind("Could not add " + saved.string() + ": ", 0), 0u)
      << shell->g().find<Toast>()->text.toStdString();
  EXPECT_FALSE(shell->g().find<Toast>()->good);
  EXPECT_TRUE(fs::exists(saved));
}

TEST_F(CallsTest, AFailedSaveSaysSoAndKeepsTheSides) {
  // /bin/false exits with a failure whatever it is given, so the encoding step fails. The message
  // names the encoder by its file name, hence "false could not encode".
  make(R"({"callNoticeSeen": true})", "/bin/false");
  p().record();
  tick_until(RecorderState::Recording);
  run(1, 0.2f, 0.2f);
  auto base = c().calls.read()->recorder->session()->base();
  emit calls()->stop();
  tick_until(RecorderState::Idle);
  EXPECT_EQ(shell->g().find<Toast>()->text, "The recording couldn't be saved: false could not encode the recording");
  EXPECT_FALSE(shell->g().find<Toast>()->good);
  EXPECT_TRUE(fs::exists(mix::with(base, "mic.wav")));
  EXPECT_FALSE(fs::exists(mix::with(base, "m4a")));
}

TEST_F(CallsTest, AWarningReachesThePanelAndTheTray) {
  make();
  p().record();
  tick_until(RecorderState::Recording);
  run(8, 0.0f, 0.2f);  // a microphone that delivers only silence
  EXPECT_EQ(calls()->warning, "Your microphone sends no sound at all. A closed laptop's is off: pick another one.");
  // One second of sound is enough to clear the warning.
  run(1, 0.3f, 0.2f);
  EXPECT_EQ(calls()->warning, "");
}

// One notification per new warning, on the process's session bus; a warning
// that clears posts nothing.
TEST_F(CallsTest, AWarningPostsOneNotification) {
  testing_bus::Bus bus;
  testing_bus::Server server(bus.address(), {});
  // Set before the listener starts, so the notifications go to this test's bus and its server can
  // count them.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
  unsetenv("KAVRO_SNAPSHOT");
  make();
  notifications::listen({});
  p().record();
  tick_until(RecorderState::Recording);
  const QString silent = "Your microphone sends no sound at all. A closed laptop's is off: pick another one.";
  // Two seconds past the warning delay, so the warning is certain to have come up. The later
  // silent run starts from sound again and needs the same full length.
  run(record::kWarnAfter + 2, 0.0f, 0.2f);
  ASSERT_EQ(calls()->warning, silent);
  run(3, 0.0f, 0.2f);  // still silent: the same warning
  auto shown = server.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary, "Your microphone sends no sound");
  EXPECT_EQ(shown[0].body, silent);
  run(1, 0.3f, 0.2f);
  EXPECT_EQ(calls()->warning, "");
  EXPECT_EQ(server.shown().size(), 1u);
  run(record::kWarnAfter + 2, 0.0f, 0.2f);  // silent again: a new warning
  EXPECT_EQ(server.shown().size(), 2u);
  emit calls()->stop();
  tick_until(RecorderState::Idle);
  EXPECT_EQ(server.shown().size(), 2u);
}

TEST_F(CallsTest, TheMicrophoneMenuFollowsTheSavedChoiceAndTheDevices) {
  make(R"({"callNoticeSeen": true})");
  emit calls()->list_mics();
  EXPECT_EQ(menu(), (std::vector<std::string>{"||Record with", "default|checkmark|System Default (Built-in Microphone)",
                                              "mic=builtin||Built-in Microphone", "mic=usb||USB Headset"}));
  // The menu key carries the prefix "mic=", but the saved inputDevice is the bare device id,
  // "usb".
  emit calls()->mic_picked("mic=usb");
  EXPECT_NE(settings().find("\"inputDevice\" : \"usb\""), std::string::npos) << settings();
  emit calls()->list_mics();
  // Row 0 is the heading, so row 1 is System Default and row 3 the second device.
  EXPECT_EQ(menu()[1], "default||System Default (Built-in Microphone)");
  EXPECT_EQ(menu()[3], "mic=usb|checkmark|USB Headset");
  // Unplugged: System Default is checked, the choice stays saved.
  fake->input_list.pop_back();
  emit calls()->list_mics();
  EXPECT_EQ(menu(), (std::vector<std::string>{"||Record with", "default|checkmark|System Default (Built-in Microphone)",
                                              "mic=builtin||Built-in Microphone"}));
  // The picked microphone is empty while its device is away, though settings.json still names it.
  // That is what lets the pick come back once the headset is listed again below.
  EXPECT_EQ(p().picked_mic(), std::nullopt);
  EXPECT_NE(settings().find("\"inputDevice\" : \"usb\""), std::string::npos);
  fake->input_list.push_back({{"usb", "USB Headset"}, {audio::Format::F32, 1, 48000}});
  emit calls()->list_mics();
  EXPECT_EQ(menu()[3], "mic=usb|checkmark|USB Headset");
  // Choosing the default removes the key from the settings; no value stands for it.
  emit calls()->mic_picked("default");
  EXPECT_EQ(settings().find("inputDevice"), std::string::npos) << settings();
}

TEST_F(CallsTest, APickDuringTheCallMovesItAndOneDuringTheStartIsKept) {
  make();
  p().record();
  // Picked while the start thread opens the old device.
  emit calls()->mic_picked("mic=usb");
  tick_until(RecorderState::Recording);
  {
    // The block limits the write access to the session checks, so it has ended before tick_call()
    // works on the same state.
    auto k = c().calls.write();
    auto* s = k->recorder->session();
    ASSERT_TRUE(s);
    // The pick made during the start must have reached the session by the time it records; the
    // wait below then lets the move to that device finish.
    EXPECT_EQ(s->choice(), std::optional<std::string>("usb"));
    s->wait_for_reopen();
  }
  p().tick_call();
  EXPECT_EQ(fake->open_count("usb"), 1);
  EXPECT_EQ(c().calls.read()->recorder->session()->mic_id(), std::optional<std::string>("usb"));
  EXPECT_EQ(calls()->mic_name, "USB Headset");
  emit calls()->mic_picked("default");
  {
    auto k = c().calls.write();
    EXPECT_EQ(k->recorder->session()->choice(), std::nullopt);
    k->recorder->session()->wait_for_reopen();
  }
  p().tick_call();
  EXPECT_EQ(calls()->mic_name, "Built-in Microphone");
  // choice() is what the user asked for and mic_id() the device in use: with no choice, the
  // default resolves to "builtin".
  EXPECT_EQ(c().calls.read()->recorder->session()->mic_id(), std::optional<std::string>("builtin"));
}

}  // namespace
