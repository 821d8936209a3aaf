/*
 * Checks the way from the two recorded sides to one encoded call. mix::mix adds the mic and mac
 * files sample by sample into a WAV, mix::finish mixes a call's sides and hands the result to an
 * encoder, and mix::recover goes through a folder for calls that still need this. The files of one
 * call share a base path, and mix::with adds the ending that tells them apart, so the endings
 * present decide what recover does; a set of known names widens that choice to calls already
 * encoded.
 */
#include "record/mix.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <sstream>

#include "core/meta.h"
#include "record/side.h"
#include "tests/record/support.h"


namespace {

// Skips the 44 byte WAV header and reads the rest as 16 bit samples. The file must be at least as
// long as the header, or the size would wrap.
std::vector<int16_t> pcm_of(const std::filesystem::path& p) {
  auto b = slurp(p);
  std::vector<int16_t> out((b.size() - 44) / 2);
  std::memcpy(out.data(), b.data() + 44, out.size() * 2);
  return out;
}

void side_file(const std::filesystem::path& p, size_t n, float v) { spit(p, support::side_bytes(std::vector<float>(n, v))); }

}  // namespace

TEST(Mix, AddsClampsAndRoundsSampleBySample) {
  TempDir t;
  // The sum is clamped to -1..1, then scaled by 32767 and rounded: 0.6 + 0.7 becomes 1 and gives
  // 32767, while 0.5 gives 16383.5 and so 16384. Full negative scale is -32767, not -32768.
  struct Case {
    float a, b;
    int16_t out;
  } cases[] = {{0.6f, 0.7f, 32767}, {0.25f, -0.25f, 0}, {-1.0f, 0.0f, -32767}, {-0.9f, -0.9f, -32767}, {0.5f, 0.0f, 16384}};
  for (const auto& c : cases) {
    side_file(t.path() / "a", 10, c.a);
    side_file(t.path() / "b", 10, c.b);
    auto m = mix::mix({t.path() / "a", t.path() / "b"}, t.path() / "out.wav");
    ASSERT_TRUE(m) << m.error().full();
    auto pcm = pcm_of(t.path() / "out.wav");
    ASSERT_EQ(pcm.size(), 10u);
    EXPECT_EQ(pcm[3], c.out) << c.a << " + " << c.b;
  }
  auto bytes = slurp(t.path() / "out.wav");
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size counts the 20 data bytes and the 36 header bytes after it; 96000 bytes a second
  // is 48000 mono samples of 2 bytes.
  EXPECT_EQ(support::u32_at(bytes, 4), 10u * 2 + 36);
  EXPECT_EQ(support::u32_at(bytes, 24), 48000u);
  EXPECT_EQ(support::u32_at(bytes, 28), 96000u);
  EXPECT_EQ(support::u32_at(bytes, 40), 20u);
  EXPECT_EQ(support::mode_of(t.path() / "out.wav"), 0600u);
}

TEST(Mix, LongerSideRunsOnAloneAndTheDurationIsItsLength) {
  TempDir t;
  side_file(t.path() / "mic", 10 * 48000, 0.25f);
  side_file(t.path() / "mac", 12 * 48000, 0.25f);
  auto m = mix::mix({t.path() / "mic", t.path() / "mac"}, t.path() / "out.wav");
  ASSERT_TRUE(m);
  EXPECT_DOUBLE_EQ(m->duration, 12.0);
  auto pcm = pcm_of(t.path() / "out.wav");
  ASSERT_EQ(pcm.size(), 12u * 48000);
  EXPECT_EQ(pcm[10 * 48000 - 1], 16384);
  // 0.25 * 32767 is 8191.75, rounded up; the sample before it still had both sides, 0.5 in all.
  EXPECT_EQ(pcm[10 * 48000], 8192);
  EXPECT_TRUE(m->warnings.empty());
}

TEST(Mix, MissingSideIsLeftOutQuietlyAnUnreadableOneWithAWarning) {
  TempDir t;
  side_file(t.path() / "mic", 100, 0.5f);
  auto m = mix::mix({t.path() / "mic", t.path() / "mac"}, t.path() / "out.wav");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->warnings.empty());
  spit(t.path() / "mac", "garbage");
  m = mix::mix({t.path() / "mic", t.path() / "mac"}, t.path() / "out.wav");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->warnings.size(), 1u);
  EXPECT_NE(m->warnings[0].find("is not a side of a recording"), std::string::npos) << m->warnings[0];
  EXPECT_EQ(pcm_of(t.path() / "out.wav").size(), 100u);
}

TEST(Mix, NothingToMixIsNoMicrophone) {
  TempDir t;
  // Side files without a single sample count as no sound at all.
  side_file(t.path() / "mic", 0, 0);
  side_file(t.path() / "mac", 0, 0);
  auto m = mix::mix({t.path() / "mic", t.path() / "mac"}, t.path() / "out.wav");
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().full(), "no microphone found.");
}

TEST(Mix, MissingMessage) {
  // Both length and share count: 4.9 s is passed over even at 8 percent of 60 s, and 6 s is named
  // out of 100 s but not out of 200 s. 3725 s is 3600 + 2 * 60 + 5, so 1:02:05.
  struct Case {
    double mic, mac, duration;
    std::optional<std::string> text;
  } cases[] = {
      {4.9, 0, 60, std::nullopt},
      {6, 0, 200, std::nullopt},
      {6, 0, 100, "This recording is missing your microphone for 0:06."},
      {3725, 0, 7200, "This recording is missing your microphone for 1:02:05."},
      {40, 75, 600, "This recording is missing your microphone for 0:40 and the computer's sound for 1:15."},
      {0, 130, 600, "This recording is missing the computer's sound for 2:10."},
      {-3, 0, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mix::missing(c.mic, c.mac, c.duration), c.text) << c.mic << " " << c.mac;
  EXPECT_EQ(mix::clock_text(59), "0:59");
  EXPECT_EQ(mix::clock_text(600), "10:00");
  // Fractions are cut, not rounded: 725.9 is 12 * 60 + 5.9.
  EXPECT_EQ(mix::clock_text(725.9), "12:05");
}

TEST(Finish, EncodesToAacAndCleansUp) {
  TempDir t;
  auto base = t.path() / "20250314 093005 call";
  std::vector<float> tone(48000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(2 * M_PI * 440 * i / 48000.0);
  spit(mix::with(base, "mic.wav"), support::side_bytes(tone));
  auto r = mix::finish(base);
  ASSERT_TRUE(r) << r.error().full();
  EXPECT_EQ(r->path, mix::with(base, "m4a"));
  EXPECT_DOUBLE_EQ(r->duration, 1.0);
  // An MP4 file carries the type of its first box, ftyp, at bytes 4 to 7.
  auto head = slurp(r->path).substr(4, 4);
  EXPECT_EQ(head, "ftyp");
  EXPECT_FALSE(std::filesystem::exists(mix::with(base, "mixing.wav")));
  EXPECT_FALSE(std::filesystem::exists(mix::with(base, "mixing.m4a")));
  EXPECT_TRUE(std::filesystem::exists(mix::with(base, "mic.wav")));
}

TEST(Finish, EncoderFailureIsReportedAndLeavesOnlyTheSides) {
  TempDir t;
  auto base = t.path() / "b call";
  side_file(mix::with(base, "mic.wav"), 4800, 0.1f);
  // This encoder starts and exits with failure; the next one cannot be started at all, which is
  // reported differently.
  auto r = mix::finish(base, "/bin/false");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().full(), "false could not encode the recording");
  r = mix::finish(base, (t.path() / "no-such-encoder").string());
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().full().find("running no-such-encoder"), std::string::npos) << r.error().full();
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(t.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"b call.mic.wav"});
}

TEST(Finish, EncoderStartsCleanInAGroupOfItsOwn) {
  // The recorder's threads block signals; the encoder must not inherit that
  // mask, nor stay in our process group.
  TempDir t;
  auto base = t.path() / "c call";
  side_file(mix::with(base, "mic.wav"), 4800, 0.1f);
  auto seen = t.path() / "seen";
  auto encoder = t.path() / "encoder";
  // The script notes its blocked signals, process group and pid, one per line. The empty loop
  // leaves the last argument in the variable last; that is taken as the output path, any file:
  // prefix is cut off, and a few bytes are written there as the encoded result.
  spit(encoder, "#!/bin/sh\n"
                         "grep SigBlk /proc/self/status > '" + seen.string() + "'\n"
                         "ps -o pgid= -p $$ | tr -d ' ' >> '" + seen.string() + "'\n"
                         "echo $$ >> '" + seen.string() + "'\n"
                         "for last; do :; done; printf 'ftyp' > \"${last#file:}\"\n");
  std::filesystem::permissions(encoder, std::filesystem::perms::owner_all);
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  auto r = mix::finish(base, encoder.string());
  // Restored before the checks, so a failed ASSERT cannot leave this thread with its signals
  // blocked.
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ASSERT_TRUE(r) << r.error().full();
  std::istringstream lines(slurp(seen));
  std::string mask, group, pid;
  std::getline(lines, mask);
  std::getline(lines, group);
  std::getline(lines, pid);
  EXPECT_EQ(mask, "SigBlk:\t0000000000000000");
  // A group id equal to the pid means the encoder leads its own group.
  EXPECT_EQ(group, pid);
}

TEST(Recover, FinishesOnlyUnfinishedCallsOnceEach) {
  TempDir t;
  auto done = t.path() / "20250314 093005 call";
  side_file(mix::with(done, "mic.wav"), 4800, 0.1f);
  side_file(mix::with(done, "mac.wav"), 4800, 0.1f);
  // Without a set of names, an m4a file alone marks a call as finished; its text shows later that
  // it was not written again.
  spit(mix::with(done, "m4a"), "already");
  auto open = t.path() / "20250315 101500 call";
  side_file(mix::with(open, "mic.wav"), 48000, 0.1f);
  // Not a side file name.
  spit(t.path() / "20250316 101500 call.mixing.wav", support::side_bytes({0.1f}));
  auto r = mix::recover(t.path());
  ASSERT_EQ(r.done.size(), 1u);
  EXPECT_EQ(r.done[0].first, mix::with(open, "m4a"));
  EXPECT_DOUBLE_EQ(r.done[0].second, 1.0);
  EXPECT_EQ(slurp(mix::with(done, "m4a")), "already");
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_TRUE(mix::recover(t.path()).done.empty());
}

TEST(Recover, OneBadCallNeitherStopsTheOthersNorGoesUnsaid) {
  TempDir t;
  auto bad = t.path() / "20250301 080000 call";
  spit(mix::with(bad, "mic.wav"), "not a side at all");
  auto half = t.path() / "20250302 080000 call";
  side_file(mix::with(half, "mic.wav"), 4800, 0.1f);
  spit(mix::with(half, "mac.wav"), "broken");
  auto good = t.path() / "20250303 080000 call";
  side_file(mix::with(good, "mac.wav"), 4800, 0.1f);
  // Warnings also go to stderr, captured here to compare.
  testing::internal::CaptureStderr();
  auto r = mix::recover(t.path());
  auto err = testing::internal::GetCapturedStderr();
  // The call with only garbage is left out, with a warning naming its base path; the one with a
  // broken mac side is still mixed from its mic and warns about that file.
  ASSERT_EQ(r.done.size(), 2u);
  EXPECT_EQ(r.done[0].first, mix::with(half, "m4a"));
  EXPECT_EQ(r.done[1].first, mix::with(good, "m4a"));
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[0].find(bad.string()), std::string::npos);
  EXPECT_NE(r.warnings[1].find(mix::with(half, "mac.wav").string()), std::string::npos);
  EXPECT_NE(err.find(r.warnings[0]), std::string::npos);
  EXPECT_TRUE(mix::recover(t.path() / "none").done.empty());
}

TEST(Recover, TakesASavedCallNoRecordingNamesAndNeverOneAlreadyQueued) {
  TempDir t;
  auto queued = t.path() / "20250314 093005 call";
  side_file(mix::with(queued, "mic.wav"), 4800, 0.1f);
  spit(mix::with(queued, "m4a"), "in line");
  auto lost = t.path() / "20250315 101500 call";
  side_file(mix::with(lost, "mic.wav"), 48000, 0.1f);
  side_file(mix::with(lost, "mac.wav"), 96000, 0.1f);
  spit(mix::with(lost, "m4a"), "queueing failed");
  // The set holds resolved paths, so names are put through meta::resolved to match.
  std::set<std::string> names{meta::resolved(mix::with(queued, "m4a"))};
  auto r = mix::recover(t.path(), names);
  ASSERT_EQ(r.done.size(), 1u);
  EXPECT_EQ(r.done[0].first, mix::with(lost, "m4a"));
  // The m4a here is only text, so the length comes from the longer side: 96000 / 48000 = 2 s.
  EXPECT_DOUBLE_EQ(r.done[0].second, 2.0);
  EXPECT_EQ(slurp(mix::with(lost, "m4a")), "queueing failed");
  // Once it is in line, the next start leaves it alone.
  names.insert(meta::resolved(mix::with(lost, "m4a")));
  EXPECT_TRUE(mix::recover(t.path(), names).done.empty());
}
