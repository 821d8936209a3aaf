// Calls left in the calls folder by a recorder that was killed, or by a
// queueing that failed, finished and queued by the next start of kavro-app:
// once, and never again at the start after.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

#include "core/json.h"
#include "core/meta.h"
#include "record/mix.h"
#include "record/side.h"
#include "tests/app/support/run_app.h"
#include "tests/platform/audio_daemon.h"
#include "tests/record/support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The call's base, "<calls>/<stamp> call", as the recorder names it.
const char* kBase = "20260105 101500 call";

// A 440 Hz tone at the side files' rate.
std::vector<float> tone(double seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * 48000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(2 * M_PI * 440 * double(i) / 48000);
  return s;
}

// A side file as a killed recorder leaves it: the samples written, the
// header's sizes still those of the empty file it opened.
std::string unfinished_side(const std::vector<float>& samples) {
  std::string bytes = support::side_bytes(samples);
  side::header(bytes.data(), 0);
  return bytes;
}

// The recordings of the library whose source is `file`.
std::vector<fs::path> naming(const fs::path& library, const fs::path& file) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(library, ec)) {
    Json m = meta::read(e.path());
    const Json* source = json::member(m, "source_path");
    if (source && source->is_string() && source->get<std::string>() == meta::resolved(file)) out.push_back(e.path());
  }
  return out;
}

size_t recordings(const fs::path& library) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(library, ec)) n += fs::exists(e.path() / "meta.json");
  return n;
}

// The pulse daemon's variables on a command, the private home kept.
void hear(process::Command& cmd, const testing_audio::Daemon& daemon) {
  auto pulse = daemon.command({"/bin/true"});
  for (auto& e : pulse.set)
    if (e.first != "HOME") cmd.set.push_back(e);
  for (auto& u : pulse.unset)
    if (u != "HOME") cmd.unset.push_back(u);
}

// kavro-app outside snapshot mode on dir/data until `done` holds (at most
// 30 s), then `settle` more for the heartbeat, then ended as a quit ends it;
// its error stream.
std::string start_app(const TempDir& dir, const testing_audio::Daemon& daemon, const std::function<bool()>& done,
                      std::chrono::milliseconds settle) {
  auto cmd = app_command(dir, {"--library", (dir / "data").string()});
  hear(cmd, daemon);
  auto child = process::Child::spawn(cmd);
  if (!child) return child.error().full();
  auto deadline = process::Clock::now() + 30s;
  while (!done() && !child->try_wait() && process::Clock::now() < deadline) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(settle);
  child->kill(SIGTERM);
  auto status = child->wait_until(process::Clock::now() + 30s);
  std::string out, err;
  child->read_all(out, err);
  EXPECT_TRUE(status && status->code == 0 && status->signal == 0) << err;
  return err;
}

// A call recorded by kavro-app on the daemon's tones, the process killed
// with SIGKILL once both sides hold two seconds.
void record_and_kill(const TempDir& dir, testing_audio::Daemon& daemon) {
  fs::path tone_file = dir / "tone.wav";
  ASSERT_EQ(daemon.run({"/usr/bin/sox", "-q", "-n", "-r", "48000", "-c", "1", tone_file.string(), "synth", "30",
                        "sine", "440", "vol", "0.5"}),
            0);
  std::vector<process::Child> players;
  for (const char* sink : {"micsink", "speakers"})
    players.push_back(daemon.spawn({"/usr/bin/paplay", "-d", sink, tone_file.string()}));
  auto cmd = app_command(dir, {"--library", (dir / "data").string()},
                         {{"KAVRO_SNAPSHOT", (dir / "shot").string()}, {"KAVRO_STEPS", "callstart;wait:60"}});
  hear(cmd, daemon);
  auto child = process::Child::spawn(cmd);
  ASSERT_TRUE(child) << child.error().full();
  auto long_enough = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "home/calls", ec))
      if (e.path().string().ends_with(".mac.wav")) {
        auto mic = fs::path(e.path()).replace_extension("").replace_extension(".mic.wav");
        const std::uintmax_t two_seconds = 44 + 2 * 48000 * 4;
        return fs::file_size(e.path(), ec) > two_seconds && fs::file_size(mic, ec) > two_seconds;
      }
    return false;
  };
  auto deadline = process::Clock::now() + 30s;
  while (!long_enough() && !child->try_wait() && process::Clock::now() < deadline) std::this_thread::sleep_for(50ms);
  child->kill(SIGKILL);
  child->wait_until(process::Clock::now() + 10s);
  for (auto& p : players) p.kill_and_wait();
  ASSERT_TRUE(long_enough());
}

TEST(CallRecovery, TheNextStartQueuesALeftCallOnceAndTheStartAfterNothing) {
  testing_audio::Daemon daemon;
  ASSERT_TRUE(daemon.error.empty()) << daemon.error;
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> leave;  // what the calls folder holds before the start
    double seconds;                              // the call's length, about
  };
  const Case cases[] = {
      {"a recorder killed in the call", [&](const TempDir& dir) { record_and_kill(dir, daemon); }, 0},
      {"side files as a killed recorder leaves them",
       [](const TempDir& dir) {
         dir.write(std::string("home/calls/") + kBase + ".mic.wav", unfinished_side(tone(3)));
         dir.write(std::string("home/calls/") + kBase + ".mac.wav", unfinished_side(tone(2.5)));
       },
       3},
      {"a saved call whose queueing failed",
       [](const TempDir& dir) {
         dir.write(std::string("home/calls/") + kBase + ".mic.wav", support::side_bytes(tone(2)));
         dir.write(std::string("home/calls/") + kBase + ".mac.wav", support::side_bytes(tone(2)));
         auto saved = mix::finish(dir / "home/calls" / kBase);
         ASSERT_TRUE(saved) << saved.error().full();
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("settings.json", "{}");
    dir.write("data/.keep", "");
    ASSERT_NO_FATAL_FAILURE(c.leave(dir));
    std::vector<fs::path> bases;
    for (const auto& e : fs::directory_iterator(dir / "home/calls"))
      if (e.path().string().ends_with(".mic.wav")) bases.push_back(fs::path(e.path()).replace_extension("").replace_extension(""));
    ASSERT_EQ(bases.size(), 1u);
    fs::path saved = mix::with(bases[0], "m4a");

    std::string err = start_app(dir, daemon, [&] { return !naming(dir / "data", saved).empty(); }, 2500ms);
    auto queued = naming(dir / "data", saved);
    ASSERT_EQ(queued.size(), 1u) << err;
    EXPECT_EQ(recordings(dir / "data"), 1u);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(mix::with(bases[0], "mixing.wav")));
    Json m = meta::read(queued[0]);
    EXPECT_EQ(json::member(m, "source")->get<std::string>(), "call");
    const Json* duration = json::member(m, "duration");
    ASSERT_TRUE(duration && duration->is_number()) << m.dump();
    if (c.seconds > 0) {
      EXPECT_NEAR(duration->get<double>(), c.seconds, 0.05);
    } else {
      EXPECT_GT(duration->get<double>(), 1.9);
    }

    // Three heartbeats, the recovery long collected.
    auto until = process::Clock::now() + 3s;
    err = start_app(dir, daemon, [&] { return process::Clock::now() > until; }, 0ms);
    EXPECT_EQ(naming(dir / "data", saved).size(), 1u) << err;
    EXPECT_EQ(recordings(dir / "data"), 1u) << err;
  }
}

}  // namespace
