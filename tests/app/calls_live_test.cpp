// A whole call through kavro-app against a real PulseAudio daemon: a tone
// into the microphone and into the speakers, recorded by the snapshot steps.
#include <gtest/gtest.h>

#include "core/meta.h"
#include "record/mix.h"
#include "record/side.h"
#include "tests/app/support/run_app.h"
#include "tests/platform/audio_daemon.h"
#include "tests/record/support.h"

namespace fs = std::filesystem;

namespace {

// The loudest root mean square over windows of 0.25 s of a side file.
double loudest(const fs::path& side_file) {
  auto samples = side::read(side_file);
  return samples ? support::loudest(*samples) : -1;
}

TEST(CallLive, SnapshotStepsRecordAboutThreeSecondsWithTheToneOnBothSides) {
  testing_audio::Daemon daemon;
  ASSERT_TRUE(daemon.error.empty()) << daemon.error;
  TempDir dir;
  fs::copy(fs::path(KAVRO_SOURCE_DIR) / "tests/app/fixtures/library", dir / "data", fs::copy_options::recursive);
  dir.write("settings.json", "{}");
  fs::path tone = dir / "tone.wav";
  ASSERT_EQ(daemon.run({"/usr/bin/sox", "-q", "-n", "-r", "48000", "-c", "1", tone.string(), "synth", "20", "sine",
                        "440", "vol", "0.5"}),
            0);
  std::vector<process::Child> players;
  for (const char* sink : {"micsink", "speakers"}) players.push_back(daemon.spawn({"/usr/bin/paplay", "-d", sink, tone.string()}));

  auto cmd = app_command(dir, {"--library", (dir / "data").string()},
                         {{"KAVRO_SNAPSHOT", (dir / "shot").string()},
                          {"KAVRO_STEPS", "callstart;wait:3;shot:live;callstop;wait:3;shot:saved"}});
  auto pulse = daemon.command({"/bin/true"});
  for (auto& e : pulse.set)
    if (e.first != "HOME") cmd.set.push_back(e);
  for (auto& u : pulse.unset)
    if (u != "HOME") cmd.unset.push_back(u);
  auto ran = process::run(cmd, {}, std::chrono::seconds(60));
  for (auto& p : players) p.kill_and_wait();
  ASSERT_TRUE(ran) << ran.error().full();
  ASSERT_EQ(ran->status.code, 0) << ran->err;
  EXPECT_TRUE(fs::exists(dir / "shot-live-0.png"));
  EXPECT_TRUE(fs::exists(dir / "shot-saved-0.png"));

  std::vector<fs::path> saved;
  for (auto& e : fs::directory_iterator(dir / "home/calls"))
    if (e.path().extension() == ".m4a") saved.push_back(e.path());
  ASSERT_EQ(saved.size(), 1u) << ran->err;
  process::Command probe("/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                              "default=noprint_wrappers=1:nokey=1", saved[0].string()});
  probe.out = process::Stdio::Pipe;
  auto probed = process::run(probe, {}, std::chrono::seconds(30));
  ASSERT_TRUE(probed && probed->status.success());
  double seconds = std::stod(probed->out);
  EXPECT_GT(seconds, 2.5);
  EXPECT_LT(seconds, 4.5);

  // The tone on each side (its mono 0.5 peak arrives at half: rms about 0.18).
  fs::path base = saved[0];
  base.replace_extension();
  EXPECT_GT(loudest(mix::with(base, "mic.wav")), 0.15);
  EXPECT_GT(loudest(mix::with(base, "mac.wav")), 0.15);

  // The call went in line as a recording from the calls folder.
  std::string id = meta::id_for(dir / "data", saved[0]);
  std::string meta_json = slurp(dir / "data" / id / "meta.json");
  EXPECT_NE(meta_json.find("\"source\": \"call\""), std::string::npos) << meta_json;
}

}  // namespace
