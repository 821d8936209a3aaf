#include "record/side.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "tests/record/support.h"


namespace {

std::vector<float> samples_of(const std::filesystem::path& p) {
  auto r = side::read(p);
  EXPECT_TRUE(r) << (r ? "" : r.error().full());
  return r ? *r : std::vector<float>{};
}

// While it lives, files of this process may not grow past `bytes`, and a
// write beyond fails with EFBIG instead of killing the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    old_ = signal(SIGXFSZ, SIG_IGN);
    rlimit r = before_;
    r.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  sighandler_t old_;
};

uint64_t size_of(const std::filesystem::path& p) {
  struct stat st{};
  stat(p.c_str(), &st);
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace

TEST(SideWriter, StereoBlockIsDownMixedButLevelAndSoundComeFromTheDelivery) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.mic.wav", 10.0);
  std::vector<float> block;
  for (int i = 0; i < 480; ++i) block.insert(block.end(), {0.5f, -0.5f});
  w->write(block, 2, 48000, 10.01);
  EXPECT_NEAR(w->level(10.01), (20 * std::log10(0.5) + 50) / 50, 1e-6);
  EXPECT_DOUBLE_EQ(w->quiet(10.5), 10.5 - 10.01);
  w->close();
  auto s = samples_of(t.path() / "a.mic.wav");
  ASSERT_EQ(s.size(), 480u);
  for (float v : s) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(support::mode_of(t.path() / "a.mic.wav"), 0600u);
}

// The level and "any sound" cover every delivered sample, also one left
// over after the last whole frame; the file gets each frame's average.
TEST(SideWriter, LevelSoundAndMixDownForEachLayout) {
  struct Case {
    const char* name;
    unsigned channels;
    std::vector<float> block;
    bool sound;
    std::vector<float> file;
  };
  auto rms_level = [](const std::vector<float>& b) {
    double sum = 0;
    for (float v : b) sum += static_cast<double>(v) * v;
    double rms = std::max(std::sqrt(sum / static_cast<double>(b.size())), 0.000001);
    return std::clamp((20 * std::log10(rms) + 50) / 50, 0.0, 1.0);
  };
  const Case cases[] = {
      {"mono as it came", 1, {0.5f, -0.25f, 0.0f, 0.125f}, true, {0.5f, -0.25f, 0.0f, 0.125f}},
      {"mono silence", 1, {0.0f, 0.0f, 0.0f}, false, {0.0f, 0.0f, 0.0f}},
      {"stereo averaged", 2, {0.5f, 0.25f, -0.5f, 0.0f}, true, {0.375f, -0.25f}},
      {"sound only in a left-over sample", 2, {0.0f, 0.0f, 0.0f, 0.0f, 0.75f}, true, {0.0f, 0.0f}},
      {"four channels, one heard", 4, {0.0f, 0.0f, 0.0f, 0.8f, 0.0f, 0.0f, 0.0f, -0.4f}, true, {0.2f, -0.1f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    auto w = *SideWriter::create(t.path() / "a.wav", 10.0);
    w->write(c.block, c.channels, 48000, 10.01);
    EXPECT_NEAR(w->level(10.01), rms_level(c.block), 1e-6);
    EXPECT_DOUBLE_EQ(w->quiet(10.5), c.sound ? 10.5 - 10.01 : 0.5);
    w->close();
    EXPECT_EQ(samples_of(t.path() / "a.wav"), c.file);
  }
}

TEST(SideWriter, ResamplesSmoothlyAcrossBlocks) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  // One second of a 100 Hz sine at 44100 Hz, in blocks of 441 frames.
  double now = 0;
  for (int b = 0; b < 100; ++b) {
    std::vector<float> block(441);
    for (int i = 0; i < 441; ++i) block[i] = static_cast<float>(std::sin(2 * M_PI * 100 * (b * 441 + i) / 44100.0));
    now += 0.01;
    w->write(block, 1, 44100, now);
  }
  w->close();
  auto s = samples_of(t.path() / "a.wav");
  EXPECT_NEAR(static_cast<double>(s.size()), 48000, 2);
  // No jumps at block borders: neighbours of a 100 Hz sine at 48 kHz differ
  // by at most 2*pi*100/48000.
  for (size_t i = 1; i < s.size(); ++i) ASSERT_LT(std::fabs(s[i] - s[i - 1]), 0.0135) << i;
}

TEST(SideWriter, RatesNearlyTheSameAreNotResampled) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  std::vector<float> block(1000, 0.25f);
  w->write(block, 1, 48000.5, 0.02);
  EXPECT_EQ(w->written(), 1000u);
  w->write(block, 1, 48001, 0.04);
  EXPECT_LT(w->written(), 2000u);
}

TEST(SideWriter, IgnoresBadBlocksAndBlocksAfterClose) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  w->write(std::vector<float>{0.1f, 0.2f, 0.3f}, 4, 48000, 5);
  w->write(std::vector<float>(100, 0.1f), 1, 0, 5);
  EXPECT_EQ(w->written(), 0u);
  EXPECT_DOUBLE_EQ(w->gap(5), 5);
  w->close();
  w->write(std::vector<float>(100, 0.1f), 1, 48000, 6);
  w->idle(6, 6);
  EXPECT_EQ(w->written(), 0u);
  EXPECT_TRUE(samples_of(t.path() / "a.wav").empty());
}

TEST(SideWriter, FillsGapsLongerThanAQuarterSecond) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  std::vector<float> block(480, 0.1f);
  double now = 0;
  for (int i = 0; i < 100; ++i) w->write(block, 1, 48000, now += 0.01);
  // A stall of 0.2 s is not filled.
  now += 0.2;
  w->write(block, 1, 48000, now);
  EXPECT_EQ(w->filled(), 0u);
  // A stall of 2 s is.
  now += 2.0;
  w->write(block, 1, 48000, now);
  // The 2 s and the 0.2 s left over before it.
  EXPECT_NEAR(static_cast<double>(w->filled()), 2.18 * 48000, 500);
  EXPECT_NEAR(w->missing(now), 2.18, 0.02);
  // Right after a block only the filled time counts; a tail of 3 s adds itself, 0.2 s not.
  EXPECT_NEAR(w->missing(now + 3), 2.18 + 3, 0.02);
  EXPECT_NEAR(w->missing(now + 0.2), 2.18, 0.02);
  EXPECT_EQ(w->level(now + 0.6), 0);
  EXPECT_GT(w->level(now + 0.4), 0);
}

TEST(SideWriter, IdlePadsSilenceWithoutCountingItMissing) {
  TempDir t;
  auto w = *SideWriter::create(t.path() / "a.wav", 0);
  w->idle(9.9, 10);
  EXPECT_NEAR(static_cast<double>(w->written()), 9.9 * 48000, 1);
  EXPECT_EQ(w->filled(), 0u);
  EXPECT_DOUBLE_EQ(w->gap(10), 0);
  EXPECT_NEAR(w->missing(10), 0, 1e-9);
}

TEST(SideWriter, CloseWritesSizesAndAnUnclosedFileStillReads) {
  TempDir t;
  {
    auto w = *SideWriter::create(t.path() / "closed.wav", 0);
    w->idle(180, 180);
    w->close();
    auto bytes = slurp(t.path() / "closed.wav");
    EXPECT_EQ(support::u32_at(bytes, 40), 180u * 48000 * 4);
    EXPECT_EQ(support::u32_at(bytes, 4), 180u * 48000 * 4 + 36);
  }
  {
    auto w = *SideWriter::create(t.path() / "dropped.wav", 0);
    std::vector<float> block(4800);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(i) / 4800;
    w->write(block, 1, 48000, 0.1);
    w->write(block, 1, 48000, 0.2);
  }
  auto bytes = slurp(t.path() / "dropped.wav");
  EXPECT_EQ(support::u32_at(bytes, 4), 36u);
  EXPECT_EQ(support::u32_at(bytes, 40), 0u);
  auto s = samples_of(t.path() / "dropped.wav");
  ASSERT_EQ(s.size(), 9600u);
  EXPECT_FLOAT_EQ(s[4801], 1.0f / 4800);
}

TEST(SideRead, RefusesWhatIsNotASideAndReadsWhatTheHeaderCovers) {
  TempDir t;
  auto p = t.path() / "x.wav";
  spit(p, std::string(43, 'x'));
  auto r = side::read(p);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().full(), p.string() + " is not a side of a recording");

  auto good = support::side_bytes({0.5f, 0.25f});
  auto bad = good;
  bad.replace(8, 8, "WAVEfmx ");
  spit(p, bad);
  EXPECT_FALSE(side::read(p));

  // A data size larger than the file: to the end of the file.
  auto big = support::side_bytes({0.5f, 0.25f, 0.125f});
  uint32_t huge = 4000;
  std::memcpy(big.data() + 40, &huge, 4);
  spit(p, big);
  EXPECT_EQ(side::read(p).value(), (std::vector<float>{0.5f, 0.25f, 0.125f}));

  // Data size 0 with a trailing partial sample: no samples.
  auto empty = support::side_bytes({});
  empty.append("abc");
  spit(p, empty);
  EXPECT_TRUE(side::read(p).value().empty());

  // A side longer than the header can say (size at the cap): to the end.
  auto capped = support::side_bytes({0.5f, 0.25f});
  uint32_t cap = static_cast<uint32_t>(side::kMaxData);
  std::memcpy(capped.data() + 40, &cap, 4);
  spit(p, capped);
  EXPECT_EQ(side::read(p).value().size(), 2u);

  EXPECT_FALSE(side::read(t.path() / "none.wav"));
}

namespace {

// One side of a call in a test: blocks of `block` samples every block /
// 48000 s, each sample holding the number of the 10 ms of the clock it
// belongs to, so a sample that lands early or late shows.
struct Fed {
  const char* ext;
  size_t block;
  std::shared_ptr<SideWriter> w;
  size_t quiet = 0;  // samples of silence an idle put in
};

float sample_at(size_t i) { return static_cast<float>(i / 480 + 1); }

}  // namespace

// A disk that is full for a while, under a real limit on the size of files
// (in a child process, so the limit is its own): whatever a failed write lost
// comes back as silence however short the outage, so every block after it
// sits at its moment and the two sides stay aligned; `filled` counts exactly
// the sound lost and the silence put in for a late delivery, never an idle
// side's silence, also when the failure falls on silence still in the write
// buffer.
TEST(SideWriter, SamplesAFailedWriteLostComeBackAsSilenceCountedMissing) {
  struct Case {
    const char* name;
    double full_at;  // the limit is set to the smaller side's size on disk plus `room`
    double lifted_at;
    rlim_t room = 0;
    double stall_from = -1;  // no blocks arrive in [stall_from, stall_to)
    double stall_to = -1;
    bool idle_after_stall = false;  // the stall is declared idle, not missed
    double missing = 0;             // about, per side, at the end
  };
  const Case cases[] = {
      {"full for 0.05 s", 2.0, 2.05, 0, -1, -1, false, 0.05},
      {"full for 0.1 s", 2.0, 2.1, 0, -1, -1, false, 0.1},
      {"full for 0.25 s", 2.0, 2.25, 0, -1, -1, false, 0.25},
      {"full for one second", 2.0, 3.0, 0, -1, -1, false, 1.0},
      {"a write cut inside a sample", 2.0, 2.2, 2, -1, -1, false, 0.2},
      {"full before the header reached the disk", 0.0, 0.5, 0, -1, -1, false, 0.5},
      {"full during the silence of a stall", 1.0, 3.5, 50000, 1.0, 3.0, false, 2.5},
      // 0.32 s late: three chunks of silence written, the last 960 samples
      // of it still in the buffer when the disk fills.
      {"full on a late delivery's silence", 1.325, 1.4, 0, 1.0, 1.32, false, 0.4},
      {"full on an idle side's silence", 1.035, 1.1, 0, 1.0, 1.03, true, 0.07},
  };
  constexpr double kEnd = 4.0;
  const size_t total = static_cast<size_t>(kEnd * 48000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    auto report = t.path() / "report";
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Mic in 10 ms blocks, the computer's sound in 5 ms ones: their
      // buffers fill, and fail, at different moments.
      Fed sides[] = {{"a.mic.wav", 480, nullptr}, {"a.mac.wav", 240, nullptr}};
      for (auto& f : sides) f.w = *SideWriter::create(t.path() / f.ext, 0);
      std::optional<FileSizeLimit> full;
      bool was_full = false;
      for (size_t at = 240; at <= total; at += 240) {
        double now = static_cast<double>(at) / 48000;
        if (!was_full && now >= c.full_at - 1e-9) {
          full.emplace(std::min(size_of(t.path() / "a.mic.wav"), size_of(t.path() / "a.mac.wav")) + c.room);
          was_full = true;
        }
        if (full && now >= c.lifted_at - 1e-9) full.reset();
        bool stalled = now >= c.stall_from - 1e-9 && now < c.stall_to - 1e-9;
        for (auto& f : sides) {
          if (at % f.block != 0 || stalled) continue;
          if (c.idle_after_stall && std::fabs(now - c.stall_to) < 1e-9) {
            f.quiet = static_cast<size_t>((c.stall_to - c.stall_from) * 48000 + 0.5);
            f.w->idle(now - static_cast<double>(f.block) / 48000, now);
          }
          std::vector<float> block(f.block);
          for (size_t i = 0; i < f.block; ++i) block[i] = sample_at(at - f.block + i);
          f.w->write(block, 1, 48000, now);
        }
      }
      full.reset();
      FILE* out = std::fopen(report.c_str(), "w");
      for (auto& f : sides) {
        std::fprintf(out, "%llu %.9f %zu\n", static_cast<unsigned long long>(f.w->filled()), f.w->missing(kEnd),
                     f.quiet);
        f.w->close();
      }
      std::fclose(out);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(report);
    for (const char* ext : {"a.mic.wav", "a.mac.wav"}) {
      SCOPED_TRACE(ext);
      unsigned long long filled = 0;
      double missing = 0;
      size_t quiet = 0;
      ASSERT_TRUE(in >> filled >> missing >> quiet);
      auto s = samples_of(t.path() / ext);
      // Every block at its moment: the side is as long as the clock, and a
      // sample is silence or the sound of its own moment.
      ASSERT_EQ(s.size(), total);
      size_t zeros = 0, misplaced = 0;
      for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0)
          ++zeros;
        else if (s[i] != sample_at(i))
          ++misplaced;
      }
      EXPECT_EQ(misplaced, 0u);
      // Missing is exactly the silence, less what an idle side put in.
      EXPECT_EQ(filled + quiet, zeros);
      EXPECT_NEAR(missing, static_cast<double>(filled) / 48000, 1e-6);
      EXPECT_NEAR(missing, c.missing, 0.05);
      EXPECT_GT(filled, 0u);
    }
  }
}
